/*
 * Follows an impulse response from its source samples into a running convolution: first the
 * resampling as a plain function, then the 150 ms debounce, then the hand-over to a processor that
 * is already playing. The hand-over tests use a response with a single spike, so the delay at
 * which a click comes out shows which response is in use and with which settings. Bounce
 * recognises a hand-over by its heap calls instead. A live change has to wait out the debounce,
 * while preparing again, or an offline block after a restore, takes the response at once.
 */
#include "support/AllocationCounter.h"
#include "support/Processors.h"
#include "support/Threads.h"

namespace vimbo::test
{
namespace
{
TEST (Resampling, InterpolatesRoundsHalvesToEvenAndReverses)
{
    struct Case
    {
        std::vector<float> source;
        double sourceRate;
        float stretch;
        bool reverse;
        std::vector<float> expected;
    };

    // The expected length is length * stretch * 48000 / sourceRate, rounded, but at least one
    // sample: 5 * 0.5 = 2.5 gives 2, 7 * 0.5 = 3.5 gives 4, and 1 * 0.1 still gives 1. The second
    // case reads at 0, 0.5, 1, 1.5, 2 and 2.5, and holds the last sample beyond the end. Reversal
    // follows interpolation; the other order would make the third case begin with 6, 4. Non-finite
    // samples count as zero.
    const Case cases[] {
        { { 1, -2, 3 }, 48000, 1.0f, false, { 1, -2, 3 } },
        { { 0, 2, 6 }, 48000, 2.0f, false, { 0, 1, 2, 4, 6, 6 } },
        { { 0, 2, 6 }, 24000, 1.0f, true, { 6, 6, 4, 2, 1, 0 } },
        { { 1, 2, 3, 4, 5 }, 48000, 0.5f, false, { 1, 3 } },
        { { 1, 2, 3, 4, 5, 6, 7 }, 96000, 1.0f, false, { 1, 3, 5, 7 } },
        { { 5 }, 48000, 0.1f, true, { 5 } },
        { { 2, notANumber, 4, infinity }, 48000, 2.0f, false, { 2, 1, 0, 2, 4, 2, 0, 0 } },
    };

    for (const auto& c : cases)
        EXPECT_EQ (
            samplesOf (resampleResponse (monoBuffer (c.source), c.sourceRate, 48000.0, c.stretch, c.reverse)),
            c.expected);
}

TEST (Resampling, CutsAtSixtySecondsInsteadOfSqueezing)
{
    // At 100 Hz sixty seconds are 6000 samples, while a stretch of 4 asks for 24000. Output 5996
    // must still read source 5996 / 4 = 1499.
    const auto source = noise (1, 6000);
    const auto result = resampleResponse (source, 100.0, 100.0, 4.0f, false);

    ASSERT_EQ (result.getNumSamples(), 6000);
    EXPECT_EQ (result.getSample (0, 5996), source.getSample (0, 1499));
}

TEST (Resampling, StaysInsideAResponseTooLongForSinglePrecision)
{
    // The last index, 2^24 + 3, rounds up to the length. A marker lies just behind the end.
    constexpr int length = (1 << 24) + 4;
    auto memory = silence (1, length + 1);
    memory.setSample (0, length, 1.0f);

    // This buffer only refers to the memory, one sample short of it, so a read past the end meets
    // the marker. At 384 kHz the length is about 44 seconds, which keeps the sixty-second cut out
    // of play.
    const Buffer source (memory.getArrayOfWritePointers(), 1, length);
    EXPECT_EQ (resampleResponse (source, 384000.0, 384000.0, 1.0f, false).getMagnitude (length - 8, 8), 0.0f);
}

TEST (Debounce, EndsAt150MillisecondsEvenAcrossAWrapOfTheCounter)
{
    EXPECT_FALSE (hasBeenQuiet (1000, 1149));
    EXPECT_TRUE (hasBeenQuiet (1000, 1150));
    // The unsigned difference survives the wrap: from 0xffffffff to 148 is 149 ms, and to 149 is
    // 150 ms.
    EXPECT_FALSE (hasBeenQuiet (0xffffffff, 148));
    EXPECT_TRUE (hasBeenQuiet (0xffffffff, 149));
}

struct HandOver : testing::Test
{
    static Buffer spikeAt (int position)
    {
        auto response = silence (1, 1001);
        response.setSample (0, position, 1.0f);
        return response;
    }

    // The state carries the convolution-only parameters as well, so a restore also undoes earlier
    // changes of direction, stretch and normalize.
    void restoreSpikeAt (int position)
    {
        restore (*processor, stateFromXml (stateXml (convolutionOnly(), spikeAt (position), rate)));
    }

    /** Plays clicks until one comes out at this delay and about this level. */
    [[nodiscard]] bool comesToSound (int delay, float level = 0.6f)
    {
        return waitUntil (
            [&]
            {
                // The tolerance is relative: a level of 0.6 accepts 0.42 to 0.78, and an eighth of
                // it accepts 0.0525 to 0.0975.
                return std::abs (render (*processor, impulse (2, 4096), blockSize).getMagnitude (delay, 1)
                                     / level
                                 - 1.0f)
                     < 0.3f;
            });
    }

    std::unique_ptr<VimboProcessor> processor = preparedWith (convolutionOnly(), spikeAt (100));
};

TEST_F (HandOver, EachKindOfChangeReachesTheRunningConvolution)
{
    ASSERT_TRUE (comesToSound (100));

    // Reversing 1001 samples moves the spike from 100 to 1000 - 100 = 900.
    setBoolParam (processor->parameters, "direction", true);
    ASSERT_TRUE (comesToSound (900));

    // Half of 1001 rounds to 500 samples. The spike lands on 50 and, reversed, on 499 - 50 = 449.
    setFloatParam (processor->parameters, "stretch", 0.5f);
    ASSERT_TRUE (comesToSound (449));

    setBoolParam (processor->parameters, "normalize", true);
    ASSERT_TRUE (comesToSound (449, 0.6f / 8.0f));

    restoreSpikeAt (700);
    ASSERT_TRUE (comesToSound (700));

    processor->loadCustomIR (ScratchFolder().writeWav ("spike.wav", spikeAt (300), rate));
    ASSERT_TRUE (comesToSound (300));
}

TEST_F (HandOver, PreparingAgainPutsTheNewestResponseInPlaceAtOnce)
{
    // Nothing waits between the change and the preparation, so only prepareToPlay can have brought
    // in the reversed response.
    setBoolParam (processor->parameters, "direction", true);
    processor->prepareToPlay (rate, blockSize);

    const auto output = render (*processor, impulse (2, 2048), blockSize);
    EXPECT_LT (output.getMagnitude (0, 900), 1.0e-5f);
    EXPECT_GT (output.getMagnitude (900, 1), 0.4f);
}

struct Bounce : HandOver
{
    /** Runs the message loop through two debounces of another instance, and so past any of this one's. */
    static void outlastTheDebounce()
    {
        const auto witness = preparedWith (convolutionOnly(), spikeAt (100));

        for (const auto reversed : { true, false })
        {
            // Each round flips the direction back again, so each is a real change that the witness
            // must hand over.
            setBoolParam (witness->parameters, "direction", reversed);
            ASSERT_TRUE (waitUntil ([&] { return nextBlockChangesResponse (*witness); }));
        }
    }

    /** Preparing a response and taking one over both show on the heap, which a plain block leaves alone. */
    static bool nextBlockChangesResponse (VimboProcessor& target)
    {
        // Block and MIDI buffer exist before the counting starts, so their own allocations don't
        // count.
        auto block = silence (2, blockSize);
        juce::MidiBuffer midi;
        return countHeapCalls ([&] { target.processBlock (block, midi); }) > 0;
    }
};

TEST_F (Bounce, HasTheRestoredResponseFromItsFirstSampleAndNoSecondHandOver)
{
    enum Step
    {
        messageLoop,
        liveBlocks
    };

    const std::vector<Step> interludes[] { {}, { liveBlocks }, { messageLoop }, { messageLoop, liveBlocks } };
    const auto input = noise (2, 16 * blockSize);
    const auto expected = render (*preparedWith (convolutionOnly(), spikeAt (700)), input, blockSize);

    for (const auto onMessageThread : { false, true })
    {
        for (const auto& interlude : interludes)
        {
            SCOPED_TRACE (testing::PrintToString (std::pair (onMessageThread, interlude)));
            processor = preparedWith (convolutionOnly(), spikeAt (100));
            callAsHost (onMessageThread, [&] { restoreSpikeAt (700); });

            for (const auto step : interlude)
            {
                // The live blocks are silent, so no earlier sound rings on into the comparison
                // with a fresh processor.
                if (step == messageLoop)
                    outlastTheDebounce();
                else
                    render (*processor, silence (2, 3 * blockSize), blockSize);
            }

            processor->setNonRealtime (true);
            EXPECT_LT (errorDb (render (*processor, input, blockSize), expected), -100.0);

            // The restored response is already playing. A debounce still pending from the restore
            // would show here as a second hand-over.
            outlastTheDebounce();
            EXPECT_FALSE (nextBlockChangesResponse (*processor));
        }
    }
}

TEST_F (Bounce, NoOtherBlockSkipsTheDebounce)
{
    restoreSpikeAt (700);
    EXPECT_FALSE (nextBlockChangesResponse (*processor)) << "a live block";

    // Preparing consumes the restored response, which leaves nothing for the offline block to
    // fetch. The next case builds on this state.
    processor->prepareToPlay (rate, blockSize);
    processor->setNonRealtime (true);
    EXPECT_FALSE (nextBlockChangesResponse (*processor)) << "prepared since the restore";

    setBoolParam (processor->parameters, "direction", true);
    processor->loadBuiltInIR (1);
    EXPECT_FALSE (nextBlockChangesResponse (*processor)) << "changed, but not by a restore";

    processor = std::make_unique<VimboProcessor>();
    processor->setNonRealtime (true);
    restoreSpikeAt (700);
    EXPECT_FALSE (nextBlockChangesResponse (*processor)) << "never prepared";
}

TEST (Debounce, AChangeWhileAnotherThreadPreparesIsNotLost)
{
    // Long enough that the change falls into the resampling, after the old value was read.
    const auto processor = preparedWith (convolutionOnly(), impulse (1, 10 * rate));
    std::atomic<bool> prepared { false };

    std::jthread host (
        [&]
        {
            processor->prepareToPlay (rate, blockSize);
            prepared = true;
        });

    // A failed try means that the preparing thread holds the lock. The temporary lets go of the
    // lock in each round, and the loop also ends if preparing finishes first.
    for (int timesFoundBusy = 0; ! prepared && timesFoundBusy < 200; std::this_thread::yield())
        timesFoundBusy += juce::ScopedTryLock (processor->irLock).isLocked() ? 0 : 1;

    setBoolParam (processor->parameters, "direction", true);
    // Joining first keeps the blocks below from running during prepareToPlay.
    host.join();

    // Reversed, the response begins with ten seconds of silence.
    EXPECT_TRUE (waitUntil (
        [&] { return render (*processor, impulse (2, blockSize), blockSize).getMagnitude (0, 1) < 0.1f; }));
}
} // namespace
} // namespace vimbo::test
