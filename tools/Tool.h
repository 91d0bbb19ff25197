#pragma once

#include <juce_events/juce_events.h>

namespace vimbo::tools
{

/** How everything in tools/ reports a failure: throws a std::runtime_error with a text for the user. */
[[noreturn]] void fail (const juce::String& message);

/** The body of a main(): starts JUCE with this thread as its message thread, and turns a failure into a
    message and an exit code.
*/
int runTool (int argc, char** argv, const std::function<void (juce::StringArray arguments)>& tool);

juce::File fileFromArgument (const juce::String& path);

} // namespace vimbo::tools
