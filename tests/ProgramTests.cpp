/*
 * Checks the processor directly for its channel layouts and its built-in programs. A program sets
 * parameters and selects a response, and HostLog records what a host is told about it. The tests
 * distinguish values that change at once from announcements that wait for a block or a query of
 * the current program, on the message thread and off it.
 */
#include "support/Processors.h"
#include "support/Threads.h"

namespace vimbo::test
{
namespace
{
TEST (Processor, AcceptsOnlyMatchingMonoOrStereo)
{
    using Set = juce::AudioChannelSet;
    // Only equal pairs of the first two entries may pass. The last entry also has two channels but
    // isn't stereo, so comparing channel counts wouldn't be enough.
    const Set sets[] { Set::mono(), Set::stereo(), Set::disabled(), Set::create5point1(),
                       Set::discreteChannels (2) };
    const VimboProcessor processor;

    for (int in = 0; in < 5; ++in)
        for (int out = 0; out < 5; ++out)
            EXPECT_EQ (processor.isBusesLayoutSupported ({ { sets[in] }, { sets[out] } }),
                       in == out && in < 2)
                << in << " to " << out;
}

TEST (Programs, ANewProcessorHoldsTheFirstAndPreparingItWritesNoParameter)
{
    VimboProcessor processor;
    EXPECT_FLOAT_EQ (valueOf (processor, "wet"), 0.4f);
    EXPECT_FLOAT_EQ (valueOf (processor, "gain"), 2.43f);
    EXPECT_FALSE (processor.irLoaded);

    // The log starts after construction, so it would catch any parameter that preparing writes.
    // The response is loaded only by preparing, as irLoaded above shows.
    const HostLog host (processor);
    processor.prepareToPlay (rate, blockSize);

    EXPECT_EQ (host.text, "");
    EXPECT_EQ (processor.currentIRName, "SMALL ROOM");
    EXPECT_EQ (processor.irBuffer.getNumSamples(), 16128);
}

TEST (Programs, SetEveryParameterButNormalizeAndLoadTheirResponse)
{
    // Freeze and direction start opposite to the program, so their reset is visible. Normalize
    // starts at 0, away from its default of 1, and must stay there.
    const auto processor =
        preparedWith ({ { "freeze", 1.0f }, { "normalize", 0.0f }, { "direction", 1.0f } }, impulse (1, 4));
    const HostLog host (*processor);
    processor->setCurrentProgram (7);

    const Values cathedral { { "wet", 0.7f },      { "shimmer", 0.06f },  { "delay", 0.87f },
                             { "stretch", 1.56f }, { "predelay", 75.0f }, { "lf", 20.0f },
                             { "hf", 7000.0f },    { "gain", 2.79f },     { "tail", 0.75f },
                             { "decay", 12.0f },   { "density", 0.9f },   { "press", 0.45f },
                             { "drive", 0.12f },   { "direction", 0.0f }, { "haas", 1.0f },
                             { "freeze", 0.0f },   { "normalize", 0.0f } };

    for (const auto& [id, value] : cathedral)
        EXPECT_FLOAT_EQ (valueOf (*processor, id.c_str()), value) << id;

    // The log names the parameters in the order they are written, with the switches in brackets.
    // Normalize must not appear.
    EXPECT_EQ (host.text, "wet shimmer delay stretch predelay lf hf gain tail decay density press drive "
                          "( direction ) ( haas ) ( freeze ) ");
    EXPECT_EQ (processor->getCurrentProgram(), 7);
    EXPECT_EQ (processor->currentIRIndex, 7);
    EXPECT_EQ (processor->currentIRName, "CATHEDRAL");
}

TEST (Programs, ARestoreIsAnnouncedAgainOnlyIfAProgramsEditsAreStillWaiting)
{
    for (const auto onMessageThread : { false, true })
    {
        for (const auto aBlockRanInBetween : { false, true })
        {
            VimboProcessor processor;
            processor.prepareToPlay (rate, blockSize);
            const auto state = save (processor);

            callAsHost (onMessageThread, [&] { processor.setCurrentProgram (4); });
            // With a length of 0 there is nothing to render, so the program's edits are still
            // waiting when the restore comes.
            render (processor, silence (2, aBlockRanInBetween ? 16 : 0), blockSize);
            callAsHost (onMessageThread, [&] { restore (processor, state); });

            // Logging starts after the restore, so the count covers only what the two queries
            // below deliver.
            const HostLog host (processor);
            callAsHost (onMessageThread, [&] { processor.getCurrentProgram(); });
            processor.getCurrentProgram();
            // A space ends each entry, so this counts entries. Seventeen is the total for both
            // queries; a second delivery would exceed it.
            EXPECT_EQ (std::ranges::count (host.text, ' '), aBlockRanInBetween ? 0 : 17)
                << (onMessageThread ? "on" : "off") << " the message thread";
        }
    }
}

TEST (Programs, AnIndexOutsideTheTableChangesNothing)
{
    VimboProcessor processor;
    const auto before = save (processor);

    // Valid indices run from 0 to 10, so these are the nearest values outside on either side.
    for (const auto index : { -1, 11 })
    {
        processor.setCurrentProgram (index);
        processor.loadBuiltInIR (index);
        EXPECT_EQ (processor.getProgramName (index), "");
    }

    EXPECT_TRUE (save (processor) == before);
    EXPECT_FALSE (processor.irLoaded);
}
} // namespace
} // namespace vimbo::test
