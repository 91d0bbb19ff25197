#include "tools/Tool.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

// The tests run on the message thread, so messages are delivered only while a test waits.
int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);

    // JUCE unloads Xlib when it shuts down, and the caches that Xlib keeps for life would look like leaks.
    dlopen ("libX11.so.6", RTLD_NOW | RTLD_NODELETE);

    return vimbo::tools::runTool (argc, argv,
                                  [] (const juce::StringArray&)
                                  {
                                      if (RUN_ALL_TESTS() != 0)
                                          vimbo::tools::fail ("tests failed");
                                  });
}
