#include "support/Processors.h"
#include "tools/AudioFiles.h"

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
    return std::inner_product (b.begin() + lag, b.end(), a.begin(), 0.0)
         / std::sqrt (energy (a) * energy (b));
}

TEST (Synthesis, FallsSixtyDecibelsInItsDecayTimeAndDarkensOnlyAboveTheThreshold)
{
    juce::Random random (1);
    const auto bright = synthesiseRoom (2.0f, 0.0f, 0.3f, rate, random);
    const auto dark = synthesiseRoom (2.0f, 0.0f, 0.9f, rate, random);

    EXPECT_NEAR (bright.getRMSLevel (0, 0, 500), 0.6 / std::sqrt (3.0), 0.025);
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
            if (std::abs (samples[i]) > 0.6001 * std::exp (-6.908 * (double) i / 24000.0))
            {
                ++numAboveNoise;
                EXPECT_LT (i, 1920u);
            }
        }
    }

    EXPECT_GT (numAboveNoise, 20);
}

TEST (BuiltInResponses, AreSynthesisedAfreshAtTheHostRate)
{
    VimboProcessor processor;
    processor.prepareToPlay (44100.0, blockSize);
    const auto first = processor.irBuffer;
    EXPECT_EQ (first.getNumSamples(), 14817);

    processor.loadBuiltInIR (0);
    EXPECT_NEAR (errorDb (processor.irBuffer, first), 3.0, 1.0);

    processor.loadBuiltInIR (7);
    EXPECT_EQ (processor.irBuffer.getNumSamples(), 317520);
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
        EXPECT_DOUBLE_EQ (processor.irSampleRate, 44100.0);
        EXPECT_NEAR (response.getMagnitude (0, numFrames), 0.9, 0.05);
        EXPECT_LT (response.getMagnitude (numFrames - 441, 441), 1.0e-5f);
        EXPECT_NEAR (std::reduce (left.begin(), left.end(), 0.0) / numFrames, 0.0, 1.0e-6);
        EXPECT_NEAR (correlation (response, 1, 0), 0.0, 0.2);
    }
}

struct CustomResponses : testing::Test
{
    void expectRefused (const juce::File& file)
    {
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
            processor.loadBuiltInIR (0);
            processor.loadCustomIR (folder.write (name, data));

            EXPECT_EQ (processor.currentIRIndex, -1);
            EXPECT_EQ (processor.currentIRName, "HALL A.V2");
            EXPECT_DOUBLE_EQ (processor.irSampleRate, 32000.0);
            EXPECT_LT (errorDb (processor.irBuffer, audio.samples), toleranceDb);
        }
    }
}

TEST_F (CustomResponses, OutsideTheLimitsChangeNothing)
{
    const auto longest = folder.writeWav ("sixty seconds.wav", noise (1, 60000), 1000.0);
    processor.loadCustomIR (longest);
    EXPECT_EQ (processor.irBuffer.getNumSamples(), 60000);

    expectRefused (folder.writeWav ("a frame too long.wav", noise (1, 60001), 1000.0));
    expectRefused (folder.writeWav ("three channels.wav", noise (3, 100), rate));
    expectRefused (folder.writeWav ("empty.wav", noise (1, 0), rate));
    expectRefused (folder.writeWav ("unclaimed extension.txt", noise (1, 100), rate));
    expectRefused (folder.write ("text.wav", { "This is not audio.", 18 }));
    expectRefused (longest.getSiblingFile ("missing.wav"));
}

std::string littleEndian (juce::uint64 value, size_t numBytes)
{
    return { reinterpret_cast<const char*> (&value), numBytes };
}

std::string
chunk (const std::string& id, const std::string& body, std::optional<juce::uint32> claimedSize = {})
{
    return id + littleEndian (claimedSize.value_or (body.size()), 4) + body;
}

std::string monoFormat (juce::uint32 sampleRate, juce::uint32 bits, juce::uint32 encoding = 1)
{
    return chunk ("fmt ", littleEndian (encoding, 2) + littleEndian (1, 2) + littleEndian (sampleRate, 4)
                              + littleEndian (sampleRate * bits / 8, 4) + littleEndian (bits / 8, 2)
                              + littleEndian (bits, 2));
}

juce::MemoryBlock wavOf (const std::string& chunks)
{
    const auto bytes = chunk ("RIFF", "WAVE" + chunks);
    return { bytes.data(), bytes.size() };
}

TEST_F (CustomResponses, AnAbsurdRateDoesNotLiftTheLengthLimit)
{
    expectRefused (
        folder.write ("absurd.wav", wavOf (monoFormat (2000000000, 8) + chunk ("data", "1234", 46080001))));
}
} // namespace
} // namespace vimbo::test
