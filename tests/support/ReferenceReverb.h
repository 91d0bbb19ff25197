#pragma once

#include "States.h"

namespace vimbo::test
{

/** What the plug-in should make of an input, worked out the slow way: in double precision, one sample at a
    time, with a direct convolution and with whole histories in place of rings. It shares no code with
    processor/, and only the tail's algorithm with JUCE. The response is at the input's rate.
*/
Buffer
referenceReverb (const Buffer& input, const Buffer& response, const Values&, double rate, int blockSize);

} // namespace vimbo::test
