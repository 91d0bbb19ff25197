/*
 * Draws a level meter as four rows of square cells, repainted by a timer about 30 times a second.
 * Painting reads the processor's meter values afresh, so the component stores no level of its own.
 */
#include "VimboVUMeter.h"

#include "Theme.h"

namespace vimbo
{
namespace
{
constexpr int repaintIntervalMs = 33;
constexpr float floorDb = -48.0f, ceilingDb = 6.0f;
constexpr float cellSize = 3.6f, cellGap = 2.1f, cellPitch = 5.7f;
constexpr juce::uint8 unlitAlpha = 0x2e;

juce::Colour cellColour (float position)
{
    // Positions are fractions of the row: red begins at 0.88, which is about -0.5 dB on the 54 dB
    // scale.
    if (position < 0.5f)
        return Palette::charcoal;

    if (position < 0.7f)
        return Palette::green;

    return position < 0.88f ? Palette::amber : Palette::red;
}
} // namespace

int countLitCells (float level, int numCells)
{
    // Unlike std::max, fmax takes the floor for a NaN.
    const auto decibels = 20.0f * std::log10 (std::fmax (level, 0.00001f));
    // -21 dB is halfway up the scale, so it lights 10 of 20 cells.
    return juce::roundToInt ((float) numCells
                             * std::clamp ((decibels - floorDb) / (ceilingDb - floorDb), 0.0f, 1.0f));
}

VimboVUMeter::VimboVUMeter (VimboProcessor& p) : processor (p)
{
    startTimer (repaintIntervalMs);
}

void VimboVUMeter::paint (juce::Graphics& g)
{
    // The last cell needs no gap after it, so 55 pixels hold 10 cells, not 9.
    const auto numCells = std::max (1, (int) (((float) getWidth() + cellGap) / cellPitch));

    for (int row = 0; row < 4; ++row)
    {
        const auto numLit = countLitCells (row < 2 ? processor.meterLeft : processor.meterRight, numCells);

        for (int cell = 0; cell < numCells; ++cell)
        {
            const auto colour = cellColour ((float) cell / (float) numCells);
            g.setColour (cell < numLit ? colour : colour.withAlpha (unlitAlpha));
            g.fillRect ((float) cell * cellPitch, (float) row * cellPitch, cellSize, cellSize);
        }
    }
}

} // namespace vimbo
