/*
 * Lays out and paints one parameter's row: the caption is painted, while the slider and the value
 * text are child components. The slider has no text box of its own, because valueLabel takes that
 * place.
 */
#include "ParamRow.h"

namespace vimbo
{

ParamRow::ParamRow (const juce::String& caption,
                    juce::LookAndFeel* sliderLookAndFeel,
                    const juce::Font& baseFont)
    : name (caption),
      font (baseFont)
{
    slider.setSliderStyle (juce::Slider::LinearHorizontal);
    slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    slider.setLookAndFeel (sliderLookAndFeel);
    addAndMakeVisible (slider);

    valueLabel.setFont (styled (font, 10.0f, 0.1f));
    valueLabel.setColour (juce::Label::textColourId, Palette::green);
    valueLabel.setJustificationType (juce::Justification::centredRight);
    addAndMakeVisible (valueLabel);
}

ParamRow::~ParamRow()
{
    // The look belongs to the caller, so the slider lets go of it before it is destroyed.
    slider.setLookAndFeel (nullptr);
}

void ParamRow::paint (juce::Graphics& g)
{
    g.setFont (styled (font, 11.33f, 0.15f));
    g.setColour (Palette::softInk);
    g.drawText (name, 0, 0, 100, getHeight(), juce::Justification::centredLeft, true);
}

void ParamRow::resized()
{
    // The columns are fixed: the caption has 0 to 100, the slider 104 to 450, and the value starts
    // at 478. Only the height follows the row.
    slider.setBounds (104, 0, 346, getHeight());
    valueLabel.setBounds (478, 0, 70, getHeight());
}

} // namespace vimbo
