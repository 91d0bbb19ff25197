#include "VimboProcessor.h"

namespace vimbo
{
namespace
{
constexpr std::array responseShapingIDs { ParamID::stretch, ParamID::direction, ParamID::normalize };
}

VimboProcessor::VimboProcessor()
    : AudioProcessor (BusesProperties()
                          .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                          .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      parameters (*this, nullptr, "VimboState", createParameterLayout())
{
    // Now, while no host is listening. Announced any later, these values can wait in the VST3 wrapper and
    // land on top of a restored project.
    writePresetParameters (parameters, irPresetTable[0]);

    for (const auto* id : responseShapingIDs)
        parameters.addParameterListener (id, this);
}

VimboProcessor::~VimboProcessor()
{
    stopTimer();
    cancelPendingUpdate();
    const std::unique_ptr<PreparedIR> unconsumed (pendingIR.exchange (nullptr));

    for (const auto* id : responseShapingIDs)
        parameters.removeParameterListener (id, this);
}

bool VimboProcessor::isBusesLayoutSupported (const BusesLayout& layout) const
{
    const auto channels = layout.getMainOutputChannelSet();

    return channels == layout.getMainInputChannelSet()
        && (channels == juce::AudioChannelSet::mono() || channels == juce::AudioChannelSet::stereo());
}

} // namespace vimbo

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new vimbo::VimboProcessor();
}
