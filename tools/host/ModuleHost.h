#pragma once

#include "tools/AudioFiles.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace vimbo::tools
{

inline constexpr int hostBlockSize = 512;

/** Makes an unprepared instance of the built module, through VST3 as a DAW would. Message thread only. */
std::unique_ptr<juce::AudioPluginInstance> loadModule (const juce::File& module);

/** Deactivates and activates the plug-in, as a DAW does before a bounce. */
void restart (juce::AudioPluginInstance&, double sampleRate, int blockSize = hostBlockSize);

/** Runs the samples through a prepared plug-in, in place and in blocks of the prepared size. */
void process (juce::AudioPluginInstance&, juce::AudioBuffer<float>& samples);

/** The input as the plug-in leaves it, followed by the tail until that has died away. */
Audio renderWithTail (juce::AudioPluginInstance&, Audio input);

} // namespace vimbo::tools
