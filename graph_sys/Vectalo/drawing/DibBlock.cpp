// Size-aware memory blocks for packed DIBs: a small header in front of the bytes keeps the size,
// so a block can be written out whole without the caller carrying its length.
#include "graph/DibBlock.h"

#include <cstdlib>
#include <new>

namespace {

struct alignas(std::max_align_t) BlockHeader {
  std::size_t size;
};

BlockHeader* HeaderOf(HGLOBAL block) { return static_cast<BlockHeader*>(block); }

}  // namespace

HGLOBAL DibBlockAlloc(std::size_t size) {
  if (size == 0 || size > static_cast<std::size_t>(-1) - sizeof(BlockHeader)) return nullptr;
  void* memory = std::calloc(1, sizeof(BlockHeader) + size);
  if (memory == nullptr) return nullptr;
  auto* header = new (memory) BlockHeader{size};
  return header;
}

void* DibBlockLock(HGLOBAL block) { return block ? static_cast<void*>(HeaderOf(block) + 1) : nullptr; }

std::size_t DibBlockSize(HGLOBAL block) { return block ? HeaderOf(block)->size : 0; }

void DibBlockFree(HGLOBAL block) { std::free(block); }
