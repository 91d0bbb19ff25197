/*
 * Builds the grid of preset buttons and keeps the lit one in step with the processor. A click
 * applies the preset, then redraws the response and the lights from the processor's new state. The
 * editor calls refresh() too, when the response changes by another route.
 */
#include "ProgramsPage.h"

namespace vimbo
{

VimboEditor::ProgramsPage::ProgramsPage (VimboProcessor& p,
                                         VimboIRDisplay& display,
                                         juce::LookAndFeel* buttonLookAndFeel)
    : processor (p),
      irDisplay (display)
{
    for (size_t i = 0; i < presetButtons.size(); ++i)
    {
        auto& button = presetButtons[i];
        button.setButtonText (irPresetTable[i].displayName);
        button.setComponentID (ButtonStyle::preset);
        button.setLookAndFeel (buttonLookAndFeel);
        button.onClick = [this, i] { choose ((int) i); };
        addAndMakeVisible (button);
    }

    refresh();
}

VimboEditor::ProgramsPage::~ProgramsPage()
{
    for (auto& button : presetButtons)
        button.setLookAndFeel (nullptr);
}

void VimboEditor::ProgramsPage::choose (int preset)
{
    processor.applyPreset (preset);
    irDisplay.showResponseOf (processor);
    refresh();
}

void VimboEditor::ProgramsPage::refresh()
{
    const auto program = processor.getCurrentProgram();
    const auto response = processor.getCurrentIRIndex();

    // Loading response 7 while program 4 is current leaves no button lit, as no index equals both.
    for (int i = 0; i < numPresets; ++i)
        presetButtons[(size_t) i].setToggleState (i == program && i == response, juce::dontSendNotification);
}

void VimboEditor::ProgramsPage::resized()
{
    constexpr int numColumns = 5;

    // Five to a row: button 7 is in column 2 of row 1, at x = 184 and y = 62.
    for (int i = 0; i < numPresets; ++i)
        presetButtons[(size_t) i].setBounds (i % numColumns * 92, i / numColumns * 30 + 32, 86, 24);

    // This calls resized() once more if the height changes. The second call asks for the same
    // size, which ends the recursion.
    setSize (getWidth(), 126);
}

} // namespace vimbo
