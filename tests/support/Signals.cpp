/*
 * Makes test signals, plays them through a processor and measures the result. render links the two
 * ends: it takes a whole signal, feeds it in blocks and returns as many samples, which isFinite
 * and errorDb can then judge.
 */
#include "Signals.h"

namespace vimbo::test
{

Buffer silence (int numChannels, int numSamples)
{
    Buffer buffer (numChannels, numSamples);
    // JUCE does not zero a new buffer of its own accord.
    buffer.clear();
    return buffer;
}

Buffer impulse (int numChannels, int numSamples, float height)
{
    auto buffer = silence (numChannels, numSamples);

    for (int channel = 0; channel < numChannels; ++channel)
        buffer.setSample (channel, 0, height);

    return buffer;
}

Buffer noise (int numChannels, int numSamples, float level, int seed)
{
    // The same seed gives the same samples in every run. The channels draw from one sequence in
    // turn, so they differ from each other.
    juce::Random random (seed);
    Buffer buffer (numChannels, numSamples);

    for (int channel = 0; channel < numChannels; ++channel)
        std::generate_n (buffer.getWritePointer (channel), numSamples,
                         [&] { return level * (2.0f * random.nextFloat() - 1.0f); });

    return buffer;
}

Buffer monoBuffer (const std::vector<float>& samples)
{
    Buffer buffer (1, (int) samples.size());
    std::ranges::copy (samples, buffer.getWritePointer (0));
    return buffer;
}

std::vector<float> samplesOf (const Buffer& buffer, int channel)
{
    const auto* first = buffer.getReadPointer (channel);
    return { first, first + buffer.getNumSamples() };
}

Buffer render (juce::AudioProcessor& processor, const Buffer& input, int blockSize)
{
    auto output = input;
    juce::MidiBuffer midi;

    for (int start = 0; start < output.getNumSamples(); start += blockSize)
    {
        // Refers to output's own memory, so the processor writes straight into the result. The
        // last block takes what is left: 12000 samples in blocks of 5000 end with 2000.
        Buffer block (output.getArrayOfWritePointers(), output.getNumChannels(), start,
                      std::min (blockSize, output.getNumSamples() - start));
        processor.processBlock (block, midi);
    }

    return output;
}

bool isFinite (const Buffer& buffer)
{
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        if (! std::ranges::all_of (samplesOf (buffer, channel), [] (float x) { return std::isfinite (x); }))
            return false;

    return true;
}

double errorDb (const Buffer& actual, const Buffer& expected)
{
    // Infinity makes a buffer of the wrong shape fail any upper limit.
    if (actual.getNumChannels() != expected.getNumChannels()
        || actual.getNumSamples() != expected.getNumSamples())
        return std::numeric_limits<double>::infinity();

    auto error = 0.0, energy = 0.0;

    for (int channel = 0; channel < expected.getNumChannels(); ++channel)
    {
        for (int i = 0; i < expected.getNumSamples(); ++i)
        {
            const auto wanted = (double) expected.getSample (channel, i);
            error += juce::square ((double) actual.getSample (channel, i) - wanted);
            energy += juce::square (wanted);
        }
    }

    // -90 dB means an error energy of a billionth of the expected one. Equal buffers give minus
    // infinity, and expected must not be silent, since its energy is the divisor.
    return 10.0 * std::log10 (error / energy);
}

bool waitUntil (const std::function<bool()>& condition)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (60);

    while (! condition())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;

        // Delivers messages between checks, so a condition may depend on work posted to the
        // message thread.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (2);
    }

    return true;
}

} // namespace vimbo::test
