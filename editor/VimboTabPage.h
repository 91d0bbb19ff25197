#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vimbo
{

/** Where the pages begin on the design canvas. */
inline constexpr int pageTop = 95;

/** Stacks up to seven rows, and sets its own height to fit them. */
class VimboTabPage final : public juce::Component
{
public:
    void resized() override;

    juce::OwnedArray<juce::Component> rows;
};

} // namespace vimbo
