// The symbol object without pixels: animation, connection points, the aspect lock, and the record
// with its two blocks in files, data blocks and copies.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "RecordFiles.h"
#include "SymbolFixtures.h"
#include "graph/ClassVersion.h"
#include "graph/ObjFactory.h"
#include "graph/PaintInfo.h"
#include "graph/PointObj.h"
#include "graph/RecordReader.h"

using namespace symbol_test;

namespace {

class PointObjectTest : public LibraryTest {
 protected:
  void SetUp() override {
    LibraryTest::SetUp();
    // 1001/0: ten statuses; 1001/1: a 100 x 50 picture with link nodes at (10, 25) and (90, 25).
    for (int k = 0; k < 10; ++k) g_SymLib.AddSymbolObject("动画", "十态", HalvesPicture());
    g_SymLib.AddSymbolObject("动画", "接点", Picture({Filled(FRECT{0, 0, 100, 50}, kRed), Node(CFPoint(10, 25), 5),
                                                      Node(CFPoint(90, 25), 5)}));
  }

  // Writes obj after a class-version block and reads it back into a new object of its shape.
  static CBaseObj* RoundTrip(CBaseObj* obj) {
    File file(std::tmpfile());
    EXPECT_EQ(RWClassVersionInfo(file.get(), 1), 1);
    EXPECT_EQ(obj->RWPicFile(file.get(), 1), 1);
    FreeClassVersionInfo();
    std::rewind(file.get());
    EXPECT_EQ(RWClassVersionInfo(file.get(), 0), 1);
    CBaseObj* read = NewPlenwickShape(obj->GetObjectShape());
    EXPECT_EQ(read->RWPicFile(file.get(), 0), 1);
    FreeClassVersionInfo();
    return read;
  }
};

}  // namespace

TEST_F(PointObjectTest, AnimationSteps) {
  // Eight FreshMotion calls on the ten-status symbol with the default six frames, from status 0;
  // each digit the status after a call.
  struct Case {
    int type;
    int status;
    const char* statuses;
    int runState;
  };
  const Case cases[] = {
      {0, 1, "12345612", 1}, {0, 2, "22222222", 0}, {0, 3, "33333333", 0}, {0, 4, "44444444", 0},
      {1, 1, "65432165", 1}, {1, 2, "22222222", 0}, {1, 3, "33333333", 0}, {1, 4, "44444444", 0},
      {2, 1, "12345612", 1}, {2, 2, "65432165", 2}, {2, 3, "33333333", 0}, {2, 4, "44444444", 0},
      {3, 1, "12345612", 1}, {3, 2, "01122334", 2}, {3, 3, "00011112", 3}, {3, 4, "00000001", 4},
      {4, 1, "65432165", 1}, {4, 2, "06655443", 2}, {4, 3, "00066665", 3}, {4, 4, "00000006", 4},
      {3, 0, "00000000", 0}, {5, 1, "11111111", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "type " << c.type << " status " << c.status);
    CPointObj symbol(CFRect(0, 0, 100, 100));
    symbol.SetSymbolInfo(1001, 0, 0);
    symbol.SetIsMotion(1);
    symbol.SetMotionType(c.type);
    symbol.SetSymbolStatus(static_cast<unsigned char>(c.status), 0);
    EXPECT_EQ(symbol.GetFrameCount(), CPointObj::kDefaultFrames);
    EXPECT_EQ(symbol.GetRunState(), c.runState);
    std::string seen;
    for (int call = 0; call < 8; ++call) {
      symbol.FreshMotion();
      short status = 0;
      symbol.GetSymbolStatus(status);
      seen += static_cast<char>('0' + status);
    }
    EXPECT_EQ(seen, c.statuses);
  }
}

TEST_F(PointObjectTest, FramesTicksAndStillSymbols) {
  CPointObj symbol(CFRect(0, 0, 100, 100));
  symbol.SetSymbolInfo(1001, 0, 0);
  symbol.SetIsMotion(1);
  symbol.SetMotionType(0);
  symbol.SetSymbolStatus(1, 3);  // three frames: statuses 1 to 3
  EXPECT_EQ(symbol.GetFrameCount(), 3);
  std::string seen;
  for (int call = 0; call < 5; ++call) {
    symbol.FreshMotion();
    short status = 0;
    symbol.GetSymbolStatus(status);
    seen += static_cast<char>('0' + status);
  }
  EXPECT_EQ(seen, "12312");
  symbol.SetSymbolStatus(1, 0);
  EXPECT_EQ(symbol.GetFrameCount(), 3) << "0 keeps the frame count";

  // The variable-speed counter returns to 0 when it reaches 256.
  symbol.SetMotionType(3);
  symbol.SetSymbolStatus(2, 0);
  for (int call = 1; call <= 255; ++call) symbol.FreshMotion();
  EXPECT_EQ(symbol.GetMotionTick(), 255);
  symbol.FreshMotion();
  EXPECT_EQ(symbol.GetMotionTick(), 0);
  symbol.FreshMotion();
  EXPECT_EQ(symbol.GetMotionTick(), 1);

  // A still symbol shows the live status as it comes; FreshMotion does nothing.
  CPointObj still(CFRect(0, 0, 100, 100));
  still.SetSymbolInfo(1001, 0, 0);
  still.SetSymbolStatus(7, 0);
  still.FreshMotion();
  short status = 0;
  still.GetSymbolStatus(status);
  EXPECT_EQ(status, 7);
  EXPECT_EQ(still.GetFrameCount(), 0);

  // A missing symbol never animates.
  CPointObj missing(CFRect(0, 0, 100, 100));
  missing.SetSymbolInfo(999, 0, 0);
  missing.SetIsMotion(1);
  missing.SetSymbolStatus(1, 0);
  missing.FreshMotion();
  missing.GetSymbolStatus(status);
  EXPECT_EQ(status, 0);
}

TEST_F(PointObjectTest, ConnectionPoints) {
  const CFPoint none = CPointObj::NoLinkPoint();
  EXPECT_EQ(_objpaintinfo.nHandleWidth, 8);
  EXPECT_DOUBLE_EQ(none.x, static_cast<double>(static_cast<std::int32_t>(0xEFFFFFF7u)));
  EXPECT_DOUBLE_EQ(none.y, none.x);

  struct Case {
    const char* what;
    int lock;
    int mirrored;
    int index;
    CFPoint expected;
    CFRect rectAfter;
  };
  const Case cases[] = {
      // The picture (0, 0, 100, 50) on (0, 0, 200, 200): locked, it shrinks to 200 x 100 at its left-top.
      {"locked, first", 1, 0, 0, CFPoint(20, 50), CFRect(0, 0, 200, 100)},
      {"locked, second", 1, 0, 1, CFPoint(180, 50), CFRect(0, 0, 200, 100)},
      {"locked, mirrored", 1, 1, 0, CFPoint(180, 50), CFRect(0, 0, 200, 100)},
      {"free", 0, 0, 0, CFPoint(20, 100), CFRect(0, 0, 200, 200)},
      {"free, mirrored", 0, 1, 1, CFPoint(20, 100), CFRect(0, 0, 200, 200)},
      {"no such node", 0, 0, 2, none, CFRect(0, 0, 200, 200)},
      {"negative", 0, 0, -1, none, CFRect(0, 0, 200, 200)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CPointObj symbol(CFRect(0, 0, 200, 200));
    symbol.SetSymbolInfo(1001, 1, 0);
    STRUCT_POINTOBJINFO info;
    symbol.GetPointInfo(info);
    info.bLockHW = static_cast<BYTE>(c.lock);
    symbol.SetPointInfo(info);
    symbol.SetHTurnFlag(c.mirrored);
    const CFPoint p = symbol.GetLinkPoint(c.index);
    EXPECT_NEAR(p.x, c.expected.x, 1e-9);
    EXPECT_NEAR(p.y, c.expected.y, 1e-9);
    EXPECT_EQ(symbol.GetObjectRect(), c.rectAfter);
    EXPECT_EQ(symbol.GetLinkNum(), 2);
  }
  CPointObj missing(CFRect(0, 0, 200, 200));
  missing.SetSymbolInfo(1001, 9, 0);
  EXPECT_EQ(missing.GetLinkNum(), 0);
  EXPECT_EQ(missing.GetHandleCount(), 0u);
  EXPECT_DOUBLE_EQ(missing.GetLinkPoint(0).x, none.x);

  // The lock set through its setter keeps the height and follows the symbol's proportions.
  CPointObj locked(CFRect(0, 0, 200, 200));
  locked.SetSymbolInfo(1001, 1, 0);
  locked.SetLockHWFlag(0);
  EXPECT_EQ(locked.GetObjectRect(), CFRect(0, 0, 200, 200));
  locked.SetLockHWFlag(1);
  EXPECT_EQ(locked.GetObjectRect(), CFRect(0, 0, 400, 200));
}

TEST_F(PointObjectTest, BlocksTravelWithTheirOwnLengths) {
  CPointObj symbol(CFRect(0, 0, 100, 100));
  symbol.SetSymbolInfo(1001, 0, 3);
  const char expr[] = {'a', '>', '1', '\0', 'x'};  // not a C string: bytes with their length
  EXPECT_EQ(symbol.SetExprData(expr, sizeof expr), 1);
  EXPECT_EQ(symbol.SetExprData(nullptr, 4), 0) << "cannot clear";
  EXPECT_EQ(symbol.GetExprLength(), 5);
  symbol.SetParamLen(6);
  symbol.SetParamData("订阅数");
  EXPECT_EQ(symbol.GetParamLen(), 6);

  // The record's lengths follow the blocks, whatever record is set.
  STRUCT_POINTOBJINFO info;
  symbol.GetPointInfo(info);
  info.nExprLen = 1000;
  info.nParamLen = 77;
  symbol.SetPointInfo(info);
  EXPECT_EQ(symbol.GetExprLength(), 5);
  EXPECT_EQ(symbol.GetParamLen(), 6);

  std::unique_ptr<CBaseObj> read(RoundTrip(&symbol));
  auto* back = dynamic_cast<CPointObj*>(read.get());
  ASSERT_NE(back, nullptr);
  ASSERT_EQ(back->GetExprLength(), 5);
  EXPECT_EQ(std::memcmp(back->GetExprData(), expr, 5), 0);
  ASSERT_EQ(back->GetParamLen(), 6);
  EXPECT_EQ(std::memcmp(back->GetParamData(), "订阅数", 6), 0);
  short c = 0, s = 0, st = 0;
  back->GetSymbolInfo(c, s, st);
  EXPECT_EQ(c, 1001);
  EXPECT_EQ(st, 3);

  // Clones and taken properties carry the same bytes.
  std::unique_ptr<CBaseObj> clone(symbol.Clone());
  auto* copy = static_cast<CPointObj*>(clone.get());
  ASSERT_EQ(copy->GetExprLength(), 5);
  EXPECT_NE(copy->GetExprData(), symbol.GetExprData());
  EXPECT_EQ(std::memcmp(copy->GetExprData(), expr, 5), 0);
  CPointObj taker(CFRect(0, 0, 1, 1));
  ASSERT_EQ(taker.SetObjectProp(&symbol), 1);
  EXPECT_EQ(taker.GetParamLen(), 6);
  EXPECT_EQ(std::memcmp(taker.GetParamData(), "订阅数", 6), 0);
  CRectObj other(FRECT{0, 0, 1, 1});
  EXPECT_EQ(taker.SetObjectProp(&other), 0);

  // Freeing the data frees the length with it; a shorter length keeps the head of the block.
  symbol.SetParamData(nullptr);
  EXPECT_EQ(symbol.GetParamLen(), 0);
  EXPECT_EQ(symbol.GetParamData(), nullptr);
  std::unique_ptr<CBaseObj> empty(RoundTrip(&symbol));
  EXPECT_EQ(static_cast<CPointObj*>(empty.get())->GetParamLen(), 0);
  symbol.SetParamLen(4);
  symbol.SetParamData("abcd");
  symbol.SetParamLen(2);
  EXPECT_EQ(std::memcmp(symbol.GetParamData(), "ab", 2), 0);

  // The data block: the rectangle's block and the record; reading keeps the object's own blocks.
  std::vector<char> block(static_cast<std::size_t>(symbol.GetObjLength()));
  char* at = block.data();
  ASSERT_EQ(symbol.GetObjectData(&at), 1);
  CPointObj target(CFRect(0, 0, 1, 1));
  int used = 0;
  ASSERT_EQ(target.SetObjectData(block.data(), used), 1);
  EXPECT_EQ(used, symbol.GetObjLength());
  EXPECT_EQ(target.GetExprLength(), 0);
  EXPECT_EQ(target.GetExprData(), nullptr);
  target.GetSymbolInfo(c, s, st);
  EXPECT_EQ(c, 1001);
}

TEST_F(PointObjectTest, StoredLengthsBeyondTheFileFailTheRead) {
  CPointObj symbol(CFRect(0, 0, 100, 100));
  symbol.SetExprData("x>1", 3);
  File file(std::tmpfile());
  ASSERT_EQ(RWClassVersionInfo(file.get(), 1), 1);
  const long objectAt = FileSize(file.get());
  ASSERT_EQ(symbol.RWPicFile(file.get(), 1), 1);
  FreeClassVersionInfo();
  const long size = FileSize(file.get());
  // The expression length sits 8 bytes before the record's end, the record 3 bytes before the end.
  const long exprLengthAt = size - 3 - 8;
  std::fseek(file.get(), exprLengthAt, SEEK_SET);
  const unsigned char huge[4] = {0xFF, 0xFF, 0xFF, 0x0F};
  std::fwrite(huge, 1, 4, file.get());
  std::fflush(file.get());
  std::rewind(file.get());
  ASSERT_EQ(RWClassVersionInfo(file.get(), 0), 1);
  ASSERT_EQ(std::ftell(file.get()), objectAt);
  CPointObj read(CFRect(0, 0, 1, 1));
  EXPECT_EQ(read.RWPicFile(file.get(), 0), 0);
  EXPECT_EQ(vectalo::LastRecordFault(), vectalo::RecordFault::kSizeOutOfRange);
  EXPECT_EQ(read.GetExprLength(), 0);
  EXPECT_EQ(read.GetExprData(), nullptr);
  FreeClassVersionInfo();
}
