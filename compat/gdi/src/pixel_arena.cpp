#include "pixel_arena.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace compat::pixel_arena {

namespace {

constexpr std::size_t kPage = 4096;
constexpr std::size_t kLargePage = 2 * 1024 * 1024;
// Address space taken at a time: untouched parts of it cost nothing but the reservation.
constexpr std::size_t kChunkBytes = 32 * 1024 * 1024;

std::size_t RoundUp(std::size_t value, std::size_t step) { return (value + step - 1) / step * step; }

// What a block of bytes takes of a chunk: whole pages, at least one.
std::size_t BlockBytes(std::size_t bytes) { return RoundUp(std::max<std::size_t>(bytes, 1), kPage); }

struct Chunk {
  std::uint8_t* base = nullptr;
  std::size_t size = 0;
  // Free ranges, offset -> length: apart from each other and never touching (given-back
  // neighbours are joined).
  std::map<std::size_t, std::size_t> free;
  std::size_t taken = 0;
  // Offsets below this may hold pixels of a block given back; above it the pages were never
  // written and still read as zero.
  std::size_t written = 0;

  bool Holds(const std::uint8_t* block) const { return block >= base && block < base + size; }
};

std::mutex g_lock;
std::vector<std::unique_ptr<Chunk>> g_chunks;
std::size_t g_chunkBytes = 0;

// A chunk starting on a large-page boundary, so that the system can back all of it with large
// pages: more is mapped than needed and the ends are trimmed.
std::unique_ptr<Chunk> MapChunk(std::size_t size) {
  void* raw = mmap(nullptr, size + kLargePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) return nullptr;
  const auto start = reinterpret_cast<std::uintptr_t>(raw);
  const std::uintptr_t aligned = RoundUp(start, kLargePage);
  if (aligned > start) munmap(raw, aligned - start);
  const std::uintptr_t end = start + size + kLargePage;
  if (end > aligned + size) munmap(reinterpret_cast<void*>(aligned + size), end - (aligned + size));
  madvise(reinterpret_cast<void*>(aligned), size, MADV_HUGEPAGE);
  auto chunk = std::make_unique<Chunk>();
  chunk->base = reinterpret_cast<std::uint8_t*>(aligned);
  chunk->size = size;
  chunk->free.emplace(0, size);
  return chunk;
}

// Takes need bytes from the first free range of the chunk that holds them; the bytes of the
// block that may be dirty go to dirty. nullptr when no range is large enough.
std::uint8_t* TakeFrom(Chunk& chunk, std::size_t need, std::size_t& dirty) {
  auto range = std::find_if(chunk.free.begin(), chunk.free.end(), [need](const auto& r) { return r.second >= need; });
  if (range == chunk.free.end()) return nullptr;
  const std::size_t offset = range->first, length = range->second;
  chunk.free.erase(range);
  if (length > need) chunk.free.emplace(offset + need, length - need);
  chunk.taken += need;
  dirty = chunk.written > offset ? std::min(chunk.written, offset + need) - offset : 0;
  chunk.written = std::max(chunk.written, offset + need);
  return chunk.base + offset;
}

}  // namespace

std::uint8_t* Take(std::size_t bytes) {
  const std::size_t need = BlockBytes(bytes);
  std::uint8_t* block = nullptr;
  std::size_t dirty = 0;
  {
    std::lock_guard<std::mutex> hold(g_lock);
    for (auto& chunk : g_chunks) {
      block = TakeFrom(*chunk, need, dirty);
      if (block != nullptr) break;
    }
    if (block == nullptr) {
      std::unique_ptr<Chunk> chunk = MapChunk(std::max(RoundUp(need, kLargePage), kChunkBytes));
      if (chunk == nullptr) return nullptr;
      block = TakeFrom(*chunk, need, dirty);
      g_chunkBytes += chunk->size;
      g_chunks.push_back(std::move(chunk));
    }
  }
  // Outside the lock: the block is the caller's alone now.
  if (dirty > 0) std::memset(block, 0, dirty);
  return block;
}

void Give(std::uint8_t* block, std::size_t bytes) {
  if (block == nullptr) return;
  const std::size_t need = BlockBytes(bytes);
  std::lock_guard<std::mutex> hold(g_lock);
  auto owner = std::find_if(g_chunks.begin(), g_chunks.end(), [block](const auto& c) { return c->Holds(block); });
  if (owner == g_chunks.end()) return;
  Chunk& chunk = **owner;
  chunk.taken -= need;
  if (chunk.taken == 0) {
    munmap(chunk.base, chunk.size);
    g_chunkBytes -= chunk.size;
    g_chunks.erase(owner);
    return;
  }
  std::size_t offset = static_cast<std::size_t>(block - chunk.base), length = need;
  auto next = chunk.free.lower_bound(offset);
  if (next != chunk.free.end() && next->first == offset + length) {
    length += next->second;
    next = chunk.free.erase(next);
  }
  if (next != chunk.free.begin()) {
    auto before = std::prev(next);
    if (before->first + before->second == offset) {
      offset = before->first;
      length += before->second;
      chunk.free.erase(before);
    }
  }
  chunk.free.emplace(offset, length);
}

void Populate(std::uint8_t* block, std::size_t bytes) {
  // Where the system cannot make the pages at once, they come by faults as they are written.
  if (block != nullptr && bytes > 0) madvise(block, BlockBytes(bytes), MADV_POPULATE_WRITE);
}

std::size_t ChunkBytes() {
  std::lock_guard<std::mutex> hold(g_lock);
  return g_chunkBytes;
}

}  // namespace compat::pixel_arena
