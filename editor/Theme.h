/*
 * Holds the colours and the font helpers that the editor's parts share, so that a change here
 * reaches all that use them. The colours are ARGB with full alpha; drawing code that needs
 * transparency derives it.
 */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vimbo
{

namespace Palette
{
inline const juce::Colour ink { 0xff1a1a18 };
inline const juce::Colour softInk { 0xff2d2d29 };
inline const juce::Colour paper { 0xfff3f0ec };
inline const juce::Colour hairline { 0xff8b8b88 };
inline const juce::Colour faint { 0xffaaa9a6 };
inline const juce::Colour blush { 0xffc8b0a8 };
inline const juce::Colour rose { 0xff9a685e };
inline const juce::Colour slate { 0xff829ba5 };
inline const juce::Colour charcoal { 0xff555550 };
inline const juce::Colour green { 0xff387744 };
inline const juce::Colour amber { 0xffb87020 };
inline const juce::Colour red { 0xffcc3020 };
} // namespace Palette

// Height is in the units of whoever draws. Kerning is extra space as a proportion of the height:
// 0.1 at height 10 adds 1 unit.
inline juce::Font styled (const juce::Font& base, float height, float kerning)
{
    return base.withHeight (height).withExtraKerningFactor (kerning);
}

/** For everything that names or chooses an impulse response. */
inline juce::Font responseFont (const juce::Font& base)
{
    return styled (base, 11.5f, 0.23f);
}

} // namespace vimbo
