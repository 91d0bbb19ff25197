/*
 * Feeds the processor damaged samples, responses loud enough to overflow and unusable host
 * settings, and checks that the sound survives. Most tests render a healthy reference first and
 * compare against it, so a fault that lingers in a filter, delay line or meter shows up as a
 * difference.
 */
#include "support/Processors.h"

namespace vimbo::test
{
namespace
{
const auto everyStage = convolutionOnly ({ { "wet", 0.5f },
                                           { "tail", 0.6f },
                                           { "shimmer", 0.3f },
                                           { "press", 0.5f },
                                           { "drive", 0.3f },
                                           { "delay", 0.4f } });

TEST (FaultyInput, ReachesTheDryOutputAndLeavesTheReverbAsIfItHadBeenZero)
{
    const auto response = noise (2, 3000, 0.02f);
    auto input = noise (2, 40 * blockSize);
    // The reference has a zero exactly where the fault will go, which is what the reverb should
    // make of it.
    input.setSample (0, 1000, 0.0f);

    const auto undisturbed = preparedWith (everyStage, response);
    const auto expected = render (*undisturbed, input, blockSize);

    for (const auto fault : { notANumber, infinity, -3.0e38f, 1.0e30f })
    {
        SCOPED_TRACE (fault);
        input.setSample (0, 1000, fault);

        const auto processor = preparedWith (everyStage, response);
        auto output = render (*processor, input, blockSize);
        // Written as a negated comparison because a NaN fails every comparison and would fail a
        // plain "greater than". The limit is a tenth of the smallest fault, which leaves room for
        // the dry gain.
        EXPECT_FALSE (std::abs (output.getSample (0, 1000)) < 1.0e29f);

        // Takes the faulty sample out of the comparison, so that what remains is its effect on all
        // the others.
        output.setSample (0, 1000, expected.getSample (0, 1000));
        EXPECT_LT (errorDb (output, expected), -120.0);
        EXPECT_NEAR (processor->meterLeft, undisturbed->meterLeft, 0.001);
    }
}

TEST (FaultyResponse, IsKeptAsItIsAndHeardWithZerosInPlace)
{
    const auto input = noise (2, 4096);
    auto response = noise (2, 3000, 0.02f);
    response.setSample (1, 2000, 0.0f);
    const auto expected = render (*preparedWith (everyStage, response), input, blockSize);

    response.setSample (1, 2000, notANumber);
    const auto processor = preparedWith (everyStage, response);

    EXPECT_LT (errorDb (render (*processor, input, blockSize), expected), -120.0);
    // The raw response keeps its NaN, so the replacement has to happen on the way to the
    // convolution.
    EXPECT_TRUE (std::isnan (processor->irBuffer.getSample (1, 2000)));
}

TEST (Overflow, TheWetSignalIsBackWithinASecond)
{
    // Only a response this loud can still make the wet path overflow. It suits a very quiet input.
    const auto response = noise (2, 3000, 1.0e31f);
    // One second long. A single product with the response is at most about 0.01, whereas the
    // loudest burst reaches 9.0e36, and sums of such products can pass the float limit of about
    // 3.4e38.
    const auto quiet = noise (2, rate, 1.0e-33f);
    const auto values = convolutionOnly ({ { "tail", 0.6f }, { "press", 0.5f } });
    const auto level = [&] (VimboProcessor& p)
    { return render (p, quiet, blockSize).getRMSLevel (0, rate / 2, rate / 2); };
    const auto expected = level (*preparedWith (values, response));
    // Makes sure that the ratio below is taken against an audible level.
    ASSERT_GT (expected, 0.01f);

    for (const auto burst : { 1.0f, 9.0e5f })
    {
        const auto processor = preparedWith (values, response);
        EXPECT_TRUE (isFinite (render (*processor, noise (2, 4 * blockSize, burst), blockSize)));
        EXPECT_NEAR (level (*processor) / expected, 1.0, 0.2) << burst;
    }
}

TEST (HostRates, TheReverbPassesSoundAtAnyRate)
{
    for (const auto sampleRate : { 1234.5, 8000.0, 22050.0, 32000.0, 40000.0, 192000.0 })
    {
        const auto processor = preparedWith (
            convolutionOnly ({ { "lf", sampleRate < 2000.0 ? 800.0f : 20.0f } }), impulse (1, 1), sampleRate);
        const auto output = render (*processor, noise (2, 20000), blockSize);

        EXPECT_GT (output.getRMSLevel (0, 10000, 10000), 0.005f) << sampleRate;
        EXPECT_LT (output.getMagnitude (0, 20000), 0.5f) << sampleRate;
    }
}

TEST (HostRates, AnImpossibleOrMissingPreparationStillProcesses)
{
    const auto input = noise (2, 2000);
    VimboProcessor processor;
    // Without any preparation the input passes through unchanged.
    EXPECT_LT (errorDb (render (processor, input, blockSize), input), -120.0);

    for (const auto& [sampleRate, maxBlockSize] :
         { std::pair { 0.0, 512 }, { 48000.0, 0 }, { -1.0, -1 }, { 1.0, 64 }, { 3.0e6, 512 } })
    {
        // The same processor goes through all the pairs, so each preparation also has to cope with
        // the state left by the one before.
        processor.prepareToPlay (sampleRate, maxBlockSize);
        const auto output = render (processor, input, blockSize);

        EXPECT_TRUE (isFinite (output)) << sampleRate;
        EXPECT_GT (output.getMagnitude (0, 2000), 0.1f);
    }
}
} // namespace
} // namespace vimbo::test
