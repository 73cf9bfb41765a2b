// Script links: the entry arrays, the stored form read back through the bounded reader, and the
// colour action on the attached object.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "LayerFixtures.h"
#include "graph/ClassVersion.h"
#include "graph/RecordReader.h"
#include "graph/ScriptLink.h"

namespace {

// Exercises a script link from its entry arrays, through its file form, to the colour it puts on
// an attached object. Small builders fill actions and points for the link's own calls, while the
// byte builders lay out the stored form by hand, so that reading meets duplicate pairs and counts
// the data does not back. In a file, a class-version block comes first and must be written or read
// before the link's record; the actions follow that record, then the points. A read that fails has
// to leave the link empty, and the fixture frees the class-version data after its tests.
STRUCT_ACTINFO Action(int kind, int subKind, const char* expression, COLORREF start = 0, COLORREF end = 0) {
  STRUCT_ACTINFO a;
  std::memset(&a, 0, sizeof a);
  a.nKind = kind;
  a.nSubKind = subKind;
  // Copying at most the size less one leaves the last byte as the memset made it, so the text
  // stays terminated however long the expression is.
  std::strncpy(a.szExpression, expression, sizeof a.szExpression - 1);
  a.crStart = start;
  a.crEnd = end;
  return a;
}

STRUCT_RTPINFO Point(const char* table, const char* field, const char* code) {
  STRUCT_RTPINFO p;
  std::memset(&p, 0, sizeof p);
  std::strncpy(p.szTable, table, sizeof p.szTable - 1);
  std::strncpy(p.szField, field, sizeof p.szField - 1);
  std::strncpy(p.szCode, code, sizeof p.szCode - 1);
  return p;
}

TEST(ScriptLink, AnActionPairIsReplacedAndAPointKeptOnce) {
  CScriptLink link;
  EXPECT_EQ(link.GetFeatureID(), 0);
  EXPECT_EQ(link.GetObjectID(), 0xFFFFFFFFu);
  EXPECT_EQ(link.GetActCount(), 0);
  EXPECT_EQ(link.AppendActInfo(Action(0, 1, "X0>1", 1, 2)), 0);
  // The pair (0, 1) already sits at index 0, so this entry takes its place and 0 comes back; the
  // new pair (1, 0) below gets index 1.
  EXPECT_EQ(link.AppendActInfo(Action(0, 1, "X0>2", 3, 4)), 0);
  EXPECT_EQ(link.AppendActInfo(Action(1, 0, "X1")), 1);
  ASSERT_EQ(link.GetActCount(), 2);
  EXPECT_STREQ(link.GetOneActInfo(0)->szExpression, "X0>2");
  EXPECT_EQ(link.GetOneActInfo(0)->crStart, 3u);
  EXPECT_EQ(link.GetOneActInfo(0)->crEnd, 4u);

  STRUCT_RTPINFO p = Point("遥测表", "值", "YC01");
  EXPECT_EQ(link.AppendRTPoint(p), 0);
  // An equal point is not added again: the call returns the index of the first one. A different
  // code alone is enough to make the next point a new entry.
  EXPECT_EQ(link.AppendRTPoint(&p), 0);
  EXPECT_EQ(link.AppendRTPoint(Point("遥测表", "值", "YC02")), 1);
  EXPECT_EQ(link.GetRPTCount(), 2);
  EXPECT_EQ(link.GetOneRTPoint(2), nullptr);
  EXPECT_EQ(link.GetOneActInfo(-1), nullptr);
  link.RemoveRTPoint(5);  // outside: nothing
  EXPECT_EQ(link.GetRPTCount(), 2);
}

class ScriptLinkFile : public ::testing::Test {
 protected:
  void TearDown() override { FreeClassVersionInfo(); }

  // A class-version block holding "CScriptLink", then the bytes given.
  static File WithBlock(const Bytes& after) {
    File f(std::tmpfile());
    RWClassVersionInfo(f.get(), 1);
    std::fwrite(after.data(), 1, after.size(), f.get());
    // A stream needs repositioning between writing and reading. Reading the block then leaves the
    // position at the first byte of the link's record, where RWPicFile has to start.
    std::rewind(f.get());
    RWClassVersionInfo(f.get(), 0);
    return f;
  }
};

TEST_F(ScriptLinkFile, TwoActionsAndThreePointsTake872BytesAndReadBackInOrder) {
  CScriptLink link;
  link.AttachObject(5, 9);
  link.AppendActInfo(Action(0, 0, "X0*2", RGB(1, 2, 3), RGB(4, 5, 6)));
  link.AppendActInfo(Action(3, 4, "X1+X2"));
  link.AppendRTPoint(Point("t1", "f1", "c1"));
  link.AppendRTPoint(Point("t2", "f2", "c2"));
  link.AppendRTPoint(Point("t3", "f3", "c3"));

  File f(std::tmpfile());
  ASSERT_EQ(RWClassVersionInfo(f.get(), 1), 1);
  const long before = std::ftell(f.get());
  ASSERT_EQ(link.RWPicFile(f.get(), 1), 1);
  // 16 bytes of record, 2 * 272 for the actions (four 4-byte numbers and 256 bytes of text) and 3
  // * 104 for the points: 16 + 544 + 312 = 872.
  EXPECT_EQ(std::ftell(f.get()) - before, 872);
  std::rewind(f.get());
  ASSERT_EQ(RWClassVersionInfo(f.get(), 0), 1);
  CScriptLink read;
  ASSERT_EQ(read.RWPicFile(f.get(), 0), 1);
  EXPECT_EQ(read.GetFeatureID(), 5);
  EXPECT_EQ(read.GetObjectID(), 9u);
  ASSERT_EQ(read.GetActCount(), 2);
  ASSERT_EQ(read.GetRPTCount(), 3);
  EXPECT_STREQ(read.GetOneActInfo(0)->szExpression, "X0*2");
  EXPECT_EQ(read.GetOneActInfo(0)->crStart, RGB(1, 2, 3));
  EXPECT_EQ(read.GetOneActInfo(0)->crEnd, RGB(4, 5, 6));
  EXPECT_EQ(read.GetOneActInfo(1)->nKind, 3);
  EXPECT_EQ(read.GetOneActInfo(1)->nSubKind, 4);
  for (unsigned char b : read.GetOneActInfo(1)->unstored) EXPECT_EQ(b, 0) << "the unstored bytes are zero";
  const char* codes[] = {"c1", "c2", "c3"};
  for (int i = 0; i < 3; ++i) EXPECT_STREQ(read.GetOneRTPoint(i)->szCode, codes[i]);
  EXPECT_STREQ(read.GetOneRTPoint(2)->szTable, "t3");

  CScriptLink empty;
  File g(std::tmpfile());
  RWClassVersionInfo(g.get(), 1);
  const long at = std::ftell(g.get());
  ASSERT_EQ(empty.RWPicFile(g.get(), 1), 1);
  EXPECT_EQ(std::ftell(g.get()) - at, 16) << "a new link is its record alone";
}

// Lays out one stored action: kind, sub-kind, two zero colours and 256 bytes of zero-padded text.
// The expression has to be shorter than that, as memcpy sets no limit of its own.
Bytes ActionBytes(int kind, int subKind, const char* expression) {
  Bytes out;
  PutLE(out, static_cast<std::uint32_t>(kind), 4);
  PutLE(out, static_cast<std::uint32_t>(subKind), 4);
  PutLE(out, 0, 4);
  PutLE(out, 0, 4);
  Bytes text(256, 0);
  std::memcpy(text.data(), expression, std::strlen(expression));
  out.insert(out.end(), text.begin(), text.end());
  return out;
}

// Lays out the 16-byte record with the point count ahead of the action count, although the actions
// are stored first. The counts need not match what follows, and -1 becomes the two bytes FF FF.
Bytes RecordBytes(int points, int actions) {
  Bytes out;
  PutLE(out, 5, 2);
  PutLE(out, 0, 2);
  PutLE(out, 9, 4);
  PutLE(out, static_cast<std::uint32_t>(points), 2);
  PutLE(out, static_cast<std::uint32_t>(actions), 2);
  PutLE(out, 0, 4);
  return out;
}

TEST_F(ScriptLinkFile, DuplicatesReadFromAFileAreRemovedByPair) {
  Bytes bytes = RecordBytes(0, 3);
  for (const Bytes& a : {ActionBytes(0, 1, "a"), ActionBytes(0, 1, "b"), ActionBytes(1, 0, "c")}) {
    bytes.insert(bytes.end(), a.begin(), a.end());
  }
  File f = WithBlock(bytes);
  CScriptLink link;
  ASSERT_EQ(link.RWPicFile(f.get(), 0), 1);
  ASSERT_EQ(link.GetActCount(), 3) << "entries are taken as read, duplicates too";
  // Removal goes by pair and not by index, so one call takes out both (0, 1) entries and the count
  // drops from 3 to 1.
  link.RemoveActInfo(0, 1);
  ASSERT_EQ(link.GetActCount(), 1);
  EXPECT_EQ(link.GetOneActInfo(0)->nKind, 1);
  EXPECT_EQ(link.GetOneActInfo(0)->nSubKind, 0);
}

TEST_F(ScriptLinkFile, CountsBeyondTheFileFailWithoutAHalfLink) {
  struct Case {
    const char* what;
    int points;
    int actions;
    int actionsStored;
  } cases[] = {
      {"more actions than stored", 0, 3, 2},
      {"points missing after the actions", 2, 1, 1},
      {"a negative count", -1, 0, 0},
  };
  for (const Case& c : cases) {
    Bytes bytes = RecordBytes(c.points, c.actions);
    for (int i = 0; i < c.actionsStored; ++i) {
      const Bytes a = ActionBytes(0, i, "x");
      bytes.insert(bytes.end(), a.begin(), a.end());
    }
    File f = WithBlock(bytes);
    CScriptLink link;
    // Present before the read, to show that a failed read drops the old content as well as
    // whatever it had already taken from the file.
    link.AppendActInfo(Action(4, 4, "kept?"));
    EXPECT_EQ(link.RWPicFile(f.get(), 0), 0) << c.what;
    EXPECT_NE(vectalo::LastRecordFault(), vectalo::RecordFault::kNone) << c.what;
    EXPECT_EQ(link.GetActCount(), 0) << c.what;
    EXPECT_EQ(link.GetRPTCount(), 0) << c.what;
    EXPECT_EQ(link.GetObjectID(), 0xFFFFFFFFu) << c.what;
  }
}

TEST(ScriptLinkActions, TheColourActionBlendsOnTheAttachedObject) {
  CRectObj* box = FilledBox(FRECT{0, 0, 10, 10}, RGB(9, 9, 9));
  CScriptLink link;
  link.AppendActInfo(Action(0, 0, "X0", 0x000000, 0x0000FF));
  link.ACT_ChangeColor(0, 0, 0.5);  // no object: nothing
  link.SetAttachObj(box);
  link.ACT_ChangeColor(1, 0, 0.5);  // kind 1 is no colour action
  EXPECT_EQ(box->GetLineStyle().m_color, RGB(9, 9, 9));
  link.ACT_ChangeColor(0, 1, 0.5);  // the link has no (0, 1) action
  EXPECT_EQ(box->GetLineStyle().m_color, RGB(9, 9, 9));
  link.ACT_ChangeColor(0, 0, 0.5);
  // Half way from 0 to 255 is 127.5, cut to 127 or 7F in the red byte; green and blue are zero at
  // both ends.
  EXPECT_EQ(box->GetLineStyle().m_color, 0x00007Fu);
  EXPECT_EQ(link.GetPosition(), box->GetPosition(0));
  // The test owns the box, so the link is detached before the delete. Without an object the
  // position is the empty rectangle.
  link.SetAttachObj(nullptr);
  EXPECT_EQ(link.GetPosition(), CFRect(0, 0, 0, 0));
  delete box;
}

}  // namespace
