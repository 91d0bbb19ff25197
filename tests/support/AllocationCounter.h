#pragma once

#include <functional>

namespace vimbo::test
{

/** How often this thread allocates or frees during the call, through malloc or new. */
int countHeapCalls (const std::function<void()>&);

} // namespace vimbo::test
