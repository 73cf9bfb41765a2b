// Large pixel blocks share the process's pixel arena: each must read as zero when made, whether
// its pages are new or were another block's, must not overlap a block still alive, and the
// arena's address space must go back to the system when its blocks are gone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "compat/gdi/surface.h"

namespace {

bool AllZero(const compat::PixelMemory& block) {
  return std::all_of(block.data(), block.data() + block.size(), [](std::uint8_t b) { return b == 0; });
}

TEST(PixelMemoryTest, LargeBlocksAreZeroApartAndGivenBack) {
  const size_t before = compat::PixelArenaBytes();
  {
    // Below the arena's size (from the heap), one page and a bit, a window's size, and one larger
    // than a chunk of the arena.
    const std::vector<size_t> sizes = {4000, 256 * 1024 + 1, 1920u * 1080u * 4u, 48u << 20};
    std::vector<std::unique_ptr<compat::PixelMemory>> blocks;
    for (size_t size : sizes) {
      blocks.push_back(std::make_unique<compat::PixelMemory>(size, size > (1u << 20)));
      const compat::PixelMemory& block = *blocks.back();
      ASSERT_NE(block.data(), nullptr);
      EXPECT_EQ(block.size(), size);
      EXPECT_TRUE(AllZero(block)) << size;
    }
    for (size_t i = 0; i < blocks.size(); ++i) {
      for (size_t j = i + 1; j < blocks.size(); ++j) {
        const std::uint8_t *a = blocks[i]->data(), *b = blocks[j]->data();
        EXPECT_TRUE(a + blocks[i]->size() <= b || b + blocks[j]->size() <= a) << sizes[i] << " and " << sizes[j];
      }
    }
    for (auto& block : blocks) std::fill(block->data(), block->data() + block->size(), 0xAB);

    // A block given back and made again larger, over the pages it wrote and past them, reads as
    // zero; the block before it keeps its bytes.
    blocks[2].reset();
    blocks[2] = std::make_unique<compat::PixelMemory>(sizes[2] + (1u << 20));
    EXPECT_TRUE(AllZero(*blocks[2]));
    EXPECT_EQ(blocks[1]->data()[0], 0xAB);
    EXPECT_EQ(blocks[1]->data()[sizes[1] - 1], 0xAB);

    // Moved blocks keep their memory; the one moved from holds none.
    compat::PixelMemory moved(std::move(*blocks[3]));
    EXPECT_EQ(moved.data()[0], 0xAB);
    EXPECT_EQ(blocks[3]->data(), nullptr);
    EXPECT_GT(compat::PixelArenaBytes(), before);
  }
  EXPECT_EQ(compat::PixelArenaBytes(), before);
}

}  // namespace
