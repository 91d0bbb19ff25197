#pragma once

#include "processor/VimboProcessor.h"

namespace vimbo
{

/** The largest magnitude of channel 0 in each of that many equal stretches. Empty for an empty buffer. */
std::vector<float> findColumnPeaks (const juce::AudioBuffer<float>&, int numColumns);

/** The envelope of an impulse response, mirrored about the centre line. */
class VimboIRDisplay final : public juce::Component
{
public:
    /** Reads the buffer once and keeps no reference to it. */
    void setImpulseResponse (const juce::AudioBuffer<float>&);

    /** The same for the processor's current response, which another thread may be replacing. */
    void showResponseOf (const VimboProcessor&);

    bool isBlank() const { return peaks.empty(); }

    void paint (juce::Graphics&) override;

private:
    std::vector<float> peaks;
};

} // namespace vimbo
