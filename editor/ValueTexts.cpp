/*
 * Turns raw parameter values into the short texts beside the sliders, rounding for display only.
 */
#include "ValueTexts.h"

namespace vimbo
{
namespace
{
juce::String rounded (float value)
{
    return juce::String (juce::roundToInt (value));
}
} // namespace

juce::String formatPercent (float fraction)
{
    return rounded (fraction * 100.0f) + "%";
}

juce::String formatMilliseconds (float milliseconds)
{
    return rounded (milliseconds) + " ms";
}

juce::String formatRatio (float ratio)
{
    // Built from its character code, since JUCE expects plain string literals to be ASCII.
    constexpr juce::juce_wchar multiplicationSign = 0xd7;
    return juce::String (ratio, 2) + juce::String::charToString (multiplicationSign);
}

juce::String formatFrequency (float hertz)
{
    // Kilohertz are whole numbers: 5400 gives "5k Hz".
    return hertz >= 1000.0f ? rounded (hertz / 1000.0f) + "k Hz" : rounded (hertz) + " Hz";
}

juce::String formatDecibels (float gain)
{
    // The floor keeps a gain of zero away from the logarithm and reads as -80.0 dB. A gain of 0.5
    // gives -6.0 dB.
    return juce::String (20.0f * std::log10 (std::max (gain, 0.0001f)), 1) + " dB";
}

juce::String formatSeconds (float seconds)
{
    return juce::String (seconds, 1) + " s";
}

} // namespace vimbo
