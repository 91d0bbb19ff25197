/*
 * Synthesises a short stereo phrase by adding up decaying sine harmonics for the notes of a fixed
 * table. Notes may overlap, since each one is mixed in from its start to the end of the buffer.
 */
#include "DemoPhrase.h"

namespace vimbo::tools
{
namespace
{
struct Note
{
    double startSeconds;
    int midiNumber;
    double pan; // 0 is left, 1 is right.
};

constexpr Note melody[] { { 0.0, 57, 0.45 },  { 0.25, 64, 0.35 }, { 0.5, 69, 0.6 }, { 0.75, 72, 0.4 },
                          { 1.25, 71, 0.65 }, { 1.75, 67, 0.4 },  { 2.5, 53, 0.5 }, { 2.53, 60, 0.35 },
                          { 2.56, 64, 0.6 },  { 2.59, 69, 0.7 } };

double pluck (double hertz, double seconds)
{
    auto sum = 0.0;

    // The tenth harmonic decays at a rate of 30 per second against 7.5 for the first, so a note
    // starts bright and darkens.
    for (int harmonic = 1; harmonic <= 10; ++harmonic)
        sum += std::sin (juce::MathConstants<double>::twoPi * hertz * harmonic * seconds)
             * std::exp (-seconds * (5.0 + 2.5 * harmonic)) / std::pow (harmonic, 1.3);

    return sum * std::min (1.0, seconds / 0.002);
}
} // namespace

Audio makeDemoPhrase()
{
    constexpr int rate = 48000;

    Audio audio { { 2, 4 * rate }, rate };
    // The buffer's constructor leaves the samples uninitialised, and the loop below only adds to
    // them.
    audio.samples.clear();

    for (const auto& note : melody)
    {
        const auto hertz = juce::MidiMessage::getMidiNoteInHertz (note.midiNumber);
        const auto start = (int) (note.startSeconds * rate);

        for (int i = start; i < audio.samples.getNumSamples(); ++i)
        {
            const auto sample = 0.2 * pluck (hertz, (double) (i - start) / rate);
            // The squares of the two gains add up to 1, so loudness holds across positions: pan
            // 0.45 gives about 0.74 left and 0.67 right.
            audio.samples.addSample (0, i, (float) (sample * std::sqrt (1.0 - note.pan)));
            audio.samples.addSample (1, i, (float) (sample * std::sqrt (note.pan)));
        }
    }

    return audio;
}

} // namespace vimbo::tools
