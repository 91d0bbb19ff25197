/*
 * Turns the host's audio into reverb, block by block. prepareToPlay sizes the buffers and sets up
 * each stage; processBlock then takes over a pending impulse response, reads the parameters once
 * and runs the chain. The input is pre-delayed and filtered in place, then copied to a stereo wet
 * buffer for the convolution, the algorithmic tail and the effects, and finally mixed with a copy
 * of the untouched input. The shimmer carries part of the wet signal into the next block, so the
 * order of the stages matters.
 */
#include "SignalChain.h"

#include "VimboProcessor.h"

namespace vimbo
{
namespace
{
// Outside these rates juce::Reverb sizes its delay lines to nothing, or overflows doing so.
constexpr double lowestSampleRate = 200.0, highestSampleRate = 1300000.0;
constexpr int defaultBlockSize = 512;

constexpr double maxPreDelaySeconds = 0.5;
constexpr float dampingQ = 0.7f;
// Keeps a cutoff below half the sample rate: at 32 kHz the limit is 15680 Hz, at 48 kHz 23520 Hz.
constexpr double highestCutoffPerRate = 0.49;
constexpr float convolutionLevel = 0.72f;

/** False for NaN, infinity and anything 120 dB above full scale: faults, which would ring for minutes. */
bool isSignal (float sample)
{
    // A comparison with NaN is false, so this one test covers all three cases.
    return std::abs (sample) < 1.0e6f;
}

// Read once per block, so that all stages work with the same values even if the host moves a
// parameter meanwhile.
Settings readSettings (const ParameterTree& tree)
{
    Settings settings { .wet = getFloatParam (tree, ParamID::wet),
                        .predelay = getFloatParam (tree, ParamID::predelay),
                        .gain = getFloatParam (tree, ParamID::gain),
                        .lf = getFloatParam (tree, ParamID::lf),
                        .hf = getFloatParam (tree, ParamID::hf),
                        .shimmer = getFloatParam (tree, ParamID::shimmer),
                        .delay = getFloatParam (tree, ParamID::delay),
                        .stretch = getFloatParam (tree, ParamID::stretch),
                        .tail = getFloatParam (tree, ParamID::tail),
                        .decay = getFloatParam (tree, ParamID::decay),
                        .density = getFloatParam (tree, ParamID::density),
                        .press = getFloatParam (tree, ParamID::press),
                        .drive = getFloatParam (tree, ParamID::drive),
                        .freeze = getBoolParam (tree, ParamID::freeze),
                        .haas = getBoolParam (tree, ParamID::haas) };

    // While frozen, the compressor and the drive get an amount of 0. The parameters themselves
    // keep their values.
    if (settings.freeze)
        settings.press = settings.drive = 0.0f;

    return settings;
}

// A view, not a copy. The buffer must already hold that many samples, which fitToBlockLength
// ensures before the chain runs.
Block firstSamplesOf (juce::AudioBuffer<float>& buffer, size_t numSamples)
{
    return Block (buffer).getSubBlock (0, numSamples);
}

void removeFaultySamples (Block block)
{
    for (size_t channel = 0; channel < block.getNumChannels(); ++channel)
        for (auto& sample : channelOf (block, channel))
            sample = isSignal (sample) ? sample : 0.0f;
}

void mix (Block dry, Block wet, Block output, const Settings& settings)
{
    // On a mono track the average of both wet channels replaces the left one, and the loop below
    // then reads only that.
    if (output.getNumChannels() == 1)
        wet.getSingleChannelBlock (0).add (wet.getSingleChannelBlock (1)).multiplyBy (0.5f);

    // The gain applies to the wet part alone. With wet at 0.6 and gain at 2, the output is 1.2
    // times the wet signal plus 0.4 times the dry one.
    const auto wetGain = settings.gain * settings.wet;
    const auto dryGain = 1.0f - settings.wet;

    for (size_t channel = 0; channel < output.getNumChannels(); ++channel)
    {
        const auto out = channelOf (output, channel);
        const auto wetIn = channelOf (wet, channel), dryIn = channelOf (dry, channel);

        for (size_t i = 0; i < out.size(); ++i)
            out[i] = wetGain * wetIn[i] + dryGain * dryIn[i];
    }
}

// Faulty samples are skipped because the meters are recursive: a single NaN would stay in them for
// good. No samples give 0.
float peakOf (std::span<const float> samples)
{
    auto peak = 0.0f;

    for (const auto sample : samples)
        if (isSignal (sample))
            peak = std::max (peak, std::abs (sample));

    return peak;
}

struct TailSettings
{
    juce::Reverb::Parameters reverb;
    float gain;
};

// Maps the controls to the reverb's 0 to 1 ranges. Stretch counts from 0.1 to 4, the high cut from
// 1 to 20 kHz and the decay from 0.5 to 30 seconds; values beyond are held at the ends.
TailSettings makeTailSettings (const Settings& s)
{
    const auto stretch = std::clamp ((s.stretch - 0.1f) / 3.9f, 0.0f, 1.0f);
    const auto brightness = std::clamp ((s.hf - 1000.0f) / 19000.0f, 0.0f, 1.0f);
    const auto decay = std::clamp ((s.decay - 0.5f) / 29.5f, 0.0f, 1.0f);

    juce::Reverb::Parameters reverb;
    // Decay weighs most. A decay of 9, density 0.85, stretch 3.01 and delay 0.43 give 0.098 + 0.48
    // + 0.068 + 0.037 + 0.017, about 0.70.
    reverb.roomSize = std::clamp (
        decay * 0.34f + 0.48f + s.density * 0.08f + stretch * 0.05f + s.delay * 0.04f, 0.45f, 0.995f);
    // A higher cutoff means less damping: without shimmer it is 0.82 at 1 kHz and 0.30 at 20 kHz.
    reverb.damping = std::clamp (0.82f - brightness * 0.52f - s.shimmer * 0.12f, 0.12f, 0.88f);
    reverb.wetLevel = s.density * 0.35f + 0.5f;
    // The reverb returns only its own sound, because addTail mixes in the convolved signal itself.
    reverb.dryLevel = 0.0f;
    reverb.width = std::clamp (s.shimmer * 0.14f + 0.86f, 0.75f, 1.0f);
    reverb.freezeMode = s.freeze ? 1.0f : 0.0f;

    return { reverb, std::clamp ((stretch * 0.18f + 0.82f + s.shimmer * 0.1f) * s.tail, 0.0f, 1.15f) };
}
} // namespace

void VimboProcessor::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    const auto rate =
        sampleRate > 0.0 ? std::clamp (sampleRate, lowestSampleRate, highestSampleRate) : defaultSampleRate;
    const auto maxBlockSize = samplesPerBlock > 0 ? samplesPerBlock : defaultBlockSize;

    currentSampleRate = rate;
    // Always two channels, since the wet path is stereo on a mono track too. The block size set
    // here also tells processBlock that the plug-in is prepared.
    processSpec = { rate, (juce::uint32) maxBlockSize, 2 };

    resizeScratchBuffers (maxBlockSize);
    preDelayLine.prepare (processSpec);
    preDelayLine.setMaximumDelayInSamples ((int) (rate * maxPreDelaySeconds));
    tailReverb.prepare (processSpec);
    tailReverb.reset();

    // In this order: a filter allocates when it first meets second-order coefficients.
    updateDampingFilters();
    resetDampingFilters();

    prepareShimmer();
    prepareWetEffects();
    prepareConvolution();
}

void VimboProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const juce::ScopedNoDenormals noDenormals;

    // The VST3 wrapper passes on blocks from hosts that have not activated the plug-in yet.
    const auto isPrepared = processSpec.maximumBlockSize > 0;

    // A host may restore and then bounce without preparing again, sooner than the debounce or with no message
    // loop to run it. An offline block has no deadline, so it can wait for the restored response.
    if (isPrepared && isNonRealtime() && restoredSincePreparation)
        prepareConvolution();

    consumePendingIR();
    // Edits from a selected program have reached the parameters by the time a block runs, so a
    // later restore need not replace them.
    programEditsWaiting = false;

    if (buffer.getNumChannels() != 1 && buffer.getNumChannels() != 2)
    {
        buffer.clear();
        return;
    }

    if (! isPrepared)
        return;

    const Block block (buffer);
    // Must precede the chain, whose stages index the scratch and feedback buffers by the block's
    // length.
    fitToBlockLength (buffer.getNumSamples());

    if (buffer.getNumSamples() > 0)
        runChain (block, readSettings (parameters));

    // Also runs for an empty block, whose peak of 0 lets the meters fall.
    updateMeters (block);
}

void VimboProcessor::runChain (Block block, const Settings& settings)
{
    // Copied before anything else, as the stages up to the convolution overwrite the block.
    const auto dry = firstSamplesOf (dryBuffer, block.getNumSamples()).copyFrom (block);
    const auto wet = firstSamplesOf (wetBuffer, block.getNumSamples());

    // Comes before the delay line and the filters, which would otherwise keep a NaN in their
    // memory.
    removeFaultySamples (block);
    injectShimmer (block, settings);
    applyPreDelay (block, settings);
    applyDamping (block, settings);
    convolve (block, wet);
    addTail (wet, settings);
    // Has to stand before the capture: the shimmer's rings and low-pass rely on finite input.
    recoverFromOverflow (wet);
    captureShimmer (wet, settings);
    applyCompressor (wet, settings);
    applyDrive (wet, settings);
    applyEcho (wet, settings);

    if (settings.haas && block.getNumChannels() == 2)
        applyHaas (wet);

    mix (dry, wet, block, settings);
}

void VimboProcessor::fitToBlockLength (int numSamples)
{
    // The buffers only grow here; a shorter block uses their first samples.
    if (numSamples > dryBuffer.getNumSamples())
        resizeScratchBuffers (numSamples);

    // The shimmer loop is exactly one block long, so feedback from a block of another length is dropped.
    if (shimmerFeedbackLeft.size() != (size_t) numSamples)
        clearShimmerFeedback ((size_t) numSamples);
}

void VimboProcessor::resizeScratchBuffers (int numSamples)
{
    for (auto* scratch : { &dryBuffer, &wetBuffer, &tailBuffer })
        scratch->setSize (2, numSamples, false, false, true);
}

void VimboProcessor::updateDampingFilters()
{
    using Design = juce::dsp::IIR::ArrayCoefficients<float>;

    // The requested values are kept, not the limited ones. Otherwise applyDamping would see a
    // difference on each block whenever a cutoff is limited.
    lastLF = getFloatParam (parameters, ParamID::lf);
    lastHF = getFloatParam (parameters, ParamID::hf);

    // From half the rate upwards the filters are unstable.
    const auto rate = processSpec.sampleRate;
    const auto highestCutoff = (float) (rate * highestCutoffPerRate);
    const auto highPass = Design::makeHighPass (rate, std::min (lastLF, highestCutoff), dampingQ);
    const auto lowPass = Design::makeLowPass (rate, std::min (lastHF, highestCutoff), dampingQ);

    *highPassLeft.coefficients = highPass;
    *highPassRight.coefficients = highPass;
    *lowPassLeft.coefficients = lowPass;
    *lowPassRight.coefficients = lowPass;
}

void VimboProcessor::resetDampingFilters()
{
    for (auto* filter : { &highPassLeft, &highPassRight, &lowPassLeft, &lowPassRight })
        filter->reset();
}

// Delays each channel by whole samples, rounding down: 39 ms at 44.1 kHz is 1719.9 samples and
// becomes 1719.
void VimboProcessor::applyPreDelay (Block input, const Settings& settings)
{
    // Whole samples only: interpolation would dull the sound at some settings and not at others.
    preDelayLine.setDelay (std::trunc ((float) processSpec.sampleRate * (settings.predelay * 0.001f)));

    for (size_t channel = 0; channel < input.getNumChannels(); ++channel)
    {
        for (auto& sample : channelOf (input, channel))
        {
            // Pushed before it is popped, so that a delay of 0 returns the same sample.
            preDelayLine.pushSample ((int) channel, sample);
            sample = preDelayLine.popSample ((int) channel);
        }
    }
}

void VimboProcessor::applyDamping (Block input, const Settings& settings)
{
    // New coefficients are worked out only when a cutoff has moved. The filters' memory is kept,
    // so the sound runs on.
    if (! juce::approximatelyEqual (settings.lf, lastLF) || ! juce::approximatelyEqual (settings.hf, lastHF))
        updateDampingFilters();

    for (size_t channel = 0; channel < input.getNumChannels(); ++channel)
    {
        auto& highPass = channel == 0 ? highPassLeft : highPassRight;
        auto& lowPass = channel == 0 ? lowPassLeft : lowPassRight;

        for (auto& sample : channelOf (input, channel))
            sample = lowPass.processSample (highPass.processSample (sample));
    }
}

void VimboProcessor::convolve (Block input, Block wet)
{
    // The wet path is stereo even on a mono track.
    wet.getSingleChannelBlock (0).copyFrom (input.getSingleChannelBlock (0));
    // The last input channel: the right one in stereo, and the only one in mono, which then feeds
    // both sides.
    wet.getSingleChannelBlock (1).copyFrom (input.getSingleChannelBlock (input.getNumChannels() - 1));

    // The convolution alone would overrun its buffers on a block longer than the host promised.
    const size_t sliceLength = processSpec.maximumBlockSize;

    // With 512 samples promised, a block of 1200 is processed as 512, 512 and 176. A slice length
    // of 0 would never end the loop, but processBlock returns before this if unprepared.
    for (size_t start = 0; start < wet.getNumSamples(); start += sliceLength)
    {
        auto slice = wet.getSubBlock (start, std::min (sliceLength, wet.getNumSamples() - start));
        convolution.process (juce::dsp::ProcessContextReplacing<float> (slice));
    }
}

void VimboProcessor::addTail (Block wet, const Settings& settings)
{
    const auto tailSettings = makeTailSettings (settings);
    // The tail is fed by the convolved signal, copied at full level before the wet block is scaled
    // below.
    auto tail = firstSamplesOf (tailBuffer, wet.getNumSamples()).copyFrom (wet);

    tailReverb.setParameters (tailSettings.reverb);
    tailReverb.process (juce::dsp::ProcessContextReplacing<float> (tail));

    wet.multiplyBy (convolutionLevel).addProductOf (tail, tailSettings.gain);
}

void VimboProcessor::recoverFromOverflow (Block wet)
{
    if (std::ranges::all_of (channelOf (wet, 0), isSignal)
        && std::ranges::all_of (channelOf (wet, 1), isSignal))
        return;

    // These feed back, or remember for up to a minute, so they would never clear themselves in time.
    resetDampingFilters();
    convolution.reset();
    tailReverb.reset();
    // The whole block falls silent, and the shimmer then captures silence instead of the fault.
    wet.clear();
}

void VimboProcessor::updateMeters (Block output)
{
    // Moves 15% of the way to the new peak per block: from 0, a steady peak of 1 gives 0.15, then
    // 0.2775. A mono block drives both meters.
    meterLeft = meterLeft * 0.85f + peakOf (channelOf (output, 0)) * 0.15f;
    meterRight = meterRight * 0.85f + peakOf (channelOf (output, output.getNumChannels() - 1)) * 0.15f;
}

} // namespace vimbo
