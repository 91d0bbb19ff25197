/*
 * Shapes the wet signal in place through a compressor, a saturator with a hard limit, a three-tap
 * echo and a short delay on the right channel. prepareWetEffects sizes and clears the delay rings
 * from processSpec, so that has to be filled in first. The rings and their write positions carry
 * over from one block to the next, which keeps repeats continuous across block boundaries.
 */
#include "SampleMath.h"
#include "VimboProcessor.h"

namespace vimbo
{
namespace
{
constexpr float compressorAttackMs = 12.0f, compressorReleaseMs = 280.0f;
constexpr float wetCeiling = 4.0f;
// Has to exceed the longest tap, 0.55 s, or that tap would read samples already overwritten.
constexpr double echoRingSeconds = 0.7;
constexpr double haasSeconds = 0.018;

constexpr std::array echoTapTimes { 0.15f, 0.30f, 0.55f };
constexpr std::array echoTapGains { 0.5f, 0.35f, 0.22f };
constexpr float echoFarSideGain = 0.3f;
} // namespace

void VimboProcessor::prepareWetEffects()
{
    compressor.prepare (processSpec);
    compressor.setAttack (compressorAttackMs);
    compressor.setRelease (compressorReleaseMs);

    echoLength = (int) (processSpec.sampleRate * echoRingSeconds);
    echoDelayLeft.assign ((size_t) echoLength, 0.0f);
    echoDelayRight.assign ((size_t) echoLength, 0.0f);
    echoWritePos = 0;

    // The extra slot makes the delay equal the truncated product: at 44100 Hz, 793.8 gives 794
    // slots and a delay of 793 samples.
    haasDelay.assign (1 + (size_t) (processSpec.sampleRate * haasSeconds), 0.0f);
    haasWritePos = 0;
}

void VimboProcessor::applyCompressor (Block wet, const Settings& settings)
{
    if (! isEngaged (settings.press))
        return;

    // With press at 0.5 and shimmer at 0.3 the threshold is -23.9 dB and the ratio 4.8.
    compressor.setThreshold (-12.0f - settings.press * 22.0f - settings.shimmer * 3.0f);
    compressor.setRatio (settings.press * 7.0f + 1.0f + settings.shimmer);
    compressor.process (juce::dsp::ProcessContextReplacing<float> (wet));
}

void applyDrive (Block wet, const Settings& settings)
{
    const auto saturates = isEngaged (settings.drive);
    const auto hardness = settings.drive * 3.0f + 1.0f;
    const auto makeUp = settings.press * 0.55f + 1.0f + settings.drive * 0.2f;

    for (size_t channel = 0; channel < wet.getNumChannels(); ++channel)
    {
        for (auto& sample : channelOf (wet, channel))
        {
            // Comes before the clamp because std::clamp hands a NaN back unchanged.
            const auto x = finiteOrZero (sample);
            // Dividing by the hardness keeps quiet samples at unity gain and caps loud ones at 1 /
            // hardness, which is 0.25 at full drive.
            const auto shaped = saturates ? std::tanh (x * hardness) / hardness : x;
            sample = std::clamp (shaped * makeUp, -wetCeiling, wetCeiling);
        }
    }
}

void VimboProcessor::applyEcho (Block wet, const Settings& settings)
{
    if (! isEngaged (settings.delay))
        return;

    const auto rate = (float) processSpec.sampleRate;
    const auto left = channelOf (wet, 0), right = channelOf (wet, 1);

    for (size_t i = 0; i < wet.getNumSamples(); ++i)
    {
        // Stored before the repeats are added, so there is no feedback.
        echoDelayLeft[(size_t) echoWritePos] = left[i];
        echoDelayRight[(size_t) echoWritePos] = right[i];

        auto repeatsLeft = 0.0f, repeatsRight = 0.0f;

        for (size_t tap = 0; tap < echoTapTimes.size(); ++tap)
        {
            const auto delaySamples = rate * echoTapTimes[tap];
            const auto gain = settings.delay * echoTapGains[tap];
            const auto leansLeft = tap % 2 == 0;

            repeatsLeft += readCircularInterpolated (echoDelayLeft, echoWritePos, delaySamples) * gain
                         * (leansLeft ? 1.0f : echoFarSideGain);
            repeatsRight += readCircularInterpolated (echoDelayRight, echoWritePos, delaySamples) * gain
                          * (leansLeft ? echoFarSideGain : 1.0f);
        }

        left[i] += repeatsLeft;
        right[i] += repeatsRight;
        echoWritePos = nextInRing (echoWritePos, echoLength);
    }
}

void VimboProcessor::applyHaas (Block wet)
{
    for (auto& sample : channelOf (wet, 1))
    {
        haasDelay[(size_t) haasWritePos] = sample;
        haasWritePos = nextInRing (haasWritePos, (int) haasDelay.size());
        // The position has already moved on, so this is the oldest sample in the ring.
        sample = haasDelay[(size_t) haasWritePos];
    }
}

} // namespace vimbo
