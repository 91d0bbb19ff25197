#pragma once

#include "Theme.h"

namespace vimbo
{

/** A caption, a slider and a value text. The owner binds the slider and writes the text. */
class ParamRow final : public juce::Component
{
public:
    ParamRow (const juce::String& caption, juce::LookAndFeel* sliderLookAndFeel, const juce::Font& baseFont);
    ~ParamRow() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    juce::Slider slider;
    juce::Label valueLabel;

private:
    juce::String name;
    juce::Font font;
};

} // namespace vimbo
