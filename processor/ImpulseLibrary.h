#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <optional>

namespace vimbo
{

inline constexpr double maxResponseSeconds = 60.0;

/** An impulse response as it was made or recorded: one or two channels at their own rate. */
struct RawIR
{
    juce::AudioBuffer<float> buffer;
    double sampleRate = 0.0;
};

/** The limits for a response from a file or a saved state. Check them before allocating. */
bool isAcceptableResponse (juce::int64 numChannels, juce::int64 numFrames, double sampleRate);

/** Nothing if no format claims the file's extension and reads it, or if it breaks the limits. */
std::optional<RawIR> readResponseFile (const juce::File&);

/** A stereo burst of early reflections and noise that falls by 60 dB in decaySeconds. */
juce::AudioBuffer<float>
synthesiseRoom (float decaySeconds, float density, float darkness, double sampleRate, juce::Random&);

} // namespace vimbo
