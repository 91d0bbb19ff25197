/*
 * Sets up prepared processors, temporary files and a log of host notifications for the tests.
 */
#include "Processors.h"

#include "tools/AudioFiles.h"

namespace vimbo::test
{

std::unique_ptr<VimboProcessor> preparedWith (const Values& values, const Buffer& response, double sampleRate)
{
    auto processor = std::make_unique<VimboProcessor>();
    // Restored before preparing, so prepareToPlay already meets the values and the response of the
    // test.
    restore (*processor, stateFromXml (stateXml (values, response, sampleRate)));
    processor->prepareToPlay (sampleRate, blockSize);
    return processor;
}

float valueOf (const VimboProcessor& processor, const char* id)
{
    // JUCE returns null for an ID it does not know, so the ID must exist.
    return processor.parameters.getRawParameterValue (id)->load();
}

// A random name keeps test runs that share the temporary folder apart.
ScratchFolder::ScratchFolder()
    : folder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                  .getChildFile ("vimbo-" + juce::Uuid().toString()))
{
    EXPECT_TRUE (folder.createDirectory().wasOk());
}

juce::File ScratchFolder::write (const juce::String& name, const juce::MemoryBlock& data) const
{
    const auto file = folder.getChildFile (name);
    tools::writeWhole (file, data);
    return file;
}

juce::File ScratchFolder::writeWav (const juce::String& name, const Buffer& samples, double sampleRate) const
{
    // At 32 bits JUCE writes floats, so samples beyond 1 are not clipped.
    return write (name, tools::encode ({ samples, sampleRate }, juce::WavAudioFormat(), 32));
}

void HostLog::audioProcessorParameterChanged (juce::AudioProcessor*, int index, float)
{
    // The cast throws if a parameter is of another kind.
    const auto& parameter = dynamic_cast<juce::RangedAudioParameter&> (*processor.getParameters()[index]);
    text += parameter.paramID.toStdString() + " ";
}

} // namespace vimbo::test
