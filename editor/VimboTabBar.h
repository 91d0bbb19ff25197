#pragma once

#include "Theme.h"

namespace vimbo
{

/** Four text tabs at fixed positions and, as the fifth, an info symbol that is never selected. */
class VimboTabBar final : public juce::Component
{
public:
    void addTab (const juce::String& caption);

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    std::function<void (int)> onTabChanged;
    std::function<void()> onInfoClicked;
    juce::Font font { juce::FontOptions() };

private:
    size_t numTabs() const;
    juce::Rectangle<int> tabArea (size_t index) const;

    std::vector<juce::String> tabNames;
    size_t currentTab = 0;
};

} // namespace vimbo
