#include "VimboTabPage.h"

namespace vimbo
{

void VimboTabPage::resized()
{
    // On the design canvas, and not at an even pitch.
    constexpr std::array rowTops { 127, 154, 180, 206, 231, 258, 284 };
    constexpr int rowHeight = 20, bottomMargin = 4, emptyHeight = 100;

    auto height = emptyHeight;

    for (int i = 0; i < std::min (rows.size(), (int) rowTops.size()); ++i)
    {
        rows[i]->setBounds (0, rowTops[(size_t) i] - pageTop, getWidth(), rowHeight);
        height = rows[i]->getBottom() + bottomMargin;
    }

    setSize (getWidth(), height);
}

} // namespace vimbo
