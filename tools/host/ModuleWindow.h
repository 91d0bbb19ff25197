#pragma once

#include "ModuleHost.h"

#include <thread>

namespace vimbo::tools
{

/** A desktop window around the plug-in's editor. Closing it ends the message loop. */
class ModuleWindow final : public juce::DocumentWindow
{
public:
    explicit ModuleWindow (juce::AudioPluginInstance&);

    void closeButtonPressed() override { juce::MessageManager::getInstance()->stopDispatchLoop(); }
};

/** Stands in for a sound card: feeds a prepared plug-in the audio in a loop, at its real speed, until the
    thread is destroyed. The output goes nowhere.
*/
std::jthread playInALoop (juce::AudioPluginInstance&, Audio);

} // namespace vimbo::tools
