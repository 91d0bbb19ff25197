#pragma once

#include "LookAndFeels.h"
#include "ParamRow.h"
#include "VimboIRDisplay.h"
#include "VimboTabBar.h"
#include "VimboTabPage.h"
#include "VimboVUMeter.h"

namespace vimbo
{

/** The window. It lives on the message thread, and the processor outlives it.

    Its children lay themselves out and paint in design units, on a canvas of 760 x 428, and are scaled up
    to the window's pixels.
*/
class VimboEditor final : public juce::AudioProcessorEditor, public juce::Timer
{
public:
    explicit VimboEditor (VimboProcessor&);
    ~VimboEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    /** Catches up with what the host has changed. */
    void timerCallback() override;

    static constexpr size_t numRows = 13;

private:
    class ProgramsPage;

    // VimboEditor.cpp
    void addButton (juce::TextButton&, const char* style, std::function<void()> onClick);
    void addSidebar();
    void addTabs();
    void addRows();
    void updateValueLabels();
    float stretchSliderValue() const;

    // EditorActions.cpp
    void showCurrentResponse();
    void showBuiltInIrMenu();
    void handleBuiltInIrChoice (int itemID);
    void chooseCustomIrFile();
    void handleCustomIrFile (const juce::FileChooser&);
    void randomizeSettings();
    void setRandomParameter (const char* id, float low, float high, juce::Random&);
    void showTabPage (int index);
    static void openProductPage();

    // Each member may refer to those above it, and so has to go before them.
    VimboProcessor& processorRef;
    juce::Font monoFont;
    juce::Image background;
    VimboSliderLAF sliderLAF;
    VimboButtonLAF buttonLAF;
    VimboTabBar tabBar;
    VimboVUMeter vuMeter { processorRef };
    VimboIRDisplay irDisplay;
    juce::TextButton freeze { "FREEZE" }, randomize { "RANDOMIZE" }, loadIr { "LOAD IR" }, irDropdown;
    juce::Label irName;
    std::array<VimboTabPage, 3> pages;
    std::array<juce::Viewport, 4> viewports;
    std::array<ParamRow*, numRows> rows {}; // Owned by their pages.
    std::array<std::unique_ptr<ParameterTree::SliderAttachment>, numRows> attachments;
    std::unique_ptr<ParameterTree::ButtonAttachment> freezeAttachment;
    std::unique_ptr<ProgramsPage> programsPage;
    float lastStretch = 1.0f;

    // Exists while its dialog is open. Held here so that the dialog closes with the window: left open, it
    // would outlive the module's code when the host removes the plug-in.
    std::unique_ptr<juce::FileChooser> fileChooser;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VimboEditor)
};

} // namespace vimbo
