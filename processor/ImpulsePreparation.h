#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace vimbo
{

inline constexpr double defaultSampleRate = 44100.0;
inline constexpr int convolutionHeadSamples = 512;

/** A response on its way to the convolution: already at the host's rate, stretched and turned round. */
struct PreparedIR
{
    juce::AudioBuffer<float> buffer;
    double sampleRate = defaultSampleRate;
    bool normalise = true;
};

/** Whether a burst of changes is over. Takes two readings of the millisecond counter, which may wrap. */
bool hasBeenQuiet (juce::uint32 lastChangeMs, juce::uint32 nowMs);

/** Resamples a non-empty response to the host's rate and stretches it in time, by linear interpolation.
    What would run past the time limit is cut, before any reversal. Non-finite samples count as 0.
*/
juce::AudioBuffer<float> resampleResponse (
    const juce::AudioBuffer<float>& source, double sourceRate, double hostRate, float stretch, bool reverse);

} // namespace vimbo
