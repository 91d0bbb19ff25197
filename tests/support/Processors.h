#pragma once

#include "States.h"
#include "processor/VimboProcessor.h"

#include <gtest/gtest.h>

namespace vimbo::test
{

inline constexpr int rate = 48000, blockSize = 256;
inline constexpr auto notANumber = std::numeric_limits<float>::quiet_NaN();
inline constexpr auto infinity = std::numeric_limits<float>::infinity();

/** A processor restored to these values and this response, and then prepared. */
std::unique_ptr<VimboProcessor>
preparedWith (const Values&, const Buffer& response, double sampleRate = rate);

float valueOf (const VimboProcessor&, const char* id);

/** A folder of files that goes when the test ends. */
class ScratchFolder
{
public:
    ScratchFolder();
    ~ScratchFolder() { folder.deleteRecursively(); }

    juce::File write (const juce::String& name, const juce::MemoryBlock& data) const;
    juce::File writeWav (const juce::String& name, const Buffer&, double sampleRate) const;

private:
    juce::File folder;
};

/** Records what the processor tells its host: the ID for a change, brackets for a gesture. */
class HostLog final : private juce::AudioProcessorListener
{
public:
    explicit HostLog (VimboProcessor& p) : processor (p) { processor.addListener (this); }
    ~HostLog() override { processor.removeListener (this); }

    std::string text;

private:
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override;
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int) override { text += "( "; }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int) override { text += ") "; }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override { text += "! "; }

    VimboProcessor& processor;
};

} // namespace vimbo::test
