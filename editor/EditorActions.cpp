#include "ProgramsPage.h"
#include "VimboEditor.h"

namespace vimbo
{
namespace
{
// A menu reports 0 when it is dismissed.
constexpr int firstItemID = 1;
} // namespace

void VimboEditor::timerCallback()
{
    updateValueLabels();

    // A new processor has its response's name before it has the response.
    if (irName.getText() != processorRef.getCurrentIRName() || irDisplay.isBlank())
        showCurrentResponse();

    if (const auto stretch = stretchSliderValue(); ! juce::approximatelyEqual (stretch, lastStretch))
    {
        lastStretch = stretch;
        irDisplay.showResponseOf (processorRef);
    }
}

void VimboEditor::showCurrentResponse()
{
    // The name first: if another thread loads a response meanwhile, the next tick finds it out of date.
    irName.setText (processorRef.getCurrentIRName(), juce::dontSendNotification);
    irDisplay.showResponseOf (processorRef);
    programsPage->refresh();
}

void VimboEditor::showBuiltInIrMenu()
{
    const auto current = processorRef.getCurrentIRIndex();

    juce::PopupMenu menu;
    menu.setLookAndFeel (&buttonLAF);

    for (int i = 0; i < numPresets; ++i)
        menu.addItem (firstItemID + i, irPresetTable[(size_t) i].displayName, true, i == current);

    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (irDropdown),
                        [editor = SafePointer (this)] (int itemID)
                        {
                            if (editor != nullptr)
                                editor->handleBuiltInIrChoice (itemID);
                        });
}

void VimboEditor::handleBuiltInIrChoice (int itemID)
{
    if (itemID < firstItemID)
        return;

    processorRef.loadBuiltInIR (itemID - firstItemID);
    showCurrentResponse();
}

void VimboEditor::chooseCustomIrFile()
{
    // The desktop's own dialogs are not modal, so the button can be clicked while one is open.
    if (fileChooser != nullptr)
        return;

    fileChooser = std::make_unique<juce::FileChooser> ("Load impulse response", juce::File(), "*");

    fileChooser->launchAsync (juce::FileBrowserComponent::openMode
                                  | juce::FileBrowserComponent::canSelectFiles,
                              [this] (const juce::FileChooser& chooser)
                              {
                                  handleCustomIrFile (chooser);
                                  fileChooser.reset();
                              });
}

void VimboEditor::handleCustomIrFile (const juce::FileChooser& chooser)
{
    if (chooser.getResults().isEmpty())
        return;

    processorRef.loadCustomIR (chooser.getResult());
    showCurrentResponse();
}

void VimboEditor::randomizeSettings()
{
    juce::Random random;

    setRandomParameter (ParamID::wet, 0.3f, 0.8f, random);
    setRandomParameter (ParamID::predelay, 0.0f, 60.0f, random);
    setRandomParameter (ParamID::stretch, 0.5f, 3.0f, random);
    setRandomParameter (ParamID::shimmer, 0.0f, 0.7f, random);
    setRandomParameter (ParamID::lf, 20.0f, 400.0f, random);
    setRandomParameter (ParamID::hf, 5000.0f, 20000.0f, random);
    setRandomParameter (ParamID::delay, 0.0f, 0.6f, random);

    // The preset overwrites those seven, so the host sees them only in passing.
    processorRef.applyPreset ((int) (random.nextFloat() * numPresets));

    irDisplay.showResponseOf (processorRef);
    programsPage->refresh();
}

void VimboEditor::setRandomParameter (const char* id, float low, float high, juce::Random& random)
{
    setFloatParam (processorRef.parameters, id, low + (high - low) * random.nextFloat());
}

void VimboEditor::showTabPage (int index)
{
    for (size_t tab = 0; tab < viewports.size(); ++tab)
        viewports[tab].setVisible ((int) tab == index);
}

void VimboEditor::openProductPage()
{
    juce::URL ("https://" VIMBO_WEB_HOST "/machines/fx_vimbo").launchInDefaultBrowser();
}

} // namespace vimbo
