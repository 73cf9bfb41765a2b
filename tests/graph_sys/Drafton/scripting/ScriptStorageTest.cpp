/*
 * Checks script block rounding around multiples of eight: 8 grows to 16, yet 0 stays 0.
 */
#include <gtest/gtest.h>

#include "Drafton/ObjectLinkDialogs.h"

TEST(ScriptStorage, BlockSizeIsTheNextMultipleOfEightAboveTheLength) {
  const struct { unsigned n, size; } cases[] = {{0, 0}, {7, 8}, {8, 16}, {15, 16}, {16, 24}};
  for (const auto& c : cases) EXPECT_EQ(drafton::ScriptBlockSize(c.n), c.size) << c.n;
}
