#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace vimbo::test
{

using Buffer = juce::AudioBuffer<float>;

Buffer silence (int numChannels, int numSamples);
Buffer impulse (int numChannels, int numSamples, float height = 1.0f);
Buffer noise (int numChannels, int numSamples, float level = 0.25f, int seed = 1);
Buffer monoBuffer (const std::vector<float>& samples);
std::vector<float> samplesOf (const Buffer&, int channel = 0);

/** Runs a copy of the input through a prepared processor. */
Buffer render (juce::AudioProcessor&, const Buffer& input, int blockSize);

bool isFinite (const Buffer&);

/** The energy of the difference against that of the expected signal, in dB. NaN if either holds one. */
double errorDb (const Buffer& actual, const Buffer& expected);

/** Runs the message loop until the condition holds. Gives up after a time that only a fault would need. */
[[nodiscard]] bool waitUntil (const std::function<bool()>& condition);

} // namespace vimbo::test
