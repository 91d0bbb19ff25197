#pragma once

#include "tools/AudioFiles.h"

namespace vimbo::tools
{

/** Four seconds of a plucked melody, dry and with gaps for the reverb to show in. */
Audio makeDemoPhrase();

} // namespace vimbo::tools
