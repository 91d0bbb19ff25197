#pragma once

#include <juce_core/juce_core.h>

// JUCE's readers believe what a file says about itself. These keep from them the parts that can make them
// hang, crash or allocate gigabytes.
namespace vimbo
{

/** Opens a file for a format's reader. Of a WAV or AIFF file the stream shows only the format and the
    samples, and it is null unless they are mono or stereo at a bit depth that the readers convert.
*/
std::unique_ptr<juce::InputStream> openWithoutMetadata (const juce::File&);

/** For a file that the Ogg Vorbis reader has opened: whether it is safe to read samples from it too. */
bool isDecodableOgg (const juce::File&);

} // namespace vimbo
