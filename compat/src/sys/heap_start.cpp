// A program's start grows the malloc heap by a few megabytes in small steps, and the first write
// to each new 4 KiB page is a fault. Where faults are dear they are a large part of the start: a
// virtual machine with shadow page tables takes some 15 us for each, against a quarter of a
// microsecond a page when a 2 MiB large page is made at once. So the heap grows once, ahead of
// need, and the part of it aligned to large pages is advised to use them: the start's small
// allocations then fill a few large pages instead of faulting page by page.
//
// glibc's malloc gives a block above its mmap threshold a mapping of its own and, when that block
// is freed, raises the threshold to the block's size and the trim threshold to twice it (its own
// adaptation to programs that use large blocks). After one such block, a second of the same size
// comes from the heap, which grows once for it; freed, it joins the heap's top, which stays under
// the trim threshold and so is kept, its pages still untouched.
#include "compat/sys/heap_start.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

namespace compat {

namespace {

constexpr std::uintptr_t kLargePage = 2 * 1024 * 1024;
// The first block is this much larger than the second, so that the second lies under the
// threshold the first one raised.
constexpr std::size_t kThresholdMargin = 64 * 1024;
// A head smaller than this is not worth keeping: it spares fewer faults than it takes.
constexpr std::size_t kLeastHead = 16 * 1024;

std::uintptr_t ProgramBreak() { return reinterpret_cast<std::uintptr_t>(sbrk(0)); }

}  // namespace

bool PrepareStartUpHeap(std::size_t bytes) {
  // Held in volatile pointers: a block allocated and freed unused may otherwise be dropped whole
  // by the compiler.
  void* volatile first = std::malloc(bytes + kThresholdMargin);
  std::free(first);
  void* volatile grown = std::malloc(bytes);
  if (grown == nullptr) return false;
  const auto start = reinterpret_cast<std::uintptr_t>(grown);
  // A block of the heap ends below the program break; a mapping of its own lies far above it and
  // goes back to the system when freed.
  const bool inHeap = start + bytes <= ProgramBreak();
  const std::uintptr_t from = (start + kLargePage - 1) & ~(kLargePage - 1);
  const std::uintptr_t to = (start + bytes) & ~(kLargePage - 1);
  if (!inHeap || to <= from) {
    std::free(grown);
    return inHeap;
  }
  // Without large pages (a kernel without them, or turned off) the heap is still grown once.
  madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
  // The allocations that follow are cut from the start of the heap's top. The block's head, up to
  // the first large page, stays allocated and is never written, so it costs address space only,
  // and they start on that page instead of first faulting the small pages before it; shrunk in
  // place, the rest of the block joins the top.
  const std::size_t head = from - start;
  if (head >= kLeastHead) {
    void* volatile kept = std::realloc(grown, head - sizeof(void*));
    (void)kept;
  } else {
    std::free(grown);
  }
  return true;
}

}  // namespace compat
