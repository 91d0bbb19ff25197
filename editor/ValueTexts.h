/*
 * These share one signature, so that a table of parameters can hold any of them as a function
 * pointer.
 */
#pragma once

#include <juce_core/juce_core.h>

namespace vimbo
{

juce::String formatPercent (float fraction);
juce::String formatMilliseconds (float milliseconds);
juce::String formatRatio (float ratio);
juce::String formatFrequency (float hertz);
juce::String formatDecibels (float gain);
juce::String formatSeconds (float seconds);

} // namespace vimbo
