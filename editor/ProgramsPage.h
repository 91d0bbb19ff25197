#pragma once

#include "VimboEditor.h"

namespace vimbo
{

/** A grid of buttons, one for each preset. It sets its own height. */
class VimboEditor::ProgramsPage final : public juce::Component
{
public:
    ProgramsPage (VimboProcessor&, VimboIRDisplay&, juce::LookAndFeel*);
    ~ProgramsPage() override;

    /** Lights the current program's button, unless another response has been loaded since. */
    void refresh();

    void resized() override;

private:
    void choose (int preset);

    VimboProcessor& processor;
    VimboIRDisplay& irDisplay;
    std::array<juce::TextButton, numPresets> presetButtons;
};

} // namespace vimbo
