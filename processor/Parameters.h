#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace vimbo
{

/** Hosts and saved states refer to the parameters by these texts, so they never change. */
namespace ParamID
{
inline constexpr auto wet = "wet";
inline constexpr auto predelay = "predelay";
inline constexpr auto stretch = "stretch";
inline constexpr auto shimmer = "shimmer";
inline constexpr auto direction = "direction";
inline constexpr auto lf = "lf";
inline constexpr auto hf = "hf";
inline constexpr auto delay = "delay";
inline constexpr auto gain = "gain";
inline constexpr auto normalize = "normalize";
inline constexpr auto haas = "haas";
inline constexpr auto tail = "tail";
inline constexpr auto decay = "decay";
inline constexpr auto density = "density";
inline constexpr auto press = "press";
inline constexpr auto drive = "drive";
inline constexpr auto freeze = "freeze";
} // namespace ParamID

using ParameterTree = juce::AudioProcessorValueTreeState;

ParameterTree::ParameterLayout createParameterLayout();

/** The value in the parameter's own unit. Both readers are safe on the audio thread. */
float getFloatParam (const ParameterTree&, juce::StringRef id);
bool getBoolParam (const ParameterTree&, juce::StringRef id);

/** Writes the nearest legal value and tells the host, without a change gesture. */
void setFloatParam (ParameterTree&, juce::StringRef id, float value);

/** Writes a switch and tells the host, inside a change gesture. */
void setBoolParam (ParameterTree&, juce::StringRef id, bool value);

} // namespace vimbo
