#include "SampleMath.h"
#include "VimboProcessor.h"

// The wet signal of one block is shifted up an octave and added to the input of the next. It is never
// heard directly: each trip round the loop passes through the whole reverb and rises another octave.

namespace vimbo
{
namespace
{
constexpr double ringSeconds = 0.2;
constexpr double grainSeconds = 0.1;
constexpr float shortestGrainSamples = 64.0f;
constexpr float lowPassHz = 3000.0f;
constexpr float feedbackGain = 0.85f;
constexpr float feedbackLimit = 0.75f;
constexpr auto twoPi = juce::MathConstants<float>::twoPi;

bool isShimmering (const Settings& settings)
{
    return ! settings.freeze && isEngaged (settings.shimmer);
}

float limit (float sample)
{
    return std::clamp (finiteOrZero (sample), -feedbackLimit, feedbackLimit);
}

/** A read position that gains one sample on the writer per sample, and so plays twice as fast. Its Hann
    weight is 0 at the moment it has caught up and jumps back.
*/
struct GrainTap
{
    GrainTap (float phase, float grainSamples)
        : weight (0.5f - 0.5f * std::cos (phase * twoPi)),
          delay ((1.0f - phase) * grainSamples)
    {
    }

    float read (const std::vector<float>& ring, int writePos) const
    {
        return weight * readCircularInterpolated (ring, writePos, delay);
    }

    float weight, delay;
};

void advancePhase (float& phase, float step)
{
    phase += step;

    if (phase >= 1.0f)
        phase -= 1.0f;
}
} // namespace

void VimboProcessor::prepareShimmer()
{
    shimmerLength = (int) (processSpec.sampleRate * ringSeconds);
    shimmerDelayLeft.assign ((size_t) shimmerLength, 0.0f);
    shimmerDelayRight.assign ((size_t) shimmerLength, 0.0f);
    shimmerWritePos = 0;
    shimmerPhaseA = 0.0f;
    shimmerPhaseB = 0.5f;
    shimmerLowpassLeft = shimmerLowpassRight = 0.0f;
    clearShimmerFeedback (processSpec.maximumBlockSize);
}

void VimboProcessor::clearShimmerFeedback (size_t numSamples)
{
    shimmerFeedbackLeft.assign (numSamples, 0.0f);
    shimmerFeedbackRight.assign (numSamples, 0.0f);
}

void VimboProcessor::injectShimmer (Block input, const Settings& settings)
{
    if (! isShimmering (settings))
        return;

    // The feedback was limited when it was captured.
    const auto gain = settings.shimmer * feedbackGain;
    const auto left = channelOf (input, 0);

    if (input.getNumChannels() == 1)
    {
        for (size_t i = 0; i < left.size(); ++i)
            left[i] += (shimmerFeedbackLeft[i] + shimmerFeedbackRight[i]) * 0.5f * gain;

        return;
    }

    const auto right = channelOf (input, 1);

    for (size_t i = 0; i < left.size(); ++i)
    {
        left[i] += shimmerFeedbackLeft[i] * gain;
        right[i] += shimmerFeedbackRight[i] * gain;
    }
}

void VimboProcessor::captureShimmer (Block wet, const Settings& settings)
{
    if (! isShimmering (settings))
        return;

    const auto grainSamples =
        std::max (shortestGrainSamples, (float) (int) (processSpec.sampleRate * grainSeconds));
    const auto phaseStep = 1.0f / grainSamples;
    const auto lowPassCoeff = 1.0f - std::exp (-twoPi * lowPassHz / (float) processSpec.sampleRate);
    const auto left = channelOf (wet, 0), right = channelOf (wet, 1);

    for (size_t i = 0; i < wet.getNumSamples(); ++i)
    {
        const GrainTap a (shimmerPhaseA, grainSamples), b (shimmerPhaseB, grainSamples);

        // The wet signal has passed the overflow check, so the rings and the low-pass stay finite.
        const auto shift = [&] (float sample, std::vector<float>& ring, float& lowPass)
        {
            ring[(size_t) shimmerWritePos] = sample;
            const auto shifted = a.read (ring, shimmerWritePos) + b.read (ring, shimmerWritePos);
            return limit (onePoleStep (shifted, lowPass, lowPassCoeff));
        };

        shimmerFeedbackLeft[i] = shift (left[i], shimmerDelayLeft, shimmerLowpassLeft);
        shimmerFeedbackRight[i] = shift (right[i], shimmerDelayRight, shimmerLowpassRight);

        shimmerWritePos = nextInRing (shimmerWritePos, shimmerLength);
        advancePhase (shimmerPhaseA, phaseStep);
        advancePhase (shimmerPhaseB, phaseStep);
    }
}

} // namespace vimbo
