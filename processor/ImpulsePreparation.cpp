#include "ImpulsePreparation.h"

#include "SampleMath.h"
#include "VimboProcessor.h"

namespace vimbo
{
namespace
{
constexpr juce::uint32 quietTimeMs = 150;
constexpr int pollIntervalMs = 30;

void handOver (PreparedIR&& response, juce::dsp::Convolution& convolution)
{
    using Convolution = juce::dsp::Convolution;

    // Untrimmed: the silence at the start of a reversed response is part of its sound.
    convolution.loadImpulseResponse (
        std::move (response.buffer), response.sampleRate, Convolution::Stereo::yes, Convolution::Trim::no,
        response.normalise ? Convolution::Normalise::yes : Convolution::Normalise::no);
}

/** Returns with the response active and no crossfade running, so a render has its reverb from the start.

    Calling prepare after the hand-over would do that too, but it builds the engine twice and on this
    thread, which for the longest responses leaves an instance with nearly twice the memory.
*/
void prepareWithResponse (juce::dsp::Convolution& convolution,
                          const juce::dsp::ProcessSpec& processSpec,
                          PreparedIR&& response)
{
    constexpr int patienceMs = 5000;

    // A short stand-in keeps prepare from rebuilding the old response. Its length tells the two apart.
    const auto length = response.buffer.getNumSamples();
    juce::AudioBuffer<float> silence (2, length == 1 ? 2 : 1);
    silence.clear();
    handOver ({ silence, processSpec.sampleRate, false }, convolution);
    convolution.prepare (processSpec);

    handOver (std::move (response), convolution);

    // The convolution looks for a finished engine only when it processes.
    auto block = Block (silence).getSubBlock (0, 1);

    for (int waitedMs = 0; waitedMs < patienceMs && convolution.getCurrentIRSize() != length; ++waitedMs)
    {
        juce::Thread::sleep (1);
        convolution.process (juce::dsp::ProcessContextReplacing<float> (block));
    }

    if (convolution.getCurrentIRSize() == length)
        convolution.reset();
    else
        convolution.prepare (processSpec);
}
} // namespace

bool hasBeenQuiet (juce::uint32 lastChangeMs, juce::uint32 nowMs)
{
    return nowMs - lastChangeMs >= quietTimeMs;
}

juce::AudioBuffer<float> resampleResponse (
    const juce::AudioBuffer<float>& source, double sourceRate, double hostRate, float stretch, bool reverse)
{
    const auto last = source.getNumSamples() - 1;
    jassert (last >= 0);

    const auto ratio = hostRate / sourceRate * (double) stretch;
    const auto length = juce::jlimit (1, (int) (hostRate * maxResponseSeconds),
                                      juce::roundToInt (source.getNumSamples() * ratio));

    juce::AudioBuffer<float> result (source.getNumChannels(), length);

    for (int channel = 0; channel < source.getNumChannels(); ++channel)
    {
        const auto* in = source.getReadPointer (channel);
        auto* out = result.getWritePointer (channel);

        for (int i = 0; i < length; ++i)
        {
            const auto position = std::min ((float) (i / ratio), (float) last);

            // Beyond 2^24 the float nearest to the last index can lie past it.
            const auto index = std::min ((int) position, last);
            const auto fraction = position - (float) index;

            out[i] = (1.0f - fraction) * finiteOrZero (in[index])
                   + fraction * finiteOrZero (in[std::min (index + 1, last)]);
        }

        if (reverse)
            std::reverse (out, out + length);
    }

    return result;
}

void VimboProcessor::markIRChanged()
{
    // The stamp goes first, so a tick that sees the flag never pairs it with an older change.
    lastIRChangeMs = juce::Time::getMillisecondCounter();
    irDirty = true;
    triggerAsyncUpdate();
}

void VimboProcessor::handleAsyncUpdate()
{
    startTimer (pollIntervalMs);
}

void VimboProcessor::timerCallback()
{
    // Taken before the flag is read: a change that prepareConvolution is picking up on another thread must
    // not be prepared twice, or the second hand-over would cut off the first sounds of the render.
    const juce::ScopedLock lock (irLock);

    if (irDirty)
    {
        // Read before the clock, or a change in between would look 49 days old.
        const auto lastChangeMs = lastIRChangeMs.load();

        if (hasBeenQuiet (lastChangeMs, juce::Time::getMillisecondCounter()))
            prepareIR();
    }

    if (! irDirty)
        stopTimer();
}

void VimboProcessor::prepareIR()
{
    const juce::ScopedLock lock (irLock);

    // Cleared before anything is read, so a change that comes too late for this pass keeps its mark.
    irDirty = false;

    if (! irLoaded)
        return;

    auto prepared = std::make_unique<PreparedIR>();
    prepared->sampleRate = currentSampleRate;
    prepared->buffer = resampleResponse (irBuffer, irSampleRate, prepared->sampleRate,
                                         getFloatParam (parameters, ParamID::stretch),
                                         getBoolParam (parameters, ParamID::direction));
    prepared->normalise = getBoolParam (parameters, ParamID::normalize);

    const std::unique_ptr<PreparedIR> superseded (pendingIR.exchange (prepared.release()));
}

void VimboProcessor::consumePendingIR()
{
    if (const std::unique_ptr<PreparedIR> prepared { pendingIR.exchange (nullptr) })
        handOver (std::move (*prepared), convolution);
}

void VimboProcessor::prepareConvolution()
{
    std::unique_ptr<PreparedIR> prepared;

    {
        // Held across the check and the load, or the default could replace a response just restored.
        const juce::ScopedLock lock (irLock);

        // Cleared before anything is read, so a restore that comes too late for this pass keeps its flag.
        restoredSincePreparation = false;

        if (! irLoaded)
            loadBuiltInIR (0);

        prepareIR();
        prepared.reset (pendingIR.exchange (nullptr));
    }

    prepareWithResponse (convolution, processSpec, std::move (*prepared));
}

} // namespace vimbo
