// The start-up heap: grown once, kept for the allocations that follow, its large-page part advised
// to use large pages.
#include <gtest/gtest.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "compat/sys/heap_start.h"

namespace {

constexpr std::uintptr_t kLargePage = 2 * 1024 * 1024;

std::uintptr_t ProgramBreak() { return reinterpret_cast<std::uintptr_t>(sbrk(0)); }

// The "VmFlags" line of the mapping in /proc/self/smaps that holds address; empty when none does.
std::string MappingFlags(std::uintptr_t address) {
  std::ifstream smaps("/proc/self/smaps");
  std::string line;
  bool inside = false;
  while (std::getline(smaps, line)) {
    unsigned long low = 0, high = 0;
    if (std::sscanf(line.c_str(), "%lx-%lx ", &low, &high) == 2 && line.find(':') > line.find(' ')) {
      inside = address >= low && address < high;
    } else if (inside && line.rfind("VmFlags:", 0) == 0) {
      return line;
    }
  }
  return std::string();
}

bool LargePagesOffered() {
  std::ifstream setting("/sys/kernel/mm/transparent_hugepage/enabled");
  std::string text;
  std::getline(setting, text);
  return text.find("[never]") == std::string::npos && !text.empty();
}

TEST(StartUpHeap, GrowsOnceAndTheAllocationsThatFollowFillItsLargePages) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer's allocator keeps no program-break heap";
#endif
  constexpr std::size_t kBytes = 6 * 1024 * 1024;
  const std::uintptr_t before = ProgramBreak();
  ASSERT_TRUE(compat::PrepareStartUpHeap(kBytes));
  const std::uintptr_t after = ProgramBreak();
  EXPECT_GE(after - before, kBytes);

  // Small allocations are cut from what was grown, with no further growth, and none of them from
  // the small pages before its first large page.
  const std::uintptr_t firstLargePage = (before + kLargePage - 1) & ~(kLargePage - 1);
  std::vector<void*> blocks;
  int fromGrown = 0;
  for (int i = 0; i < 256; ++i) {
    blocks.push_back(std::malloc(4000));
    const auto address = reinterpret_cast<std::uintptr_t>(blocks.back());
    if (address < before || address >= after) continue;  // a free block the heap had already
    ++fromGrown;
    EXPECT_GE(address, firstLargePage - 16) << "block " << i;
  }
  EXPECT_EQ(ProgramBreak(), after);
  EXPECT_GT(fromGrown, 200);
  if (LargePagesOffered()) {
    EXPECT_NE(MappingFlags(firstLargePage + kLargePage / 2).find(" hg"), std::string::npos)
        << MappingFlags(firstLargePage + kLargePage / 2);
  }
  for (void* block : blocks) std::free(block);
}

TEST(StartUpHeap, LeavesTheHeapAsItWasWhenMallocKeepsLargeBlocksApart) {
  // A program that fixed malloc's mmap threshold keeps every large block in a mapping of its own;
  // under the sanitizer, its allocator keeps every block away from the program break.
  EXPECT_EXIT(
      {
        mallopt(M_MMAP_THRESHOLD, 128 * 1024);
        const std::uintptr_t before = ProgramBreak();
        const bool grown = compat::PrepareStartUpHeap(6 * 1024 * 1024);
        std::_Exit(!grown && ProgramBreak() == before ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

}  // namespace
