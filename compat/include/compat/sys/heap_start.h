// The malloc heap made ready for a window program's start.
#pragma once

#include <cstddef>

namespace compat {

// What a window program's start grows the heap by: the editor and the runtime build two to three
// megabytes of heap before their first screen.
constexpr std::size_t kStartUpHeapBytes = 6 * 1024 * 1024;

// Grows the malloc heap once by `bytes`, leaving the new pages untouched for the allocations that
// follow, and asks the system to back the part of them aligned to large pages with large pages.
// False when the heap was not grown so (another allocator, or malloc's thresholds fixed by the
// program); nothing else changes then.
bool PrepareStartUpHeap(std::size_t bytes);

}  // namespace compat
