#include "Tool.h"

#include <iostream>

namespace vimbo::tools
{

void fail (const juce::String& message)
{
    throw std::runtime_error (message.toStdString());
}

int runTool (int argc, char** argv, const std::function<void (juce::StringArray)>& tool)
{
    // Only an application gets JUCE's X11 error handler. Without it, opening a window on a display that has
    // no window manager ends the process.
    juce::JUCEApplicationBase::createInstance = []() -> juce::JUCEApplicationBase* { return nullptr; };

    const juce::ScopedJuceInitialiser_GUI framework;
    juce::StringArray arguments;

    for (int i = 1; i < argc; ++i)
        arguments.add (juce::String::fromUTF8 (argv[i]));

    try
    {
        tool (arguments);
        return 0;
    }
    catch (const std::exception& error)
    {
        std::cerr << "error: " << error.what() << '\n';
        return 1;
    }
}

juce::File fileFromArgument (const juce::String& path)
{
    return juce::File::getCurrentWorkingDirectory().getChildFile (path);
}

} // namespace vimbo::tools
