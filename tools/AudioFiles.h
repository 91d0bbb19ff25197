#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

// Like the rest of tools/, these report a failure by throwing std::runtime_error with a text for the user.
namespace vimbo::tools
{

struct Audio
{
    juce::AudioBuffer<float> samples;
    double sampleRate = 0.0;
};

[[noreturn]] void fail (const juce::String& message);

/** Reads a mono or stereo file. Mono comes back on both channels. */
Audio readAsStereo (const juce::File&);

/** At 32 bits a WAV holds floats, and so cannot clip. */
juce::MemoryBlock encode (const Audio&, juce::AudioFormat&&, int bitsPerSample);

/** Replaces the file only once all of the data is on disk. */
void writeWhole (const juce::File&, const juce::MemoryBlock&);

/** The body of a tool's main(): starts JUCE, and turns a failure into a message and an exit code. */
int runTool (int argc, char** argv, const std::function<void (juce::StringArray arguments)>& tool);

juce::File fileFromArgument (const juce::String& path);

} // namespace vimbo::tools
