/*
 * Draws the editor's sliders and buttons in the colours of Palette. A slider is a hairline with a
 * round knob. For a button, JUCE asks first for the background and then for the text, and both
 * methods branch on the component ID, so a new style has to be handled in both.
 */
#include "LookAndFeels.h"

namespace vimbo
{

void VimboSliderLAF::drawLinearSlider (juce::Graphics& g,
                                       int x,
                                       int y,
                                       int width,
                                       int height,
                                       float sliderPos,
                                       float,
                                       float,
                                       juce::Slider::SliderStyle,
                                       juce::Slider&)
{
    const auto centreY = (float) y + (float) height * 0.5f;
    // The knob is 8 units across and centred on sliderPos, so at either end of the travel it
    // reaches 4 units past that position.
    const juce::Rectangle knob (sliderPos - 4.0f, centreY - 4.0f, 8.0f, 8.0f);

    g.setColour (Palette::hairline);
    g.drawLine ((float) x, centreY, (float) (x + width), centreY, 0.7f);
    g.setColour (Palette::paper);
    g.fillEllipse (knob);
    g.setColour (Palette::ink);
    g.drawEllipse (knob, 0.85f);
}

void VimboButtonLAF::drawButtonBackground (
    juce::Graphics& g, juce::Button& button, const juce::Colour&, bool highlighted, bool)
{
    const auto style = button.getComponentID();
    const auto area = button.getLocalBounds().toFloat().reduced (0.5f);

    // These two have no box. drawButtonText draws all that is seen of them.
    if (style == ButtonStyle::plain || style == ButtonStyle::dropdown)
        return;

    if (style == ButtonStyle::primary || style == ButtonStyle::freeze)
    {
        // Only freeze shows its state by its fill: half transparent when off, solid when on.
        // Primary is solid either way.
        const auto isOff = style == ButtonStyle::freeze && ! button.getToggleState();
        const auto fill = isOff ? Palette::ink.withAlpha (0.5f) : Palette::ink;
        g.setColour (highlighted ? fill.brighter (0.08f) : fill);
        g.fillRoundedRectangle (area, 2.0f);
    }
    else if (button.getToggleState())
    {
        g.setColour (Palette::ink);
        g.fillRect (area);
    }
    else
    {
        g.setColour (highlighted ? Palette::ink : Palette::hairline);
        g.drawRect (area, 1.0f);
    }
}

void VimboButtonLAF::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool highlighted, bool)
{
    const auto style = button.getComponentID();
    const auto area = button.getLocalBounds();
    const auto plainInk = highlighted ? juce::Colours::black : Palette::ink;

    // Two strokes that meet in a downward arrow; the button's own text is not drawn. In a button
    // of 17 x 12 they run from (4.2, 4.5) and (12.8, 4.5) to the tip at (8.5, 8.2).
    if (style == ButtonStyle::dropdown)
    {
        const auto centre = area.toFloat().getCentre();
        const auto tip = centre.translated (0.0f, 2.2f);
        g.setColour (plainInk);
        g.drawLine ({ centre.translated (-4.3f, -1.5f), tip }, 1.1f);
        g.drawLine ({ tip, centre.translated (4.3f, -1.5f) }, 1.1f);
    }
    else if (style == ButtonStyle::plain)
    {
        g.setFont (responseFont (font));
        g.setColour (plainInk);
        g.drawText (button.getButtonText(), area, juce::Justification::centredRight, false);
    }
    else
    {
        // The prefix covers both primary and freeze, whose dark fill needs light text in either
        // state. A preset button is filled only while it is on, so its text is light only then.
        const auto inSidebar = style.startsWith ("sidebar-");
        g.setFont (styled (font, inSidebar ? 11.0f : 10.5f, 0.08f));
        g.setColour (inSidebar || button.getToggleState() ? Palette::paper : Palette::softInk);
        g.drawText (button.getButtonText().toUpperCase(), area, juce::Justification::centred, false);
    }
}

} // namespace vimbo
