#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace vimbo
{

/** Reads a block in the layout of AudioProcessor::copyXmlToBinary. The tree is invalid if it can't be read.

    JUCE's XML and Base64 readers trust their input, and a project file can be damaged, so this keeps from
    them whatever would make them overflow the stack, read past the text or allocate without bound.
*/
juce::ValueTree readStateTree (const void* data, int sizeInBytes);

} // namespace vimbo
