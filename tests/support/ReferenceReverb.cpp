/*
 * Works out sample by sample what the reverb should return. referenceReverb hands each frame to
 * Model::next, which filters, convolves, adds the tail, compresses, saturates and echoes it, and
 * feeds a pitch-shifted copy back into the convolution one block later. Each Side keeps its
 * stages' outputs in growing histories. ago counts back from the newest value, so whether a stage
 * reads before or after its push decides the delay.
 */
#include "ReferenceReverb.h"

namespace vimbo::test
{
namespace
{
using History = std::vector<double>;
constexpr auto pi = juce::MathConstants<double>::pi;

/** The value that many samples before the newest one, and 0 before the beginning. */
double ago (const History& history, double samples)
{
    const auto at = [&] (size_t back)
    { return back < history.size() ? history[history.size() - 1 - back] : 0.0; };
    const auto whole = (size_t) samples;
    // 2.25 samples ago is three quarters of the value 2 back and a quarter of the one 3 back. The
    // count must not be negative, as it is cast to size_t.
    return std::lerp (at (whole), at (whole + 1), samples - (double) whole);
}

struct Biquad
{
    // The newest and oldest inputs have equal weights, so b0 serves both. At 0 Hz the low pass has
    // a gain of 1, while the high pass weights b0, -2 * b0 and b0 cancel.
    Biquad (bool isHighPass, double hertz, double rate)
    {
        const auto w = 2.0 * pi * hertz / rate, alpha = std::sin (w) / (2.0 * 0.7), a0 = 1.0 + alpha;
        b0 = (1.0 + (isHighPass ? 1.0 : -1.0) * std::cos (w)) / 2.0 / a0;
        b1 = (isHighPass ? -2.0 : 2.0) * b0;
        a1 = -2.0 * std::cos (w) / a0;
        a2 = (1.0 - alpha) / a0;
    }

    double operator() (double x)
    {
        const auto y = b0 * (x + x2) + b1 * x1 - a1 * y1 - a2 * y2;
        x2 = std::exchange (x1, x);
        y2 = std::exchange (y1, y);
        return y;
    }

    double b0, b1, a1, a2, x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;
};

std::array<History, 2> prepareResponse (const Buffer& response, const Values& values)
{
    const auto stretch = (double) values.at ("stretch");
    const auto last = response.getNumSamples() - 1.0;
    std::array<History, 2> prepared;
    auto energy = 0.0;

    for (int side = 0; side < 2; ++side)
    {
        const auto raw = samplesOf (response, std::min (side, response.getNumChannels() - 1));
        const History history (raw.begin(), raw.end());
        auto& taps = prepared[(size_t) side];

        // Steps through the response by 1 / stretch from its first sample, which is the oldest.
        // Four samples at stretch 2 give eight taps, at 0, 0.5 and so on up to 3, and 3.5 is held
        // at 3.
        for (int i = 0; i < std::lround ((last + 1.0) * stretch); ++i)
            taps.push_back (ago (history, std::max (0.0, last - i / stretch)));

        if (values.at ("direction") > 0.5f)
            std::ranges::reverse (taps);

        // Taking the louder side gives both the same factor below, which keeps their balance: an
        // energy of 4 gives 0.125 / 2 = 0.0625.
        energy = std::max (energy, std::inner_product (taps.begin(), taps.end(), taps.begin(), 0.0));
    }

    if (values.at ("normalize") > 0.5f)
        for (auto& taps : prepared)
            for (auto& tap : taps)
                tap *= 0.125 / std::sqrt (energy);

    return prepared;
}

// The histories follow the signal: fed enters the convolution's filters, damped leaves them,
// summed is convolution plus tail, shifted returns to the input, driven is compressed and
// saturated, and echoed has the repeats.
struct Side
{
    Biquad highPass, lowPass;
    History taps, fed {}, damped {}, summed {}, shifted {}, driven {}, echoed {};
    double envelope = 0.0, shimmerLowPass = 0.0;
};

class Model
{
public:
    Model (const Buffer& response, const Values& values, double sampleRate, int samplesPerBlock)
        : rate (sampleRate),
          blockSize (samplesPerBlock),
          given (values)
    {
        for (const auto& taps : prepareResponse (response, values))
            sides.push_back ({ { true, value ("lf"), rate }, { false, value ("hf"), rate }, taps });

        reverb.setSampleRate (rate);
        // JUCE's order is room size, damping, wet, dry, width, freeze. A decay from 0.5 to 30 adds
        // up to 0.34 to the room size. Dry is 0 because next adds the convolution itself.
        reverb.setParameters ({ (float) (0.48 + 0.34 * (value ("decay") - 0.5) / 29.5
                                         + 0.08 * value ("density") + 0.05 * stretch + 0.04 * delay),
                                (float) (0.82 - 0.52 * (value ("hf") - 1000.0) / 19000.0 - 0.12 * shimmer),
                                (float) (0.5 + 0.35 * value ("density")), 0.0f,
                                (float) (0.86 + 0.14 * shimmer), frozen ? 1.0f : 0.0f });
    }

    /** One sample of each input channel in, one of each side of the wet signal out. */
    std::array<double, 2> next (const std::vector<double>& input)
    {
        const auto isMono = input.size() == 1;
        // Read before this frame's push, so the newest entry is already one sample old and
        // blockSize - 1 more makes exactly one block.
        const auto feedback = [&] (size_t side)
        { return frozen ? 0.0 : ago (sides[side].shifted, blockSize - 1); };
        std::array<double, 2> wet {};

        for (size_t side = 0; side < 2; ++side)
            wet[side] = convolve (sides[side],
                                  isMono ? input[0] + 0.85 * shimmer * (feedback (0) + feedback (1)) / 2.0
                                         : input[side] + 0.85 * shimmer * feedback (side));

        std::array tail { (float) wet[0], (float) wet[1] };
        reverb.processStereo (&tail[0], &tail[1], 1);

        for (size_t side = 0; side < 2; ++side)
        {
            const auto sum = 0.72 * wet[side]
                           + (0.82 + 0.18 * stretch + 0.1 * shimmer) * value ("tail") * (double) tail[side];
            // Takes the sum before compression and saturation, which therefore stay out of the
            // feedback loop.
            shift (sides[side], sum);
            wet[side] = echo (sides[side], saturate (compress (sides[side], sum)), side == 0);
        }

        // The right side comes from 18 ms ago, cut to whole samples: 793 at 44100 Hz.
        if (value ("haas") > 0.5 && ! isMono)
            wet[1] = ago (sides[1].echoed, std::trunc (rate * 0.018));

        // Single precision, since the rounding of the phases adds up to an audible shift in time.
        for (auto& phase : phases)
            phase = std::fmod (phase + 1.0f / (float) grain, 1.0f);

        return wet;
    }

private:
    double value (const char* id) const { return (double) given.at (id); }

    double convolve (Side& side, double x)
    {
        side.fed.push_back (x);
        side.damped.push_back (
            side.lowPass (side.highPass (ago (side.fed, std::trunc (rate * value ("predelay") / 1000.0)))));

        // The newest sample meets the first tap. Until the history is as long as the response, the
        // taps with no sample yet are left out.
        const auto reach = (long) std::min (side.taps.size(), side.damped.size());
        return std::inner_product (side.taps.begin(), side.taps.begin() + reach, side.damped.rbegin(), 0.0);
    }

    void shift (Side& side, double x)
    {
        side.summed.push_back (x);
        auto grains = 0.0;

        // The delay shrinks by one with each sample, so a grain plays at double speed, an octave
        // up. The phases are half a cycle apart, so the squared sines add up to 1, and each is 0
        // where its delay jumps back.
        for (const double phase : phases)
            grains += juce::square (std::sin (pi * phase)) * ago (side.summed, (1.0 - phase) * grain);

        side.shimmerLowPass = std::lerp (grains, side.shimmerLowPass, std::exp (-2.0 * pi * 3000.0 / rate));
        // The limit keeps the feedback from growing without end.
        side.shifted.push_back (std::clamp (side.shimmerLowPass, -0.75, 0.75));
    }

    double compress (Side& side, double x) const
    {
        const auto seconds = std::abs (x) > side.envelope ? 0.012 : 0.28;
        side.envelope = std::lerp (std::abs (x), side.envelope, std::exp (-2.0 * pi / (rate * seconds)));

        // At press 1 and shimmer 0 the threshold is -34 dB and the ratio 8: an envelope at 0 dB is
        // 34 dB over, should end 4.25 dB over, and so is turned down by 29.75 dB.
        const auto excess = side.envelope / std::pow (10.0, (-12.0 - 22.0 * press - 3.0 * shimmer) / 20.0);
        return press > 0.0 && excess > 1.0 ? x * std::pow (excess, 1.0 / (1.0 + 7.0 * press + shimmer) - 1.0)
                                           : x;
    }

    double saturate (double x) const
    {
        const auto k = 1.0 + 3.0 * drive;
        // Dividing by k leaves quiet samples at their level and caps loud ones at 1 / k, 0.25 at
        // full drive. Without drive tanh is skipped, as it bends the signal even at k = 1.
        return std::clamp ((drive > 0.0 ? std::tanh (k * x) / k : x) * (1.0 + 0.55 * press + 0.2 * drive),
                           -4.0, 4.0);
    }

    double echo (Side& side, double x, bool isLeft) const
    {
        side.driven.push_back (x);
        // Reads driven rather than echoed, so the repeats do not repeat themselves.
        const auto outer = 0.5 * ago (side.driven, 0.15 * rate) + 0.22 * ago (side.driven, 0.55 * rate);
        const auto middle = 0.35 * ago (side.driven, 0.3 * rate);
        return side.echoed.emplace_back (x + delay * (isLeft ? outer + 0.3 * middle : 0.3 * outer + middle));
    }

    // The members are initialised in this order, and value reads given while press and drive read
    // frozen, so those two must stay ahead of their readers.
    const double rate;
    const int blockSize;
    const Values given;
    const bool frozen = value ("freeze") > 0.5;
    const double shimmer = value ("shimmer"), delay = value ("delay"),
                 stretch = (value ("stretch") - 0.1) / 3.9;
    const double press = frozen ? 0.0 : value ("press"), drive = frozen ? 0.0 : value ("drive");
    const double grain = std::trunc (rate * 0.1);

    std::vector<Side> sides;
    std::array<float, 2> phases { 0.0f, 0.5f };
    juce::Reverb reverb;
};
} // namespace

Buffer referenceReverb (
    const Buffer& input, const Buffer& response, const Values& values, double rate, int blockSize)
{
    Model model (response, values, rate, blockSize);
    const auto mix = (double) values.at ("wet"), gain = (double) values.at ("gain");
    auto output = input;

    for (int i = 0; i < input.getNumSamples(); ++i)
    {
        std::vector<double> dry;

        for (int channel = 0; channel < input.getNumChannels(); ++channel)
            dry.push_back ((double) input.getSample (channel, i));

        auto wet = model.next (dry);

        if (dry.size() == 1)
            wet[0] = std::midpoint (wet[0], wet[1]);

        // The gain applies to the wet part alone, and a mix of 0 returns the dry sample. There are
        // two wet sides, so the input must not have more than two channels.
        for (size_t channel = 0; channel < dry.size(); ++channel)
            output.setSample ((int) channel, i, (float) std::lerp (dry[channel], gain * wet[channel], mix));
    }

    return output;
}

} // namespace vimbo::test
