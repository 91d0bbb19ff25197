/*
 * Plays noise, impulses and silence through a whole VimboProcessor and checks heap use, block
 * lengths, preparing again, freezing and the meters; one test reads a bare ring. Filters, tails
 * and meters carry over between renders, so the order of calls within a test is part of what it
 * checks.
 */
#include "processor/SampleMath.h"
#include "support/AllocationCounter.h"
#include "support/Processors.h"

// The sound of each stage is checked through the built module, in ModuleTests.cpp.
namespace vimbo::test
{
namespace
{
TEST (Ring, APositionThatRoundsUpToTheLengthReadsTheFirstSample)
{
    std::vector ring (30000, 0.0f);
    // Floats near 30000 lie about 0.002 apart, so 30000 - 0.00001 rounds to 30000, one past the
    // last index. Only index 0 holds a 1, so reading 1 proves the wrap.
    ring.front() = 1.0f;
    EXPECT_EQ (readCircularInterpolated (ring, 0, 1.0e-5f), 1.0f);
}

TEST (Chain, NeitherAllocatesNorFreesWhileNothingMoves)
{
    // Making a buffer and dropping it are two heap calls. A counter stuck at 0 fails here instead
    // of passing the check below.
    ASSERT_GE (countHeapCalls ([] { silence (1, 100); }), 2);

    for (const auto numChannels : { 1, 2 })
    {
        VimboProcessor processor;
        processor.setCurrentProgram (3);
        processor.prepareToPlay (rate, blockSize);

        auto block = noise (numChannels, blockSize);
        juce::MidiBuffer midi;

        EXPECT_EQ (countHeapCalls (
                       [&]
                       {
                           for (int i = 0; i < 200; ++i)
                               processor.processBlock (block, midi);
                       }),
                   0);
    }
}

TEST (Chain, ABlockLongerThanPromisedSoundsLikeTheSameAudioInShortOnes)
{
    const auto values = convolutionOnly ({ { "tail", 0.5f }, { "wet", 0.5f }, { "delay", 0.5f } });
    const auto response = noise (2, 2000, 0.05f);

    for (const auto numChannels : { 1, 2 })
    {
        const auto input = noise (numChannels, 12000);
        // Each render has a fresh processor prepared for 256 samples; the first one gets blocks of
        // 5000, 5000 and 2000.
        EXPECT_LT (errorDb (render (*preparedWith (values, response), input, 5000),
                            render (*preparedWith (values, response), input, blockSize)),
                   -90.0);
    }
}

TEST (Chain, PreparingAgainSilencesEverything)
{
    VimboProcessor processor;
    processor.setCurrentProgram (3);
    processor.prepareToPlay (rate, blockSize);
    render (processor, noise (2, 40 * blockSize), blockSize);

    processor.prepareToPlay (rate, blockSize);
    EXPECT_LT (render (processor, silence (2, rate), blockSize).getMagnitude (0, rate), 1.0e-5f);
}

TEST (Chain, DampingFollowsAValueThatWasOnlyAwayDuringPreparation)
{
    const auto input = noise (2, 2048);
    const auto processor = preparedWith (convolutionOnly(), impulse (1, 1));
    const auto open = render (*processor, input, blockSize);

    setFloatParam (processor->parameters, "hf", 1000.0f);
    processor->prepareToPlay (rate, blockSize);
    // Set back before a block has run at 1000, so a filter left at its prepared setting would dull
    // the second render.
    setFloatParam (processor->parameters, "hf", 20000.0f);

    EXPECT_LT (errorDb (render (*processor, input, blockSize), open), -90.0);
}

TEST (Chain, FreezeHoldsTheTailAndIgnoresNewInput)
{
    const auto processor =
        preparedWith (convolutionOnly ({ { "tail", 1.0f }, { "decay", 0.5f } }), impulse (1, 1));
    render (*processor, noise (2, rate / 2), blockSize);
    setBoolParam (processor->parameters, "freeze", true);

    // Each call also moves the processor on by a second. Only the second half counts towards the
    // level, after changes have settled.
    const auto levelAfterASecond = [&]
    { return render (*processor, silence (2, rate), blockSize).getRMSLevel (0, rate / 2, rate / 2); };
    const auto held = levelAfterASecond();
    EXPECT_GT (held, 0.05f);

    render (*processor, noise (2, rate, 1.0f), blockSize);
    EXPECT_NEAR (levelAfterASecond() / held, 1.0, 0.1);

    setBoolParam (processor->parameters, "freeze", false);
    EXPECT_LT (levelAfterASecond() / held, 0.1);
}

TEST (Meters, FollowEachChannelsPeakAndSkipABlockThatIsCleared)
{
    const auto processor = preparedWith ({ { "wet", 0.0f } }, impulse (1, 1));

    const auto expectAfter = [&] (Buffer block, float left, float right)
    {
        juce::MidiBuffer midi;
        processor->processBlock (block, midi);
        EXPECT_FLOAT_EQ (processor->meterLeft, left);
        EXPECT_FLOAT_EQ (processor->meterRight, right);
        return block;
    };

    auto stereo = impulse (2, 16);
    stereo.setSample (1, 9, -2.0f);

    // Each reading is 0.85 of the last plus 0.15 of the new peak: right gets 0.15 * 2 = 0.3, then
    // 0.85 * 0.3 + 0.15 * 1 = 0.405, since a mono block feeds both meters. An empty block counts
    // as a peak of 0.
    expectAfter (stereo, 0.15f, 0.3f);
    expectAfter (impulse (1, 16), 0.2775f, 0.405f);
    EXPECT_EQ (expectAfter (impulse (3, 16), 0.2775f, 0.405f).getMagnitude (0, 16), 0.0f);
    expectAfter (silence (2, 0), 0.235875f, 0.34425f);
}
} // namespace
} // namespace vimbo::test
