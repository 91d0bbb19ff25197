/*
 * Obtains impulse responses from embedded recordings, audio files or synthesis and makes them the
 * processor's current one. The loaders build a complete RawIR first and pass it to publishIR,
 * which swaps it in under irLock and then calls markIRChanged to have it prepared. A load that
 * yields nothing leaves the current response in place.
 */
#include "ImpulseLibrary.h"

#include "AudioFileScreening.h"
#include "SampleMath.h"
#include "VimboProcessor.h"

#include <BinaryData.h>

#include <span>

namespace vimbo
{
namespace
{
// The time limit alone would let a header with an absurd rate claim billions of frames.
constexpr auto maxResponseFrames = (juce::int64) (maxResponseSeconds * 768000.0);

std::optional<RawIR> decode (juce::AudioFormatReader& reader)
{
    if (! isAcceptableResponse (reader.numChannels, reader.lengthInSamples, reader.sampleRate))
        return std::nullopt;

    // The casts to int rely on the check above, which caps the length at 46,080,000 frames.
    juce::AudioBuffer<float> buffer ((int) reader.numChannels, (int) reader.lengthInSamples);

    if (! reader.read (&buffer, 0, buffer.getNumSamples(), 0, true, true))
        return std::nullopt;

    return RawIR { std::move (buffer), reader.sampleRate };
}

std::span<const char> embeddedFile (int index)
{
    switch (index)
    {
        case 8:
            return { BinaryData::dark_shimmer_wav, BinaryData::dark_shimmer_wavSize };
        case 9:
            return { BinaryData::big_tube_wav, BinaryData::big_tube_wavSize };
        case 10:
            return { BinaryData::everlasting_wav, BinaryData::everlasting_wavSize };
        default:
            // An empty span sends loadBuiltInIR on to synthesis.
            return {};
    }
}

std::optional<RawIR> readEmbeddedResponse (int index)
{
    const auto file = embeddedFile (index);

    if (file.empty())
        return std::nullopt;

    // The stream reads the embedded bytes in place, without a copy. The reader owns the stream,
    // and true has it deleted even if no reader can be made.
    const std::unique_ptr<juce::AudioFormatReader> reader (juce::WavAudioFormat().createReaderFor (
        new juce::MemoryInputStream (file.data(), file.size(), false), true));

    return reader != nullptr ? decode (*reader) : std::nullopt;
}

float nextBipolar (juce::Random& random)
{
    return 2.0f * random.nextFloat() - 1.0f;
}

void addEarlyReflections (std::span<float> channel, float density, float sampleRate, juce::Random& random)
{
    // Density sets both the number of reflections and their spread: 0.5 gives 20 of them within
    // 0.04 s, or 1920 samples at 48 kHz. They weaken in the order they are drawn, not by their
    // position in time.
    for (int i = 0; i < (int) (density * 40.0f); ++i)
    {
        const auto position = (size_t) (random.nextFloat() * 0.08f * density * sampleRate);

        if (position < channel.size())
            channel[position] += std::pow (0.85f, (float) i) * (nextBipolar (random) * 0.6f);
    }
}

void addDecayingNoise (std::span<float> channel, float level, float decaySamples, juce::Random& random)
{
    // The natural logarithm of 0.001, so the gain has fallen to a thousandth when i reaches
    // decaySamples.
    constexpr auto logOfMinus60dB = -6.908f;

    for (size_t i = 0; i < channel.size(); ++i)
        channel[i] += std::exp ((float) i * logOfMinus60dB / decaySamples) * nextBipolar (random) * level;
}

void darken (std::span<float> channel, float darkness)
{
    if (darkness <= 0.3f)
        return;

    // Starts at zero for each channel, so nothing of the left runs into the right.
    auto state = 0.0f;

    for (auto& sample : channel)
        sample = onePoleStep (sample, state, 1.0f - darkness * 0.7f);
}
} // namespace

bool isAcceptableResponse (juce::int64 numChannels, juce::int64 numFrames, double sampleRate)
{
    // With at least one frame required, the last comparison also turns away a rate of zero or
    // less. At 44.1 kHz it allows 2,646,000 frames.
    return (numChannels == 1 || numChannels == 2) && numFrames >= 1 && numFrames <= maxResponseFrames
        && std::isfinite (sampleRate) && (double) numFrames <= sampleRate * maxResponseSeconds;
}

std::optional<RawIR> readResponseFile (const juce::File& file)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();

    for (auto* format : formats)
    {
        // Opened anew for each format, because createReaderFor takes the stream over and deletes
        // it on failure.
        auto stream = format->canHandleFile (file) ? openWithoutMetadata (file) : nullptr;

        if (stream == nullptr)
            continue;

        if (const std::unique_ptr<juce::AudioFormatReader> reader {
                format->createReaderFor (stream.release(), true) })
        {
            // By the reader and not by the extension, because a WAV file can hold Ogg Vorbis too.
            const auto isOgg = reader->getFormatName() == juce::OggVorbisAudioFormat().getFormatName();
            // The first reader that opens the file settles the result; if decoding fails, no other
            // format is tried.
            return isOgg && ! isDecodableOgg (file) ? std::nullopt : decode (*reader);
        }
    }

    return std::nullopt;
}

juce::AudioBuffer<float>
synthesiseRoom (float decaySeconds, float density, float darkness, double sampleRate, juce::Random& random)
{
    const auto decaySamples = (float) sampleRate * decaySeconds;
    // A fifth longer than the decay, so the noise ends near -72 dB: 8 s at 48 kHz makes 460,800
    // samples. At least one sample is kept because resampleResponse needs a non-empty buffer.
    const auto length = std::max (1, (int) (decaySamples * 1.2f));

    juce::AudioBuffer<float> buffer (2, length);
    // The helpers add to what is there, and a new AudioBuffer is not zeroed.
    buffer.clear();
    const std::span left (buffer.getWritePointer (0), (size_t) length);
    const std::span right (buffer.getWritePointer (1), (size_t) length);

    // Both sides draw on the same generator in turn, so their noise differs and the result is
    // stereo.
    for (const auto channel : { left, right })
    {
        addEarlyReflections (channel, density, (float) sampleRate, random);
        addDecayingNoise (channel, 0.6f, decaySamples, random);
        darken (channel, darkness);
    }

    // After the darkening, so that one side keeps a trace of air.
    addDecayingNoise (right, 0.04f, decaySamples, random);
    return buffer;
}

juce::AudioBuffer<float>
VimboProcessor::synthesiseIR (float decaySeconds, float density, float darkness, double sampleRate)
{
    // A generator of its own lets the synthesis run outside the lock, beside another thread's.
    juce::Random noise (
        [this]
        {
            // prepareConvolution already holds this lock when it comes here through loadBuiltInIR.
            // That works because juce::CriticalSection is re-entrant.
            const juce::ScopedLock lock (irLock);
            return random.nextInt64();
        }());

    return synthesiseRoom (decaySeconds, density, darkness, sampleRate, noise);
}

void VimboProcessor::loadBuiltInIR (int index)
{
    const auto* preset = findPreset (index);

    if (preset == nullptr)
        return;

    auto response = readEmbeddedResponse (index);

    if (! response)
    {
        // Read once, so the synthesis and the rate stored with it agree even if the host changes
        // it meanwhile.
        const auto rate = currentSampleRate.load();
        response =
            RawIR { synthesiseIR (preset->genDecaySeconds, preset->genDensity, preset->genDarkness, rate),
                    rate };
    }

    publishIR (std::move (*response), index, preset->displayName);
}

void VimboProcessor::loadCustomIR (const juce::File& file)
{
    if (auto response = readResponseFile (file))
        publishIR (std::move (*response), customIRIndex, file.getFileNameWithoutExtension().toUpperCase());
}

int VimboProcessor::getCurrentIRIndex() const
{
    // The index and the name are fetched by separate calls, so a new response may be published
    // between the two.
    const juce::ScopedLock lock (irLock);
    return currentIRIndex;
}

juce::String VimboProcessor::getCurrentIRName() const
{
    const juce::ScopedLock lock (irLock);
    return currentIRName;
}

void VimboProcessor::publishIR (RawIR response, int index, const juce::String& name)
{
    {
        // One lock for all the fields, so prepareIR cannot pair a new buffer with the old rate.
        const juce::ScopedLock lock (irLock);
        irBuffer = std::move (response.buffer);
        irSampleRate = response.sampleRate;
        currentIRIndex = index;
        currentIRName = name;
        irLoaded = true;
    }

    // Only after the swap. Marked earlier, a pass could clear the flag, prepare the old response
    // and leave the new one waiting for another change.
    markIRChanged();
}

} // namespace vimbo
