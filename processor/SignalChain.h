#pragma once

#include <juce_dsp/juce_dsp.h>

#include <span>

namespace vimbo
{

using Block = juce::dsp::AudioBlock<float>;

inline std::span<float> channelOf (Block block, size_t channel)
{
    return { block.getNumSamples() > 0 ? block.getChannelPointer (channel) : nullptr, block.getNumSamples() };
}

/** The parameters as one block sees them, in their own units. */
struct Settings
{
    float wet, predelay, gain, lf, hf, shimmer, delay, stretch, tail, decay, density, press, drive;
    bool freeze, haas;
};

/** Whether an effect's amount is large enough for it to run at all. */
inline bool isEngaged (float amount)
{
    return amount > 0.001f;
}

/** Saturates, makes up the level that the compressor took, and holds the result to +-4. */
void applyDrive (Block wet, const Settings&);

} // namespace vimbo
