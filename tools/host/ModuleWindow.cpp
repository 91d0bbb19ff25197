/*
 * Shows a plug-in's editor on the message thread while a second thread keeps audio running through
 * the same instance. Both hold the plug-in by reference, so it must outlive the window and the
 * thread.
 */
#include "ModuleWindow.h"

namespace vimbo::tools
{

ModuleWindow::ModuleWindow (juce::AudioPluginInstance& plugin)
    : DocumentWindow (plugin.getName(), juce::Colours::black, closeButton, false)
{
    if (juce::Desktop::getInstance().isHeadless())
        fail ("there is no display to open a window on");

    auto* editor = plugin.createEditorIfNeeded();

    if (editor == nullptr)
        fail ("the plug-in has no editor");

    setUsingNativeTitleBar (true);
    // The window now deletes the editor, and takes its size from it, which the centring below
    // reads back.
    setContentOwned (editor, true);
    centreWithSize (getWidth(), getHeight());
    addToDesktop();
    setVisible (true);
}

std::jthread playInALoop (juce::AudioPluginInstance& plugin, Audio audio)
{
    return std::jthread (
        [&plugin, source = std::move (audio)] (std::stop_token stop)
        {
            using Clock = std::chrono::steady_clock;

            juce::AudioBuffer<float> block (source.samples.getNumChannels(), plugin.getBlockSize());
            const auto period = std::chrono::duration_cast<Clock::duration> (
                std::chrono::duration<double> (block.getNumSamples() / source.sampleRate));
            // Deadlines add up from one start time, so processing time causes no drift; a late
            // block is followed by shorter sleeps. 512 samples at 44100 Hz last about 11.6 ms.
            auto deadline = Clock::now();

            for (int position = 0; ! stop.stop_requested();)
            {
                // Refilled every round because process overwrites the block. The position wraps
                // per sample, so the loop has no gap: with 1000 samples, the second block takes
                // 488 and then 24 from the start.
                for (int i = 0; i < block.getNumSamples(); ++i)
                {
                    for (int channel = 0; channel < block.getNumChannels(); ++channel)
                        block.setSample (channel, i, source.samples.getSample (channel, position));

                    position = (position + 1) % source.samples.getNumSamples();
                }

                process (plugin, block);
                std::this_thread::sleep_until (deadline += period);
            }
        });
}

} // namespace vimbo::tools
