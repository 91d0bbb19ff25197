/*
 * Checks the editor's widgets from outside: texts and peaks by value, clicks through the callbacks
 * they cause, and drawings by single pixels of a snapshot. The pixel positions depend on the size
 * set in each test, so the two must change together.
 */
#include "editor/ValueTexts.h"
#include "editor/VimboEditor.h"
#include "support/Processors.h"
#include "support/Windows.h"

namespace vimbo::test
{
namespace
{
TEST (ValueTexts, RoundHalvesToEvenAndFloorSilence)
{
    EXPECT_EQ (formatFrequency (800.0f), "800 Hz");
    EXPECT_EQ (formatFrequency (1000.0f), "1k Hz");
    // A tie goes to the even neighbour: 2.5 becomes 2 and 3.5 becomes 4.
    EXPECT_EQ (formatFrequency (2500.0f), "2k Hz");
    EXPECT_EQ (formatFrequency (3500.0f), "4k Hz");
    EXPECT_EQ (formatDecibels (0.0f), "-80.0 dB");
    EXPECT_EQ (formatDecibels (1.0f), "0.0 dB");
    EXPECT_EQ (formatPercent (0.53f), "53%");
}

TEST (TabBar, HitsStopAtEachTabsEdgesAndTheInfoTabKeepsTheSelection)
{
    VimboTabBar bar;
    bar.setSize (466, 21);

    for (const auto* caption : { "A", "B", "C", "D", "I" })
        bar.addTab (caption);

    std::string heard;
    bar.onTabChanged = [&] (int index) { heard = std::to_string (index); };
    bar.onInfoClicked = [&] { heard += "info"; };

    // Many of the positions sit on both sides of an edge, such as 60 and 61. An empty text marks a
    // gap, where no callback may run.
    const std::pair<int, const char*> clicks[] { { 0, "0" },  { 60, "0" },     { 61, "" },     { 79, "" },
                                                 { 80, "1" }, { 129, "1" },    { 130, "" },    { 150, "2" },
                                                 { 196, "" }, { 230, "3" },    { 309, "3" },   { 310, "" },
                                                 { 435, "" }, { 436, "info" }, { 465, "info" } };

    for (const auto& [x, expected] : clicks)
    {
        heard.clear();
        pressMouse (bar, x);
        EXPECT_EQ (heard, expected) << x;
    }

    // The last clicks were on info, yet x 240, inside tab 3, must still be drawn as selected,
    // unlike x 10, inside tab 0.
    EXPECT_EQ (snapshotOf (bar).getPixelAt (240, 20).getARGB(), 0xff1a1a18);
    EXPECT_EQ (snapshotOf (bar).getPixelAt (10, 20).getARGB(), 0xffc8b0a8);
}

TEST (LevelMeter, LightsCellsOnADecibelScale)
{
    // -40 dB lights 12 cells, -20 dB 43 and 0 dB 73, about 1.5 cells per decibel. Infinity fills
    // the meter and not-a-number leaves it dark.
    for (const auto& [level, lit] : { std::pair { 0.0f, 0 },
                                      { 0.004f, 0 },
                                      { 0.01f, 12 },
                                      { 0.1f, 43 },
                                      { 0.5f, 64 },
                                      { 1.0f, 73 },
                                      { 1.05f, 74 },
                                      { 2.0f, 82 },
                                      { infinity, 82 },
                                      { notANumber, 0 } })
        EXPECT_EQ (countLitCells (level, 82), lit) << level;
}

TEST (LevelMeter, DrawsLeftAboveRightInItsFourColours)
{
    VimboProcessor processor;
    // 1.05 lights columns 0 to 73 and 0.01 lights columns 0 to 11. Column 73 is the first above 0
    // dB and has the last colour to itself in the checks below.
    processor.meterLeft = 1.05f;
    processor.meterRight = 0.01f;

    VimboVUMeter meter (processor);
    meter.setSize (466, 21);
    const auto image = snapshotOf (meter);
    // Cells repeat every 5.7 pixels, and 1.5 more lands inside one. Rows 0 and 1 belong to the
    // left channel, row 2 to the right.
    const auto cell = [&] (int column, int row)
    { return image.getPixelAt ((int) (column * 5.7 + 1.5), (int) (row * 5.7 + 1.5)); };

    for (const auto& [column, colour] : { std::pair { 40, 0xff555550 },
                                          { 41, 0xff387744 },
                                          { 57, 0xff387744 },
                                          { 58, 0xffb87020 },
                                          { 72, 0xffb87020 },
                                          { 73, 0xffcc3020 } })
        EXPECT_EQ (cell (column, 1).getARGB(), colour) << column;

    EXPECT_EQ (cell (81, 0).getAlpha(), 0x2e);
    EXPECT_EQ (cell (11, 2).getAlpha(), 0xff);
    EXPECT_EQ (cell (12, 2).getAlpha(), 0x2e);
}

TEST (Envelope, CountsEverySampleInExactlyOneColumn)
{
    using Peaks = std::vector<float>;

    // With edges at the whole part of column * 7 / 3, the columns hold samples 0-1, 2-3 and 4-6,
    // and not-a-number is passed over. With 2 samples in 4 columns, the first and third hold none
    // and give 0.
    EXPECT_EQ (findColumnPeaks (monoBuffer ({ 1, -2, 3, notANumber, notANumber, -5, 4 }), 3),
               (Peaks { 2, 3, 5 }));
    EXPECT_EQ (findColumnPeaks (monoBuffer ({ 1, -2 }), 4), (Peaks { 0, 1, 0, 2 }));
    EXPECT_EQ (findColumnPeaks ({}, 4), Peaks {});
}

TEST (Envelope, IsMirroredAndSurvivesAnInfinitePeak)
{
    VimboIRDisplay display;
    display.setSize (60, 100);

    std::vector samples (60, 0.0f);
    // Sixty samples on 60 pixels put one in each column. A peak of 0.5 covers rows 28 to 71,
    // evenly about the middle, although its samples are all negative.
    std::fill_n (samples.begin(), 20, -0.5f);
    std::fill_n (samples.begin() + 40, 10, infinity);
    display.setImpulseResponse (monoBuffer (samples));
    const auto image = snapshotOf (display);

    for (const auto& [x, y, alpha] : { std::tuple { 10, 26, 0 },
                                       { 10, 28, 255 },
                                       { 10, 71, 255 },
                                       { 10, 73, 0 },
                                       { 30, 50, 0 },
                                       { 45, 1, 255 } })
        EXPECT_EQ (image.getPixelAt (x, y).getAlpha(), alpha) << x << ", " << y;
}
} // namespace
} // namespace vimbo::test
