/*
 * Fills, partly drains and refills an eight-byte CRecvBuffer, then checks that byte order survives
 * and that oversized, negative and null arguments do no harm.
 */
#include <gtest/gtest.h>

#include <vector>

#include "RecvBuffer.h"

namespace {

using Bytes = std::vector<BYTE>;

TEST(RecvBuffer, KeepsOrderAcrossTheWrapAndTakesNoMoreThanFits) {
  gastrel::CRecvBuffer buffer(8);
  Bytes first{1, 2, 3, 4, 5, 6};
  EXPECT_EQ(buffer.Append(first.data(), first.size()), 6u);
  buffer.Remove(4);
  // Six bytes went in and four came out, so two remain and 8 - 2 = 6 of these seven fit; 13 is
  // dropped.
  Bytes second{7, 8, 9, 10, 11, 12, 13};
  EXPECT_EQ(buffer.Append(second.data(), second.size()), 6u) << "only 6 bytes of room";
  EXPECT_EQ(buffer.GetCount(), 8u);
  EXPECT_EQ(buffer.FreeSpace(), 0u);

  Bytes out(10, 0);
  EXPECT_EQ(buffer.Peek(out.data(), 10, 2), 8);
  EXPECT_EQ(Bytes(out.begin(), out.begin() + 8), (Bytes{5, 6, 7, 8, 9, 10, 11, 12}));
  EXPECT_EQ(buffer.GetCount(), 8u) << "Peek removes nothing";

  buffer.Remove(100);
  EXPECT_EQ(buffer.GetCount(), 0u);
  EXPECT_EQ(buffer.Peek(out.data(), 10, 2), 0);
  EXPECT_EQ(buffer.Peek(out.data(), -1, 2), 0);
  EXPECT_EQ(buffer.Peek(nullptr, 10, 2), 0);
  buffer.Remove(-5);
  EXPECT_EQ(buffer.GetCount(), 0u);
}

}  // namespace
