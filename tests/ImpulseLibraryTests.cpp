/*
 * Checks where responses come from: synthesised rooms, embedded recordings and the user's own
 * files. Synthesis is random, so it is judged by statistics such as level, decay and correlation.
 * The file tests write healthy and malformed audio to a scratch folder, load it and expect either
 * the new response under the file's name or the previous one untouched. Small helpers assemble WAV
 * files chunk by chunk, so that a header can claim something its contents don't bear out.
 */
#include "support/Processors.h"
#include "tools/AudioFiles.h"

#if VIMBO_SYSTEM_CODECS
#include <ogg/ogg.h>
#endif

namespace vimbo::test
{
namespace
{
/** The normalised correlation of channel 0 with a channel that is read `lag` samples later. */
double correlation (const Buffer& buffer, int otherChannel, int lag)
{
    const auto a = samplesOf (buffer), b = samplesOf (buffer, otherChannel);
    const auto energy = [] (const auto& x)
    { return std::inner_product (x.begin(), x.end(), x.begin(), 0.0); };
    // The shifted channel is the shorter range and sets the length, so the lag must lie between 0
    // and the number of samples. A silent channel would divide by zero.
    return std::inner_product (b.begin() + lag, b.end(), a.begin(), 0.0)
         / std::sqrt (energy (a) * energy (b));
}

TEST (Synthesis, FallsSixtyDecibelsInItsDecayTimeAndDarkensOnlyAboveTheThreshold)
{
    juce::Random random (1);
    const auto bright = synthesiseRoom (2.0f, 0.0f, 0.3f, rate, random);
    const auto dark = synthesiseRoom (2.0f, 0.0f, 0.9f, rate, random);

    // Noise spread evenly between -0.6 and 0.6 has an RMS of 0.6 / sqrt (3), about 0.346.
    EXPECT_NEAR (bright.getRMSLevel (0, 0, 500), 0.6 / std::sqrt (3.0), 0.025);
    // Sixty decibels is a factor of 0.001. Both windows are equally long, so the decay inside them
    // cancels out of the ratio.
    EXPECT_NEAR (bright.getRMSLevel (0, 2 * rate, 4800) / bright.getRMSLevel (0, 0, 4800), 0.001, 0.00005);
    EXPECT_NEAR (correlation (bright, 1, 0), 0.0, 0.04);

    // Through a one-pole low-pass, neighbouring samples of white noise correlate by the pole.
    EXPECT_NEAR (correlation (bright, 0, 1), 0.0, 0.04);
    EXPECT_NEAR (correlation (dark, 0, 1), 0.63, 0.03);
}

TEST (Synthesis, ReflectionsLandEarlyAndOnlyTheyExceedTheNoise)
{
    auto numAboveNoise = 0;

    for (int seed = 0; seed < 20; ++seed)
    {
        juce::Random random (seed);
        const auto samples = samplesOf (synthesiseRoom (0.5f, 0.5f, 0.0f, rate, random));

        for (size_t i = 0; i < samples.size(); ++i)
        {
            // The noise's own envelope: 6.908 is ln (1000) and 24000 samples are the 0.5 s decay,
            // so the bound falls from 0.6 to 0.0006 over that time. The extra 0.0001 absorbs
            // rounding.
            if (std::abs (samples[i]) > 0.6001 * std::exp (-6.908 * (double) i / 24000.0))
            {
                ++numAboveNoise;
                // 1920 samples are 40 ms at the rate used here.
                EXPECT_LT (i, 1920u);
            }
        }
    }

    // More than one reflection per seed on average, which also proves that the check inside the
    // loop was reached.
    EXPECT_GT (numAboveNoise, 20);
}

TEST (BuiltInResponses, AreSynthesisedAfreshAtTheHostRate)
{
    VimboProcessor processor;
    processor.prepareToPlay (44100.0, blockSize);
    const auto first = processor.irBuffer;
    // 0.336 s at 44100 Hz, rounded down.
    EXPECT_EQ (first.getNumSamples(), 14817);

    processor.loadBuiltInIR (0);
    // The difference of two independent noises of equal energy has twice that energy, which is 3
    // dB. A repeated response would give a far lower figure.
    EXPECT_NEAR (errorDb (processor.irBuffer, first), 3.0, 1.0);

    processor.loadBuiltInIR (7);
    EXPECT_EQ (processor.irBuffer.getNumSamples(), 317520);
    // Loading a response leaves the current program alone.
    EXPECT_EQ (processor.getCurrentProgram(), 0);
}

TEST (BuiltInResponses, TheEmbeddedOnesAreCleanStereoAtTheirOwnRate)
{
    VimboProcessor processor;
    processor.prepareToPlay (96000.0, blockSize);

    for (const auto& [index, numFrames] : { std::pair { 8, 275625 }, { 9, 308700 }, { 10, 351835 } })
    {
        SCOPED_TRACE (index);
        processor.loadBuiltInIR (index);
        const auto& response = processor.irBuffer;
        const auto left = samplesOf (response);

        ASSERT_EQ (response.getNumSamples(), numFrames);
        ASSERT_EQ (response.getNumChannels(), 2);
        // The host runs at 96000 Hz, but these keep the rate they were recorded at.
        EXPECT_DOUBLE_EQ (processor.irSampleRate, 44100.0);
        EXPECT_NEAR (response.getMagnitude (0, numFrames), 0.9, 0.05);
        // The last 10 ms have to be practically silent, so that the response doesn't end in a
        // click.
        EXPECT_LT (response.getMagnitude (numFrames - 441, 441), 1.0e-5f);
        EXPECT_NEAR (std::reduce (left.begin(), left.end(), 0.0) / numFrames, 0.0, 1.0e-6);
        EXPECT_NEAR (correlation (response, 1, 0), 0.0, 0.2);
    }
}

struct CustomResponses : testing::Test
{
    void expectRefused (const juce::File& file)
    {
        // Gives the refusal a known state to preserve, whatever an earlier call has loaded.
        processor.loadBuiltInIR (2);
        processor.loadCustomIR (file);
        EXPECT_EQ (processor.currentIRName, "SPRING") << file.getFileName();
        EXPECT_EQ (processor.currentIRIndex, 2);
    }

    VimboProcessor processor;
    ScratchFolder folder;
};

TEST_F (CustomResponses, LoadFromEveryFormatUnderTheirOwnName)
{
    for (const auto numChannels : { 1, 2 })
    {
        tools::Audio audio { silence (numChannels, 9001), 32000.0 };

        for (int channel = 0; channel < numChannels; ++channel)
            for (int i = 0; i < 9001; ++i)
                audio.samples.setSample (channel, i, 0.5f * std::sin (0.02f * (float) (i * (channel + 1))));

        const std::tuple<const char*, juce::MemoryBlock, double> files[] {
            { "Hall a.v2.wav", tools::encode (audio, juce::WavAudioFormat(), 24), -120.0 },
            { "Hall a.v2.AIFF", tools::encode (audio, juce::AiffAudioFormat(), 16), -80.0 },
            { "Hall a.v2.flac", tools::encode (audio, juce::FlacAudioFormat(), 24), -120.0 },
            { "Hall a.v2.ogg", tools::encode (audio, juce::OggVorbisAudioFormat(), 32), -15.0 },
        };

        for (const auto& [name, data, toleranceDb] : files)
        {
            SCOPED_TRACE (name);
            // All the files lead to the same name, so the name has to be reset or a failed load
            // would go unnoticed.
            processor.loadBuiltInIR (0);
            processor.loadCustomIR (folder.write (name, data));

            EXPECT_EQ (processor.currentIRIndex, -1);
            // Only the last extension is dropped, and the rest is put in capitals.
            EXPECT_EQ (processor.currentIRName, "HALL A.V2");
            EXPECT_DOUBLE_EQ (processor.irSampleRate, 32000.0);
            // The tolerance follows the format: tight for 24 bits, looser for 16 and very loose
            // for lossy Vorbis.
            EXPECT_LT (errorDb (processor.irBuffer, audio.samples), toleranceDb);
        }
    }
}

TEST_F (CustomResponses, OutsideTheLimitsChangeNothing)
{
    // 60000 frames at 1000 Hz are exactly 60 s, the longest that is accepted. The low rate keeps
    // the file small.
    const auto longest = folder.writeWav ("sixty seconds.wav", noise (1, 60000), 1000.0);
    processor.loadCustomIR (longest);
    EXPECT_EQ (processor.irBuffer.getNumSamples(), 60000);

    expectRefused (folder.writeWav ("a frame too long.wav", noise (1, 60001), 1000.0));
    expectRefused (folder.writeWav ("three channels.wav", noise (3, 100), rate));
    expectRefused (folder.writeWav ("empty.wav", noise (1, 0), rate));
    // The contents are a valid WAV file, so it is the extension alone that gets this one refused.
    expectRefused (folder.writeWav ("unclaimed extension.txt", noise (1, 100), rate));
    expectRefused (folder.write ("text.wav", { "This is not audio.", 18 }));
    expectRefused (longest.getSiblingFile ("missing.wav"));
}

std::string littleEndian (juce::uint64 value, size_t numBytes)
{
    // Copies the value's lowest bytes straight from memory, which gives this order on a
    // little-endian machine. At most 8 bytes can be asked for.
    return { reinterpret_cast<const char*> (&value), numBytes };
}

std::string
chunk (const std::string& id, const std::string& body, std::optional<juce::uint32> claimedSize = {})
{
    // A claimed size replaces the true one in the header without changing the body. No padding is
    // added, so a caller with an odd body has to append the zero byte itself.
    return id + littleEndian (claimedSize.value_or (body.size()), 4) + body;
}

std::string monoFormat (juce::uint32 sampleRate, juce::uint32 bits)
{
    // Uncompressed PCM in one channel. The fields are format, channels, frame rate, bytes per
    // second, bytes per frame and bits per sample.
    return chunk ("fmt ", littleEndian (1, 2) + littleEndian (1, 2) + littleEndian (sampleRate, 4)
                              + littleEndian (sampleRate * bits / 8, 4) + littleEndian (bits / 8, 2)
                              + littleEndian (bits, 2));
}

juce::MemoryBlock wavOf (const std::string& chunks)
{
    const auto bytes = chunk ("RIFF", "WAVE" + chunks);
    return { bytes.data(), bytes.size() };
}

TEST_F (CustomResponses, WithAHeaderThatTheReaderCannotFollowAreRefused)
{
    const auto samples = chunk ("data", "12345678");

    // At one byte per frame and this rate, the 46080001 claimed frames last only 0.023 s, so a
    // limit on duration alone would let them through.
    expectRefused (folder.write ("absurd rate.wav",
                                 wavOf (monoFormat (2000000000, 8) + chunk ("data", "1234", 46080001))));
    expectRefused (folder.write ("twelve bits.wav", wavOf (monoFormat (8000, 12) + samples)));

    // The format after the samples, and with frames of no size.
    const char aiff[] = "FORM\0\0\0\x32"
                        "AIFFSSND\0\0\0\x0c\0\0\0\0\0\0\0\0"
                        "1234"
                        "COMM\0\0\0\x12\0\1\0\0\0\2\0\0\x40\x0b\xfa\0\0\0\0\0\0\0";
    // The size leaves out the terminator. The literal is split where an escape would swallow the
    // next characters, as \x32 would the A of AIFF.
    expectRefused (folder.write ("no bits.aiff", { aiff, sizeof (aiff) - 1 }));

    // Ogg allows whole streams to be strung together, so the channel count can change in the
    // middle of a file.
    auto chained = tools::encode ({ noise (2, 5000), rate }, juce::OggVorbisAudioFormat(), 32);
    const auto second = tools::encode ({ noise (1, 5000), rate }, juce::OggVorbisAudioFormat(), 32);
    chained.append (second.getData(), second.getSize());
    expectRefused (folder.write ("stereo then mono.ogg", chained));
}

#if VIMBO_SYSTEM_CODECS
TEST_F (CustomResponses, WithABrokenVorbisCodebookAreRefused)
{
    auto file = tools::encode ({ noise (2, 20000), rate }, juce::OggVorbisAudioFormat(), 32);
    const std::string_view text (file.begin(), file.getSize());
    auto* bytes = static_cast<unsigned char*> (file.getData());

    // One code length of the first codebook, on a page that still passes its checksum.
    const auto codebook = text.find ("BCV");
    // The sync pattern, the dimensions and the entry count take the codebook's first 8 bytes. Its
    // flags and code lengths start here.
    bytes[codebook + 8] ^= 0x10;

    const auto start = text.rfind ("OggS", codebook), end = text.find ("OggS", codebook);
    // An Ogg page header has 27 fixed bytes, the last of which counts the entries of the segment
    // table that follows.
    const long headerBytes = 27 + bytes[start + 26];
    ogg_page page { bytes + start, headerBytes, bytes + start + headerBytes,
                    (long) (end - start) - headerBytes };
    // With a stale checksum the page would be dropped before the codebook was ever parsed.
    ogg_page_checksum_set (&page);

    expectRefused (folder.write ("broken codebook.ogg", file));
}
#endif

TEST_F (CustomResponses, LoadWhateverTheirMetadataClaims)
{
    const auto format = monoFormat (8000, 16);
    // Stored as the 16-bit samples 0x4000 and 0xc000, which are 16384 and -16384, or 0.5 and -0.5
    // of full scale.
    const auto samples = littleEndian (0xc0004000, 4);
    const auto audio = format + chunk ("data", samples);
    // Claims almost 2 GiB but holds 4 bytes.
    const auto endlessList = chunk ("LIST", "adtl", 0x7ffffff0);
    // In RF64 a 32-bit size of 0xffffffff refers the reader to the ds64 chunk, which gives the
    // data's true size of 4 bytes here.
    const auto rf64 = chunk (
        "RF64", "WAVE" + chunk ("ds64", littleEndian (1000, 8) + littleEndian (4, 8) + std::string (12, '\0'))
                    + format + chunk ("data", samples, 0xffffffff) + endlessList);

    const juce::MemoryBlock files[] {
        // Three bytes make an odd chunk, so the zero byte is the padding that RIFF requires before
        // the next one.
        wavOf (chunk ("odd ", "123") + '\0' + audio),
        wavOf (audio + endlessList),
        wavOf (audio + chunk ("bext", "", 0xfffffff0)),
        wavOf (chunk ("iXML", juce::String::repeatedString ("<a>", 200000).toStdString()) + audio),
        { rf64.data(), rf64.size() },
    };

    for (const auto& file : files)
    {
        processor.loadBuiltInIR (0);
        processor.loadCustomIR (folder.write ("tagged.wav", file));
        // Prints the position of the failing file in the array.
        ASSERT_EQ (processor.currentIRName, "TAGGED") << &file - files;
        EXPECT_EQ (samplesOf (processor.irBuffer), (std::vector { 0.5f, -0.5f }));
    }
}
} // namespace
} // namespace vimbo::test
