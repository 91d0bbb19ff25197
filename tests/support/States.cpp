/*
 * Builds saved states from parameter values and a custom response, and moves states in and out of
 * a processor. A state grows in layers: values and samples become XML, the XML becomes text, and
 * the text goes into a tagged binary block that the processor is handed. Nothing is shared between
 * calls.
 */
#include "States.h"

namespace vimbo::test
{

Values convolutionOnly (Values changes)
{
    // merge adds only the IDs that are missing, so the caller's values win: with { "wet", 0.5f },
    // wet stays at 0.5 and the other 16 entries are filled in.
    changes.merge (Values { { "wet", 1.0f },
                            { "predelay", 0.0f },
                            { "stretch", 1.0f },
                            { "shimmer", 0.0f },
                            { "direction", 0.0f },
                            { "lf", 20.0f },
                            { "hf", 20000.0f },
                            { "delay", 0.0f },
                            { "gain", 1.0f },
                            { "normalize", 0.0f },
                            { "haas", 0.0f },
                            { "tail", 0.0f },
                            { "decay", 8.0f },
                            { "density", 0.7f },
                            { "press", 0.0f },
                            { "drive", 0.0f },
                            { "freeze", 0.0f } });
    return changes;
}

juce::MemoryBlock stateFromText (const std::string& text)
{
    juce::MemoryOutputStream stream;
    stream.write ("VC2!", 4);
    // The length leaves out the terminating zero that the next line does write, so "abc" gives 4 +
    // 4 + 4 = 12 bytes with a stored length of 3.
    stream.writeInt ((int) text.size());
    stream.write (text.c_str(), text.size() + 1);
    return stream.getMemoryBlock();
}

juce::XmlElement stateXml (const Values& values, const Buffer& customResponse, double sampleRate)
{
    juce::MemoryOutputStream samples;

    // The channels follow one another whole, not interleaved, so the counts stored below are
    // needed to tell them apart.
    for (int channel = 0; channel < customResponse.getNumChannels(); ++channel)
        for (const auto sample : samplesOf (customResponse, channel))
            samples.writeFloat (sample);

    juce::XmlElement xml ("VimboState");
    xml.setAttribute ("currentIRIndex", -1);
    xml.setAttribute ("base64:customIR", samples.getMemoryBlock().toBase64Encoding());
    xml.setAttribute ("customIRChannels", customResponse.getNumChannels());
    xml.setAttribute ("customIRSamples", customResponse.getNumSamples());
    xml.setAttribute ("customIRSampleRate", sampleRate);

    for (const auto& [id, value] : values)
    {
        auto* entry = xml.createNewChildElement ("PARAM");
        entry->setAttribute ("id", juce::String (id));
        entry->setAttribute ("value", (double) value);
    }

    return xml;
}

juce::MemoryBlock stateFromXml (const juce::XmlElement& xml)
{
    return stateFromText (xml.toString().toStdString());
}

void restore (juce::AudioProcessor& processor, const juce::MemoryBlock& state)
{
    processor.setStateInformation (state.getData(), (int) state.getSize());
}

juce::MemoryBlock save (juce::AudioProcessor& processor)
{
    juce::MemoryBlock state;
    processor.getStateInformation (state);
    return state;
}

} // namespace vimbo::test
