#include "Presets.h"

#include "VimboProcessor.h"

namespace vimbo
{

const IrPreset* findPreset (int index)
{
    return juce::isPositiveAndBelow (index, numPresets) ? &irPresetTable[(size_t) index] : nullptr;
}

void writePresetParameters (ParameterTree& tree, const IrPreset& preset)
{
    setFloatParam (tree, ParamID::wet, preset.wet);
    setFloatParam (tree, ParamID::shimmer, preset.shimmer);
    setFloatParam (tree, ParamID::delay, preset.delay);
    setFloatParam (tree, ParamID::stretch, preset.stretch);
    setFloatParam (tree, ParamID::predelay, preset.predelay);
    setFloatParam (tree, ParamID::lf, preset.lf);
    setFloatParam (tree, ParamID::hf, preset.hf);
    setFloatParam (tree, ParamID::gain, preset.gain);
    setFloatParam (tree, ParamID::tail, preset.tail);
    setFloatParam (tree, ParamID::decay, preset.decay);
    setFloatParam (tree, ParamID::density, preset.density);
    setFloatParam (tree, ParamID::press, preset.press);
    setFloatParam (tree, ParamID::drive, preset.drive);

    setBoolParam (tree, ParamID::direction, preset.direction);
    setBoolParam (tree, ParamID::haas, preset.haas);
    setBoolParam (tree, ParamID::freeze, false);
}

void VimboProcessor::applyPreset (int index)
{
    if (const auto* preset = findPreset (index))
    {
        currentPreset = index;
        writePresetParameters (parameters, *preset);
        loadBuiltInIR (index);
    }
}

// A program's edits wait until the next block: in the host's queue if they were announced on the message
// thread, and otherwise in the VST3 wrapper. A host that reopens a project by selecting its program and then
// restoring it (Ardour does) would get the program's values on top of the restored ones, so after such a
// restore the waiting edits have to be replaced. That cannot be done during the restore, when the wrapper is
// deaf, or in a live block, which takes no lock. The one call that the wrapper makes in between is
// getCurrentProgram.
void VimboProcessor::setCurrentProgram (int index)
{
    applyPreset (index);
    programEditsWaiting = true;
}

int VimboProcessor::getCurrentProgram()
{
    if (waitingEditsAreStale.exchange (false))
        for (auto* parameter : getParameters())
            parameter->sendValueChangedMessageToListeners (parameter->getValue());

    return currentPreset;
}

const juce::String VimboProcessor::getProgramName (int index)
{
    const auto* preset = findPreset (index);
    return preset != nullptr ? preset->displayName : "";
}

} // namespace vimbo
