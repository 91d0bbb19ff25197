#pragma once

#include "processor/VimboProcessor.h"

namespace vimbo
{

/** How many of a row's cells a linear level lights, on a scale from -48 to +6 dB. */
int countLitCells (float level, int numCells);

/** The output level: two rows of cells for the left channel above two for the right. */
class VimboVUMeter final : public juce::Component, private juce::Timer
{
public:
    explicit VimboVUMeter (VimboProcessor&);

    void paint (juce::Graphics&) override;

private:
    void timerCallback() override { repaint(); }

    VimboProcessor& processor;
};

} // namespace vimbo
