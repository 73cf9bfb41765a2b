/*
 * Exercises an array of equal-sized raw units that grows in blocks, and a single zeroed memory
 * block. The array needs a unit size, from its constructor or SetUnitSize, before it takes units;
 * adding returns the index of the first new unit, or -1 when refused. Growing can move the array,
 * so a pointer from GetUnit holds only until the next add. The memory block reports a refused size
 * through a null pointer and a size of 0.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "AutoMalloc.h"
#include "QMMalloc.h"

namespace {

// A 72-byte unit, as the display window's subscription units are.
struct Unit {
  char table[24];
  char code[24];
  char field[24];
};
static_assert(sizeof(Unit) == 72, "72-byte unit");

Unit MakeUnit(int n) {
  // Zeroed first, so that bytes not written by the format are the same in every unit.
  Unit unit{};
  std::snprintf(unit.code, sizeof unit.code, "P%d", n);
  return unit;
}

TEST(AutoMalloc, AppendsUnitsPastSeveralBlocksContiguously) {
  CAutoMalloc units;
  ASSERT_TRUE(units.SetUnitSize(sizeof(Unit), 100));
  // With blocks of 100, adding 250 units makes the array grow at 100 and again at 200.
  for (int n = 0; n < 250; ++n) {
    Unit unit = MakeUnit(n);
    ASSERT_EQ(units.AddUnit(&unit), n);
  }
  ASSERT_EQ(units.GetUnitCount(), 250);
  // Taken after the last add; the indexing below works only if all units lie in one unbroken run.
  const Unit* all = static_cast<const Unit*>(units.GetUnit(0));
  for (int n = 0; n < 250; ++n) {
    EXPECT_EQ(units.GetUnit(n), &all[n]);
    EXPECT_STREQ(all[n].code, MakeUnit(n).code);
  }
  EXPECT_EQ(units.GetUnit(250), nullptr);
  EXPECT_EQ(units.GetUnit(-1), nullptr);
}

TEST(AutoMalloc, AppendsACopyOfItsOwnUnitWhileGrowing) {
  CAutoMalloc units(sizeof(Unit), 100);
  for (int n = 0; n < 100; ++n) {
    Unit unit = MakeUnit(n);
    units.AddUnit(&unit);
  }
  // The source lies inside the array that is being moved, so its bytes must survive until they are
  // copied.
  ASSERT_EQ(units.AddUnit(units.GetUnit(7)), 100);  // the block is full: the array moves
  EXPECT_STREQ(static_cast<const Unit*>(units.GetUnit(100))->code, "P7");
  // Index 100 is the last unit, so two units from there would need index 101; the call is refused
  // whole and the count stays 101.
  EXPECT_EQ(units.AddUnits(units.GetUnit(100), 2), -1);  // would read past the last unit
  EXPECT_EQ(units.GetUnitCount(), 101);
}

TEST(AutoMalloc, EmptyKeepsTheUnitSize) {
  CAutoMalloc units(296, 100);
  ASSERT_EQ(units.AddUnits(nullptr, 3), 0);
  const unsigned char* first = static_cast<const unsigned char*>(units.GetUnit(0));
  for (int i = 0; i < 3 * 296; ++i) ASSERT_EQ(first[i], 0) << i;  // null source: zeroed units
  units.Empty();
  EXPECT_EQ(units.GetUnitCount(), 0);
  EXPECT_EQ(units.GetUnit(0), nullptr);
  EXPECT_EQ(units.GetUnitSize(), 296);
  EXPECT_EQ(units.AddUnit(nullptr), 0);
}

TEST(AutoMalloc, RefusesWithoutAUsableUnitSize) {
  CAutoMalloc units;
  Unit unit = MakeUnit(1);
  EXPECT_EQ(units.AddUnit(&unit), -1);
  EXPECT_FALSE(units.SetUnitSize(0));
  EXPECT_FALSE(units.SetUnitSize(-5));
  ASSERT_TRUE(units.SetUnitSize(sizeof(Unit)));
  ASSERT_EQ(units.AddUnit(&unit), 0);
  EXPECT_FALSE(units.SetUnitSize(8));  // units of another size are held
  EXPECT_EQ(units.GetUnitSize(), static_cast<int>(sizeof(Unit)));
  // A count of 0 is refused, not treated as an add of nothing.
  EXPECT_EQ(units.AddUnits(&unit, 0), -1);
  EXPECT_EQ(units.GetUnitCount(), 1);
}

TEST(QMMalloc, GivesAZeroedWritableBlock) {
  CQMMalloc block(1000);
  unsigned char* bytes = static_cast<unsigned char*>(block.GetMemPtr());
  ASSERT_NE(bytes, nullptr);
  EXPECT_EQ(block.GetMemSize(), 1000u);
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(bytes[i], 0) << i;
  // Writes every byte, so the block has to be writable over its full 1000 bytes.
  std::memset(bytes, 0xAB, 1000);
}

TEST(QMMalloc, AbsurdSizesGiveNoBlock) {
  // Covers zero, negative sizes, one byte over the limit and the largest 64-bit value. The limit
  // is cast before 1 is added, so the sum is a signed long.
  for (long size : {0L, -1L, -1000000L, static_cast<long>(CQMMalloc::kMaxBytes) + 1, 0x7FFFFFFFFFFFFFFFL}) {
    CQMMalloc block(size);
    EXPECT_EQ(block.GetMemPtr(), nullptr) << size;
    EXPECT_EQ(block.GetMemSize(), 0u) << size;
  }
}

}  // namespace
