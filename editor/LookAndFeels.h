/*
 * Declares the two looks that the editor shares among its controls, and the component IDs by which
 * a button chooses its style. JUCE components do not own their look, so each object here has to
 * outlive the controls that use it or be detached from them first.
 */
#pragma once

#include "Theme.h"

namespace vimbo
{

/** A button's component ID picks its style. Any ID not listed here gets the preset style. */
namespace ButtonStyle
{
inline constexpr auto plain = "ir-plain";
inline constexpr auto dropdown = "ir-dropdown";
// The text drawing recognises this ID and the next by their "sidebar-" prefix, so a new name has
// to keep it.
inline constexpr auto primary = "sidebar-primary";
inline constexpr auto freeze = "sidebar-freeze";
inline constexpr auto preset = "preset";
} // namespace ButtonStyle

class VimboSliderLAF final : public juce::LookAndFeel_V4
{
public:
    void drawLinearSlider (juce::Graphics&,
                           int x,
                           int y,
                           int width,
                           int height,
                           float sliderPos,
                           float minSliderPos,
                           float maxSliderPos,
                           juce::Slider::SliderStyle,
                           juce::Slider&) override;
};

class VimboButtonLAF final : public juce::LookAndFeel_V4
{
public:
    void drawButtonBackground (
        juce::Graphics&, juce::Button&, const juce::Colour&, bool highlighted, bool down) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool highlighted, bool down) override;
    juce::Font getPopupMenuFont() override { return responseFont (font); }

    // The typeface for button texts and popup menus. The owner sets it before anything is drawn;
    // its height does not matter, as each use sets its own.
    juce::Font font { juce::FontOptions() };
};

} // namespace vimbo
