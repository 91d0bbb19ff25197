/*
 * Draws an impulse response as a filled shape, mirrored about the middle. Loading a response
 * reduces it to one peak for each column, and paint() works from those peaks alone, so it never
 * touches the processor's buffer or its lock. Only the first channel is shown.
 */
#include "VimboIRDisplay.h"

#include "Theme.h"

namespace vimbo
{
namespace
{
// The editor shows its first response before it sets its size, when the width is still 0. paint()
// spreads any number of columns over the width.
constexpr int columnsBeforeLayout = 79;

// Far beyond the edge, but within what the renderer can count: a float file may hold any value.
constexpr float highestDrawnPeak = 1000.0f;
} // namespace

std::vector<float> findColumnPeaks (const juce::AudioBuffer<float>& buffer, int numColumns)
{
    const auto numSamples = buffer.getNumSamples();

    if (numSamples == 0)
        return {};

    // With 10 samples in 4 columns the starts are 0, 2, 5, 7 and 10, so no sample is skipped or
    // counted twice. The limit is for long buffers: 16777219 samples round up to 16777220 as a
    // float. A column without samples gets a peak of 0.
    const auto startOf = [&] (int column)
    { return std::min (numSamples, (int) ((float) column / (float) numColumns * (float) numSamples)); };
    const auto* samples = buffer.getReadPointer (0);
    std::vector<float> peaks;

    // The running peak goes first, so that a NaN loses the comparison.
    for (int column = 0; column < numColumns; ++column)
        peaks.push_back (std::accumulate (samples + startOf (column), samples + startOf (column + 1), 0.0f,
                                          [] (float peak, float sample)
                                          { return std::max (peak, std::abs (sample)); }));

    return peaks;
}

void VimboIRDisplay::setImpulseResponse (const juce::AudioBuffer<float>& buffer)
{
    peaks = findColumnPeaks (buffer, getWidth() > 0 ? getWidth() : columnsBeforeLayout);
    repaint();
}

void VimboIRDisplay::showResponseOf (const VimboProcessor& processor)
{
    // Held for the whole scan, so that the buffer cannot be replaced by another holder of the lock
    // midway.
    const juce::ScopedLock lock (processor.irLock);
    setImpulseResponse (processor.irBuffer);
}

void VimboIRDisplay::paint (juce::Graphics& g)
{
    // Without peaks there is no first point, and edge would divide by zero.
    if (peaks.empty())
        return;

    // Side is -1 for the top edge and 1 for the bottom. At a height of 66, a peak of 1 reaches
    // 29.7 from the middle, from 3.3 to 62.7.
    const auto edge = [this] (size_t column, float side)
    {
        const auto height = (float) getHeight();
        return juce::Point ((float) column * (float) getWidth() / (float) peaks.size(),
                            height * 0.5f
                                + side * std::min (peaks[column], highestDrawnPeak) * (height * 0.45f));
    };

    juce::Path outline;
    outline.startNewSubPath (edge (0, -1.0f));

    for (size_t column = 1; column < peaks.size(); ++column)
        outline.lineTo (edge (column, -1.0f));

    // Runs back along the bottom, so that the outline closes without crossing itself. The index is
    // unsigned, so it is tested before it is lowered.
    for (auto column = peaks.size(); column-- > 0;)
        outline.lineTo (edge (column, 1.0f));

    outline.closeSubPath();
    g.setColour (Palette::ink);
    g.fillPath (outline);
}

} // namespace vimbo
