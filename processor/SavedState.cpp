/*
 * Saves the plug-in's state as a single tree and puts it back. Saving adds the program number and
 * the impulse response to a copy of the parameter tree: a built-in response by its index, a custom
 * one with its samples. Restoring reads everything out of the tree first, then writes the
 * parameters, then loads the response and sets the flags that depend on it.
 */
#include "StateReader.h"
#include "VimboProcessor.h"

#include <bit>

namespace vimbo
{
namespace
{
namespace Key
{
constexpr auto preset = "currentPreset";
constexpr auto irIndex = "currentIRIndex";
constexpr auto irName = "currentIRName";
constexpr auto samples = "customIR";
constexpr auto numChannels = "customIRChannels";
constexpr auto numFrames = "customIRSamples";
constexpr auto sampleRate = "customIRSampleRate";
} // namespace Key

// The samples are stored as they lie in memory, one channel after the other.
static_assert (std::endian::native == std::endian::little && sizeof (float) == 4);

/** JUCE's parser overflows on an exponent of ten digits, so such a text counts as not a number. */
double readNumber (const juce::var& value)
{
    // Only the digits of the exponent count: "1e-12" has two, and a text without an exponent has
    // none.
    const auto exponent = value.toString().fromFirstOccurrenceOf ("e", false, true);
    const auto numDigits =
        exponent.trimCharactersAtStart ("+-").initialSectionContainingOnly ("0123456789").length();
    return numDigits < 10 ? (double) value : std::numeric_limits<double>::quiet_NaN();
}

void writeCustomResponse (juce::ValueTree& state, const juce::AudioBuffer<float>& buffer, double sampleRate)
{
    const auto channelBytes = (size_t) buffer.getNumSamples() * sizeof (float);
    juce::MemoryBlock samples ((size_t) buffer.getNumChannels() * channelBytes);

    // Two channels of 48000 frames make 384000 bytes, and the second channel begins at byte
    // 192000.
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        std::memcpy (samples.begin() + (size_t) channel * channelBytes, buffer.getReadPointer (channel),
                     channelBytes);

    state.setProperty (Key::samples, samples, nullptr);
    state.setProperty (Key::numChannels, buffer.getNumChannels(), nullptr);
    state.setProperty (Key::numFrames, buffer.getNumSamples(), nullptr);
    state.setProperty (Key::sampleRate, sampleRate, nullptr);
}

std::optional<RawIR> readCustomResponse (const juce::ValueTree& state)
{
    const int numChannels = state.getProperty (Key::numChannels, 0);
    const int numFrames = state.getProperty (Key::numFrames, 0);
    const auto sampleRate = readNumber (state.getProperty (Key::sampleRate, defaultSampleRate));
    const auto* samples = state.getProperty (Key::samples).getBinaryData();
    const auto channelBytes = (size_t) numFrames * sizeof (float);

    // The byte count has to match exactly, since the copies below rely on it to stay inside the
    // block.
    if (! isAcceptableResponse (numChannels, numFrames, sampleRate) || samples == nullptr
        || samples->getSize() != (size_t) numChannels * channelBytes)
        return std::nullopt;

    juce::AudioBuffer<float> buffer (numChannels, numFrames);

    for (int channel = 0; channel < numChannels; ++channel)
        std::memcpy (buffer.getWritePointer (channel), samples->begin() + (size_t) channel * channelBytes,
                     channelBytes);

    return RawIR { std::move (buffer), sampleRate };
}

void restoreParameters (ParameterTree& parameters, const juce::ValueTree& state)
{
    // A value that is not finite becomes the default before the tree is handed over. The default
    // is normalised but the entries are in the parameter's own unit, hence the conversion.
    for (auto entry : state)
        if (const auto* parameter = parameters.getParameter (entry["id"].toString()))
            if (! std::isfinite (readNumber (entry["value"])))
                entry.setProperty ("value", parameter->convertFrom0to1 (parameter->getDefaultValue()),
                                   nullptr);

    parameters.replaceState (state);

    // A switch that the host left at 0.3 is already off to the tree, which so leaves it at 0.3.
    for (const auto* id : { ParamID::direction, ParamID::normalize, ParamID::haas, ParamID::freeze })
    {
        auto* parameter = parameters.getParameter (id);
        const auto restored = getBoolParam (parameters, id) ? 1.0f : 0.0f;

        // Compared exactly, so that 0.3 becomes 0 while a switch already at its restored value is
        // not announced again.
        if (! juce::exactlyEqual (parameter->getValue(), restored))
            parameter->setValueNotifyingHost (restored);
    }
}
} // namespace

void VimboProcessor::getStateInformation (juce::MemoryBlock& destination)
{
    // A copy, so the properties added below do not reach the live parameter tree.
    auto state = parameters.copyState();
    state.setProperty (Key::preset, currentPreset.load(), nullptr);

    {
        // One lock over all three reads, so that index, name and samples belong to the same
        // response. The XML is made after its release.
        const juce::ScopedLock lock (irLock);
        state.setProperty (Key::irIndex, currentIRIndex, nullptr);
        state.setProperty (Key::irName, currentIRName, nullptr);

        if (currentIRIndex == customIRIndex)
            writeCustomResponse (state, irBuffer, irSampleRate);
    }

    copyXmlToBinary (*state.createXml(), destination);
}

void VimboProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const auto state = readStateTree (data, sizeInBytes);

    if (! state.isValid())
        return;

    // All reading comes first: once the tree is handed over, other threads write to it.
    const auto preset = std::clamp ((int) state.getProperty (Key::preset, 0), 0, numPresets - 1);
    const int index = state.getProperty (Key::irIndex, preset);
    const auto customName = state.getProperty (Key::irName, "CUSTOM IR").toString();
    auto custom = index == customIRIndex ? readCustomResponse (state) : std::nullopt;

    // Only the number is set: applyPreset would also write the program's own values and load its
    // response.
    currentPreset = preset;
    restoreParameters (parameters, state);

    // An index outside the table falls back to the program's response: index 40 with program 3
    // loads response 3.
    if (custom)
        publishIR (std::move (*custom), customIRIndex, customName);
    else
        loadBuiltInIR (findPreset (index) != nullptr ? index : preset);

    // After the load, so a block that sees the flag finds the restored response.
    restoredSincePreparation = true;
    // True only if no block has run since a program was selected. getCurrentProgram then announces
    // the restored values again.
    waitingEditsAreStale = programEditsWaiting.load();
}

} // namespace vimbo
