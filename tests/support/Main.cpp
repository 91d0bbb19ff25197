#include "tools/Tool.h"

#include <gtest/gtest.h>

// The tests run on the message thread, so messages are delivered only while a test waits.
int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);

    return vimbo::tools::runTool (argc, argv,
                                  [] (const juce::StringArray&)
                                  {
                                      if (RUN_ALL_TESTS() != 0)
                                          vimbo::tools::fail ("tests failed");
                                  });
}
