/*
 * Checks how ApplyTrainItem turns one S_TRAIN item into an AtsTableRecord. Each test prepares the
 * record's memory differently, because what was in it beforehand matters: direction 0 wipes it,
 * while another direction leaves the stored key alone.
 */
#include "AtsRecord.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

S_TRAIN Item(int index, int dir, int edge, unsigned offsetCm, int head, int state, int tdn) {
  S_TRAIN t{};
  t.index = static_cast<BYTE>(index);
  t.direction = static_cast<BYTE>(dir);
  t.parentEdge = static_cast<WORD>(edge);
  t.offset = offsetCm;
  t.headCode = static_cast<BYTE>(head);
  t.state = static_cast<BYTE>(state);
  t.tdn = static_cast<WORD>(tdn);
  return t;
}

TEST(AtsRecordTest, TrainItemFillsTheFieldsAndText) {
  AtsTableRecord rec;
  std::memset(&rec, 0, sizeof rec);
  FormatAtsKey(7, rec.key);
  // The train number is the base plus the index, 1300 + 7 = 1307. The offset is divided by 100, so
  // 12345 becomes 123.45, and the text prints it with three decimals.
  ApplyTrainItem(rec, Item(7, 1, 12, 12345, 3, 2, 456), 1300);
  EXPECT_STREQ(rec.key, "07");
  EXPECT_EQ(rec.TrainID, 1307);
  EXPECT_EQ(rec.Dir, 1);
  EXPECT_EQ(rec.ParentEdge, 12);
  EXPECT_FLOAT_EQ(rec.Offset, 123.45f);
  EXPECT_EQ(rec.State, 2);
  EXPECT_EQ(rec.HeadCode, 3);
  EXPECT_EQ(rec.TDN, 456);
  EXPECT_STREQ(rec.text, "TrainID=1307\nDir=1\nParentEdge=12\nOffset=123.450\nState=2\nHeadCode=3\nTDN=456\n");
}

TEST(AtsRecordTest, DirectionZeroClearsTheRecordFirst) {
  AtsTableRecord rec;
  // The 0xAB fill makes any byte the reset leaves untouched show up as non-zero, padding and the
  // tail of text included.
  std::memset(&rec, 0xAB, sizeof rec);
  ApplyTrainItem(rec, Item(5, 0, 0, 0, 0, 0, 0), 1300);  // a reset item
  EXPECT_STREQ(rec.key, "05");
  // "05" and its terminator take bytes 0 to 2, so the rest of the key starts at 3.
  for (size_t i = 3; i < sizeof rec.key; ++i) EXPECT_EQ(rec.key[i], 0);
  EXPECT_EQ(rec.TrainID, 1305);
  const auto* bytes = reinterpret_cast<const unsigned char*>(&rec);
  for (size_t i : {29u, 30u, 31u, 42u, 43u}) EXPECT_EQ(bytes[i], 0) << i;  // bytes no field covers
  EXPECT_EQ(rec.Dir, 0);
  EXPECT_EQ(rec.Offset, 0.0f);
  size_t textLen = std::strlen(rec.text);
  for (size_t i = textLen; i < sizeof rec.text; ++i) EXPECT_EQ(rec.text[i], 0);
}

TEST(AtsRecordTest, OtherDirectionsKeepTheStoredKey) {
  AtsTableRecord rec{};
  std::strcpy(rec.key, "07");
  ApplyTrainItem(rec, Item(7, 2, 1, 100, 0, 0, 0), 1300);
  EXPECT_STREQ(rec.key, "07");
  EXPECT_EQ(rec.Dir, 2);
}

}  // namespace
