#pragma once

#include "Signals.h"

// Saved states written by hand, so that no test depends on the plug-in's own writer for them.
namespace vimbo::test
{

/** Parameter values by ID, in the parameters' own units. */
using Values = std::map<std::string, float>;

/** Fully wet with everything but the convolution off or wide open, and then the changes. */
Values convolutionOnly (Values changes = {});

/** Puts any text into the container that hosts store. */
juce::MemoryBlock stateFromText (const std::string& text);

juce::XmlElement stateXml (const Values&, const Buffer& customResponse, double sampleRate);
juce::MemoryBlock stateFromXml (const juce::XmlElement&);

void restore (juce::AudioProcessor&, const juce::MemoryBlock& state);
juce::MemoryBlock save (juce::AudioProcessor&);

} // namespace vimbo::test
