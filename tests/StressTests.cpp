/*
 * Runs audio, saving, restoring, preset changes, parameter changes and the editor against one
 * processor at the same time, and checks that the output stays finite and each saved state agrees
 * with itself. The inner scope ends the three writers before the last restore, while audio and
 * saving go on.
 */
#include "support/Processors.h"
#include "support/Threads.h"
#include "support/Windows.h"

// Most of what this can find, it finds under the sanitizers.
namespace vimbo::test
{
namespace
{
TEST (Stress, AudioRunsOnWhileEveryOtherThreadIsBusy)
{
    VimboProcessor processor;
    const auto input = noise (2, blockSize);
    const auto response = noise (2, 3000);
    const auto custom = stateFromXml (stateXml (convolutionOnly(), response, 44100.0));
    const auto builtIn = stateFromText ("<VimboState currentPreset='1'/>");

    const Repeater audio (
        [&] (int round)
        {
            // Prepares in rounds 0, 300, 600 and 900, ending at 48000 Hz. From round 1000 on,
            // neither the rate nor the realtime flag changes.
            if (round < 1000 && round % 300 == 0)
                processor.prepareToPlay (round % 600 == 0 ? 44100.0 : 48000.0, blockSize);

            processor.setNonRealtime (round < 1000 && round % 50 == 25);
            EXPECT_TRUE (isFinite (render (processor, input, blockSize)));
        });

    const Repeater saving (
        [&] (int)
        {
            // A response's name, index and samples must belong together.
            const auto state = save (processor);
            const auto xml = VimboProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
            const auto index = xml->getIntAttribute ("currentIRIndex");
            EXPECT_EQ (xml->getStringAttribute ("currentIRName"),
                       index < 0 ? "CUSTOM IR" : processor.getProgramName (index));
            EXPECT_TRUE (index >= 0 || xml->getIntAttribute ("customIRSamples") == 3000);
        });

    {
        const Repeater restoring ([&] (int round)
                                  { restore (processor, round % 2 == 0 ? custom : builtIn); });
        const Repeater switching ([&] (int round) { processor.setCurrentProgram (round % 5); });
        const Repeater stretching (
            [&] (int round)
            { setFloatParam (processor.parameters, "stretch", 0.1f * (float) (round % 20)); });

        // Waits for audio round 1000, past the last change of rate. At least 10 editors are made,
        // drawn and destroyed meanwhile.
        for (int round = 0;
             round < 10 || ! (audio.hasDone (1000) && restoring.hasDone (50) && switching.hasDone (50));
             ++round)
        {
            const std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
            dynamic_cast<juce::Timer&> (*editor).timerCallback();
            snapshotOf (*editor);
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        }
    }

    // Once the others are quiet, the last word holds: fully wet through a silent response.
    restore (processor, stateFromXml (stateXml (convolutionOnly(), silence (1, 3000), rate)));
    // The meter falls a little with each block the audio thread renders, which it could not do
    // this far with noise still coming through the old response.
    EXPECT_TRUE (waitUntil ([&] { return processor.meterLeft < 1.0e-4f; }));
}
} // namespace
} // namespace vimbo::test
