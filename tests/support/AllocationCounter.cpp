/*
 * Counts heap calls by stepping in front of the allocator: through the sanitizers' hooks where one
 * is compiled in, otherwise by defining malloc and its relatives over glibc's. Both ways add to
 * the same counter, and countHeapCalls takes the difference across a call.
 */
#include "AllocationCounter.h"

#include <cstddef>

namespace
{
// One per thread, so other threads neither race on it nor show up in a count.
thread_local int heapCalls = 0;
}

// JUCE's buffers use malloc, so replacing operator new would miss most of them.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)

extern "C" int __sanitizer_install_malloc_and_free_hooks (void (*) (const volatile void*, size_t),
                                                          void (*) (const volatile void*));

[[maybe_unused]] static const auto hooks = __sanitizer_install_malloc_and_free_hooks (
    [] (const volatile void*, size_t) { ++heapCalls; }, [] (const volatile void*) { ++heapCalls; });

#else

extern "C"
{
    void* __libc_malloc (size_t);
    void* __libc_calloc (size_t, size_t);
    void* __libc_realloc (void*, size_t);
    void __libc_free (void*);

    void* malloc (size_t size) noexcept
    {
        ++heapCalls;
        // This is glibc's own entry point; calling malloc here would recurse.
        return __libc_malloc (size);
    }

    void* calloc (size_t count, size_t size) noexcept
    {
        ++heapCalls;
        return __libc_calloc (count, size);
    }

    void* realloc (void* block, size_t size) noexcept
    {
        ++heapCalls;
        return __libc_realloc (block, size);
    }

    void free (void* block) noexcept
    {
        // Freeing null does nothing, so it adds 0.
        heapCalls += block != nullptr;
        __libc_free (block);
    }
}

#endif

int vimbo::test::countHeapCalls (const std::function<void()>& function)
{
    const auto before = heapCalls;
    function();
    return heapCalls - before;
}
