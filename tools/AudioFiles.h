#pragma once

#include "Tool.h"

#include <juce_audio_formats/juce_audio_formats.h>

namespace vimbo::tools
{

struct Audio
{
    juce::AudioBuffer<float> samples;
    double sampleRate = 0.0;
};

/** Reads a mono or stereo file. Mono comes back on both channels. */
Audio readAsStereo (const juce::File&);

/** At 32 bits a WAV holds floats, and so cannot clip. */
juce::MemoryBlock encode (const Audio&, juce::AudioFormat&&, int bitsPerSample);

/** Replaces the file only once all of the data is on disk. */
void writeWhole (const juce::File&, const juce::MemoryBlock&);

} // namespace vimbo::tools
