#pragma once

// Counts every heap allocation of the benchmark process while counting is set: the allocator's
// entry points are replaced here (operator new, JUCE's HeapBlock and FFTW's aligned buffers all
// end in glibc's allocator), so none can escape the count. Include it in one source file per
// benchmark executable only, after every other header: a system header that declares one of these
// functions again after its definition here would not compile.

#include <atomic>
#include <cstddef>
#include <cstdlib>

namespace benchAllocations
{
inline std::atomic<long> count { 0 };
inline std::atomic<bool> counting { false };
/** While set, only the thread whose tag this is counts (others keep allocating unseen). */
inline std::atomic<const void*> onlyThread { nullptr };
inline thread_local char threadTag = 0;
} // namespace benchAllocations

extern "C"
{
void* __libc_malloc (std::size_t);
void* __libc_calloc (std::size_t, std::size_t);
void* __libc_realloc (void*, std::size_t);
void* __libc_memalign (std::size_t, std::size_t);

static void countAllocation() noexcept
{
    if (! benchAllocations::counting.load (std::memory_order_relaxed))
        return;
    const void* only = benchAllocations::onlyThread.load (std::memory_order_relaxed);
    if (only == nullptr || only == &benchAllocations::threadTag)
        benchAllocations::count.fetch_add (1, std::memory_order_relaxed);
}

void* malloc (std::size_t size) { countAllocation(); return __libc_malloc (size); }
void* calloc (std::size_t n, std::size_t size) { countAllocation(); return __libc_calloc (n, size); }
void* realloc (void* p, std::size_t size) { countAllocation(); return __libc_realloc (p, size); }
void* memalign (std::size_t alignment, std::size_t size) { countAllocation(); return __libc_memalign (alignment, size); }
void* aligned_alloc (std::size_t alignment, std::size_t size) { countAllocation(); return __libc_memalign (alignment, size); }

int posix_memalign (void** result, std::size_t alignment, std::size_t size)
{
    countAllocation();
    *result = __libc_memalign (alignment, size);
    return *result != nullptr ? 0 : 12;  // ENOMEM
}
}
