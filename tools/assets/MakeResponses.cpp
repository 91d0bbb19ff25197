// Makes the three embedded impulse responses:  vimbo-make-responses assets
//
// Their presets stretch them by 2, 1.48 and 3, which lowers every frequency by as much, so they are voiced
// that much higher than they are meant to be heard.

#include "tools/AudioFiles.h"

#include <juce_dsp/juce_dsp.h>

using namespace vimbo::tools;

namespace
{
constexpr double rate = 44100.0;
constexpr auto pi = juce::MathConstants<double>::pi;

using Signal = std::vector<double>;

/** The level of a frequency at a time. */
using Contour = std::function<double (double hertz, double seconds)>;

double lowPass (double hertz, double corner, int order)
{
    return 1.0 / std::sqrt (1.0 + std::pow (hertz / corner, 2 * order));
}

double highPass (double hertz, double corner, int order)
{
    return lowPass (corner, hertz, order);
}

double bell (double hertz, double centre, double widthInOctaves)
{
    return std::exp (-juce::square (std::log2 (hertz / centre) / widthInOctaves));
}

/** Falls by 60 dB in lowSeconds at the bottom of the range, and twice as fast at halfTimeHertz. */
double decay (double hertz, double seconds, double lowSeconds, double halfTimeHertz)
{
    return std::pow (0.001, seconds * (1.0 + hertz / halfTimeHertz) / lowSeconds);
}

/** From 0 to 1 as x does, level at both ends. */
double ease (double x)
{
    return 0.5 - 0.5 * std::cos (pi * std::clamp (x, 0.0, 1.0));
}

double nextBipolar (juce::Random& random)
{
    return 2.0 * random.nextDouble() - 1.0;
}

/** Noise that follows a contour: short frames of random phase, overlapped with a constant-power window. */
Signal shapedNoise (size_t numFrames, juce::Random& random, const Contour& contour)
{
    constexpr int order = 11, size = 1 << order;

    const juce::dsp::FFT fft (order);
    std::vector<std::complex<float>> bins (size), frame (size);
    Signal signal (numFrames);

    for (int centre = 0; centre < (int) numFrames + size / 2; centre += size / 4)
    {
        for (size_t bin = 1; bin < size / 2; ++bin)
            bins[bin] = std::polar ((float) contour ((double) bin * rate / size, centre / rate),
                                    (float) (pi * nextBipolar (random)));

        fft.perform (bins.data(), frame.data(), true);

        for (int i = 0; i < size; ++i)
            if (const auto at = centre - size / 2 + i; juce::isPositiveAndBelow (at, numFrames))
                signal[(size_t) at] +=
                    (double) frame[(size_t) i].real() * std::sin (pi * i / size) * std::sqrt (size);
    }

    return signal;
}

/** A dark body that opens over a third of a second, and above it four narrow bands, an octave apart, that
    light up one after the other.
*/
Signal darkShimmer (size_t numFrames, int /*channel*/, juce::Random& random)
{
    const auto contour = [] (double hertz, double seconds)
    {
        const auto bloom = 0.08 + 0.92 * ease (seconds / (0.22 + 0.3 * highPass (hertz, 900.0, 1)));
        auto level = bloom * highPass (hertz, 130.0, 2) * lowPass (hertz, 700.0, 1)
                   * lowPass (hertz, 3200.0, 2) * decay (hertz, seconds, 7.0, 2600.0);

        for (int octave = 0; octave < 4; ++octave)
        {
            const auto age = std::max (0.0, seconds - 0.3 - 0.22 * octave);
            const auto glitter = 1.0 + 0.3 * std::sin (2.0 * pi * (4.3 + 1.7 * octave) * seconds);

            level += 0.16 * std::pow (0.45, octave) * bell (hertz, 1760.0 * (1 << octave), 0.07)
                   * ease (age / 0.5) * glitter * decay (hertz, age, 5.5, 14000.0);
        }

        return level;
    };

    return shapedNoise (numFrames, random, contour);
}

/** The modes of an 11-metre pipe, struck at one end. They start in step, which is heard as flutter, and
    drift apart into ringing. Each channel listens at another point along the pipe.
*/
Signal bigTube (size_t numFrames, int channel, juce::Random& random)
{
    constexpr double fundamental = 343.0 / (2.0 * 11.0);
    const auto listeningPoint = channel == 0 ? 0.07 : 0.19;

    // The first three are the bore's cross-resonances, which give the pipe its hollow vowel.
    const auto colour = [] (double hertz)
    {
        const auto bore = 1.0 + 3.0 * bell (hertz, 335.0, 0.09) + 2.6 * bell (hertz, 556.0, 0.07)
                        + 2.2 * bell (hertz, 969.0, 0.06) + 1.2 * bell (hertz, 1552.0, 0.05);
        return bore * highPass (hertz, 110.0, 2) * lowPass (hertz, 1900.0, 1) * lowPass (hertz, 9000.0, 2);
    };

    const auto fall = [] (double hertz, double seconds) { return decay (hertz, seconds, 7.5, 2400.0); };

    auto signal = shapedNoise (numFrames, random,
                               [&] (double hertz, double seconds) {
                                   return 3.5 * colour (hertz) * ease (seconds / 0.4) * fall (hertz, seconds);
                               });

    for (int mode = 2; mode * fundamental < 16000.0; ++mode)
    {
        const auto hertz = mode * fundamental * (1.0 + 5.0e-6 * mode) + 0.11 * nextBipolar (random);
        const auto step = std::polar (fall (hertz, 1.0 / rate), 2.0 * pi * hertz / rate);
        std::complex<double> phasor (colour (hertz) * std::cos (pi * mode * listeningPoint) * 0.4);

        for (size_t i = 0; i < numFrames && std::norm (phasor) > 1.0e-18; ++i, phasor *= step)
            signal[i] += phasor.real();
    }

    return signal;
}

/** No onset and no features: a swell that the highs join late and leave early. */
Signal everlasting (size_t numFrames, int /*channel*/, juce::Random& random)
{
    const auto contour = [] (double hertz, double seconds)
    {
        const auto swell = 0.1 + 0.9 * ease (seconds / (0.7 + 0.5 * highPass (hertz, 3000.0, 1)));

        return swell * highPass (hertz, 260.0, 2) * std::sqrt (lowPass (hertz, 900.0, 1))
             * lowPass (hertz, 12000.0, 2) * decay (hertz, seconds, 17.0, 5500.0);
    };

    return shapedNoise (numFrames, random, contour);
}

/** Fades both ends, then takes out the offset under the same fade, so that the ends stay at zero. */
void finish (Signal& signal)
{
    const auto last = (double) signal.size() - 1.0;
    Signal fade (signal.size());

    for (size_t i = 0; i < signal.size(); ++i)
    {
        fade[i] = ease ((double) i / (0.002 * rate)) * ease ((last - (double) i) / (0.3 * last));
        signal[i] *= fade[i];
    }

    const auto offset = std::reduce (signal.begin(), signal.end()) / std::reduce (fade.begin(), fade.end());

    for (size_t i = 0; i < signal.size(); ++i)
        signal[i] -= offset * fade[i];
}

struct Recipe
{
    const char* fileName;
    int numFrames;
    juce::int64 seed;
    Signal (*makeChannel) (size_t numFrames, int channel, juce::Random&);
};

constexpr Recipe recipes[] { { "dark_shimmer.wav", 275625, 8, darkShimmer },
                             { "big_tube.wav", 308700, 9, bigTube },
                             { "everlasting.wav", 351835, 10, everlasting } };

Audio make (const Recipe& recipe)
{
    constexpr float peakLevel = 0.89f;

    Audio audio { { 2, recipe.numFrames }, rate };
    juce::Random random (recipe.seed);

    for (int channel = 0; channel < 2; ++channel)
    {
        auto signal = recipe.makeChannel ((size_t) recipe.numFrames, channel, random);
        finish (signal);

        // Equal energy on both sides keeps the image in the centre.
        const auto norm = std::sqrt (std::inner_product (signal.begin(), signal.end(), signal.begin(), 0.0));
        std::ranges::transform (signal, audio.samples.getWritePointer (channel),
                                [norm] (double x) { return (float) (x / norm); });
    }

    audio.samples.applyGain (peakLevel / audio.samples.getMagnitude (0, recipe.numFrames));
    return audio;
}

void makeAll (const juce::StringArray& arguments)
{
    if (arguments.size() != 1)
        fail ("name the folder to write the responses to");

    for (const auto& recipe : recipes)
        writeWhole (fileFromArgument (arguments[0]).getChildFile (recipe.fileName),
                    encode (make (recipe), juce::WavAudioFormat(), 24));
}
} // namespace

int main (int argc, char** argv)
{
    return runTool (argc, argv, makeAll);
}
