/*
 * Hosts one VST3 plug-in and runs audio through it offline. A loaded instance has to go through
 * restart before any audio, since process and renderWithTail take their step from the block size
 * prepared there. Both overwrite the samples they are given, and renderWithTail feeds its growing
 * range through process chunk by chunk.
 */
#include "ModuleHost.h"

namespace vimbo::tools
{

std::unique_ptr<juce::AudioPluginInstance> loadModule (const juce::File& module)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, module.getFullPathName());

    // Stands as the reason when the scan finds nothing; otherwise createInstanceFromDescription
    // puts its own message here.
    juce::String error ("it holds no VST3 plug-in");

    if (! types.isEmpty())
        if (auto plugin = format.createInstanceFromDescription (*types[0], 44100.0, hostBlockSize, error))
            return plugin;

    fail ("cannot load " + module.getFullPathName() + ": " + error);
}

void restart (juce::AudioPluginInstance& plugin, double sampleRate, int blockSize)
{
    plugin.releaseResources();
    plugin.prepareToPlay (sampleRate, blockSize);
}

void process (juce::AudioPluginInstance& plugin, juce::AudioBuffer<float>& samples)
{
    juce::MidiBuffer midi;

    for (int start = 0; start < samples.getNumSamples(); start += plugin.getBlockSize())
    {
        // Refers to the caller's memory, so the output lands in place. The last block may be
        // short: 1200 samples at 512 run as 512, 512 and 176.
        juce::AudioBuffer<float> block (samples.getArrayOfWritePointers(), samples.getNumChannels(), start,
                                        std::min (plugin.getBlockSize(), samples.getNumSamples() - start));
        plugin.processBlock (block, midi);
    }
}

Audio renderWithTail (juce::AudioPluginInstance& plugin, Audio audio)
{
    // The longest programs outlast the tail that the plug-in reports, and shimmer can ring for ever.
    constexpr double longestTailSeconds = 60.0;
    constexpr float silence = 1.0e-4f;

    auto& samples = audio.samples;
    const auto inputEnd = samples.getNumSamples();
    const auto after = [&] (double seconds)
    { return inputEnd + (int) std::ceil (seconds * audio.sampleRate); };
    // A whole number of blocks, so process never cuts a short one in mid-stream.
    const auto chunkLength = plugin.getBlockSize() * 32;

    // Keeps the input and clears the rest, which feeds the plug-in silence after it. The spare
    // chunk is room for the last step past the limit.
    samples.setSize (samples.getNumChannels(), after (longestTailSeconds) + chunkLength, true, true);

    for (int end = chunkLength;; end += chunkLength)
    {
        juce::AudioBuffer<float> chunk (samples.getArrayOfWritePointers(), samples.getNumChannels(),
                                        end - chunkLength, chunkLength);
        process (plugin, chunk);

        // Waiting for the reported tail keeps a pause in the input, or before a late echo, from
        // ending the render. One second of input and one of tail at 44100 Hz make 88200 samples,
        // so with 16384-sample chunks the earliest end is 98304.
        const auto hasDiedAway =
            end >= after (plugin.getTailLengthSeconds()) && chunk.getMagnitude (0, chunkLength) < silence;

        if (hasDiedAway || end >= after (longestTailSeconds))
        {
            samples.setSize (samples.getNumChannels(), end, true);
            return audio;
        }
    }
}

} // namespace vimbo::tools
