/*
 * Declares the plug-in's parameters and gives typed access to them by ID. Reads take the tree's
 * atomic value in the parameter's own units, while writes go through the parameter in normalised
 * form, which also informs the host.
 */
#include "Parameters.h"

namespace vimbo
{

ParameterTree::ParameterLayout createParameterLayout()
{
    ParameterTree::ParameterLayout layout;

    const auto addFloat = [&] (const char* id, const char* name, juce::NormalisableRange<float> range,
                               float value) {
        layout.add (
            std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { id }, name, range, value));
    };

    const auto addSwitch = [&] (const char* id, const char* name, bool value)
    { layout.add (std::make_unique<juce::AudioParameterBool> (juce::ParameterID { id }, name, value)); };

    const juce::NormalisableRange<float> amount { 0.0f, 1.0f, 0.01f };

    addFloat (ParamID::wet, "Dry/Wet", amount, 0.5f);
    addFloat (ParamID::predelay, "Pre-Delay", { 0.0f, 120.0f, 1.0f }, 0.0f);
    addFloat (ParamID::stretch, "IR Stretch", { 0.1f, 4.0f, 0.01f }, 1.0f);
    addFloat (ParamID::shimmer, "Shimmer", amount, 0.0f);
    addSwitch (ParamID::direction, "Direction", false);
    addFloat (ParamID::lf, "LF Damp", { 20.0f, 800.0f, 1.0f }, 20.0f);
    addFloat (ParamID::hf, "HF Damp", { 1000.0f, 20000.0f, 100.0f }, 20000.0f);
    addFloat (ParamID::delay, "Delay", amount, 0.0f);
    addFloat (ParamID::gain, "Output", { 0.0f, 4.0f, 0.01f }, 1.0f);
    addSwitch (ParamID::normalize, "Normalize", true);
    addSwitch (ParamID::haas, "Haas", false);
    addFloat (ParamID::tail, "Tail Mix", amount, 0.55f);
    // The skew of 0.35 gives short decays more of the control's travel: its middle is about 4.6 s,
    // not 15.
    addFloat (ParamID::decay, "Tail Decay", { 0.5f, 30.0f, 0.1f, 0.35f }, 8.0f);
    addFloat (ParamID::density, "Tail Density", amount, 0.7f);
    addFloat (ParamID::press, "Wet Press", amount, 0.5f);
    addFloat (ParamID::drive, "Wet Drive", amount, 0.25f);
    addSwitch (ParamID::freeze, "Freeze", false);

    return layout;
}

float getFloatParam (const ParameterTree& tree, juce::StringRef id)
{
    // The ID must be one from the layout, since the tree returns a null pointer for others. The
    // setters ignore an unknown ID instead.
    return tree.getRawParameterValue (id)->load();
}

bool getBoolParam (const ParameterTree& tree, juce::StringRef id)
{
    return getFloatParam (tree, id) > 0.5f;
}

void setFloatParam (ParameterTree& tree, juce::StringRef id, float value)
{
    if (auto* parameter = tree.getParameter (id))
    {
        const auto& range = parameter->getNormalisableRange();
        // Snapping also clamps to the range. For "HF Damp", 1234 becomes 1200 and is sent as about
        // 0.0105.
        parameter->setValueNotifyingHost (range.convertTo0to1 (range.snapToLegalValue (value)));
    }
}

void setBoolParam (ParameterTree& tree, juce::StringRef id, bool value)
{
    if (auto* parameter = tree.getParameter (id))
    {
        // The gesture lets a host record the switch as one complete touch. setFloatParam sends
        // none, so a caller that needs one must bracket its calls.
        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost (value ? 1.0f : 0.0f);
        parameter->endChangeGesture();
    }
}

} // namespace vimbo
