/*
 * Lays out, draws and hit-tests a row of captions. mouseDown and paint both take their rectangles
 * from tabArea, so a click lands on what is drawn there. mouseDown changes currentTab, which paint
 * then underlines; places go to captions in the order of the addTab calls.
 */
#include "VimboTabBar.h"

namespace vimbo
{
namespace
{
constexpr std::array tabStarts { 0, 80, 150, 230 };
// One entry more than tabStarts, because the fifth tab hangs from the right edge.
constexpr std::array tabWidths { 61, 50, 46, 80, 30 };
constexpr size_t infoTab = 4;
constexpr int underlineHeight = 2;
} // namespace

void VimboTabBar::addTab (const juce::String& caption)
{
    tabNames.push_back (caption);
    repaint();
}

size_t VimboTabBar::numTabs() const
{
    // Further captions are stored but not shown, and indexes below this count stay inside
    // tabWidths.
    return std::min (tabNames.size(), tabWidths.size());
}

juce::Rectangle<int> VimboTabBar::tabArea (size_t index) const
{
    // The test for infoTab must come before tabStarts is indexed, as that has no fifth entry. In a
    // bar 400 wide the info tab spans 370 to 400.
    return { index == infoTab ? getWidth() - tabWidths[index] : tabStarts[index], 0, tabWidths[index],
             getHeight() };
}

void VimboTabBar::mouseDown (const juce::MouseEvent& event)
{
    for (size_t i = 0; i < numTabs(); ++i)
    {
        if (! tabArea (i).getHorizontalRange().contains (event.x))
            continue;

        if (i == infoTab)
        {
            juce::NullCheckedInvocation::invoke (onInfoClicked);
            return;
        }

        currentTab = i;
        repaint();
        juce::NullCheckedInvocation::invoke (onTabChanged, (int) i);
        return;
    }
}

void VimboTabBar::paint (juce::Graphics& g)
{
    g.setFont (styled (font, 15.5f, 0.1f));

    for (size_t i = 0; i < numTabs(); ++i)
    {
        g.setColour (i == currentTab ? Palette::ink : Palette::slate);

        if (i == infoTab)
        {
            const juce::Rectangle circle (tabArea (i).getX() + 7, 2, 15, 15);
            g.drawEllipse (circle.toFloat(), 1.0f);
            g.setFont (font.withHeight (11.0f));
            g.drawText ("i", circle, juce::Justification::centred, false);
        }
        else
        {
            g.drawText (tabNames[i], tabArea (i).withTrimmedBottom (underlineHeight),
                        juce::Justification::left, true);
        }
    }

    g.setColour (Palette::blush);
    g.fillRect (getLocalBounds().removeFromBottom (1));

    if (currentTab < numTabs())
    {
        g.setColour (Palette::ink);
        g.fillRect (tabArea (currentTab).removeFromBottom (underlineHeight));
    }
}

} // namespace vimbo
