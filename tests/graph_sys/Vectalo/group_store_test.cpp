// Groups in display files and data blocks: nested groups round trip exactly, and a child of a shape
// no class answers, a damaged count or a nesting without end fails the read cleanly.
#include <gtest/gtest.h>

#include "ObjectHelpers.h"
#include "RecordFiles.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "graph/ClassVersion.h"
#include "graph/ObjContainer.h"
#include "graph/PolyLine.h"
#include "graph/RecordReader.h"
#include "graph/TextObj.h"

namespace {

// Outer group: a rectangle with its own style, a nested group (a polyline and a text, the text
// turned) and a polyline.
std::unique_ptr<NestingGroup> NestedGroups() {
  auto outer = std::make_unique<NestingGroup>(CFRect(0, 0, 0, 0));
  auto* box = new CRectObj(FRECT{0, 0, 10, 10});
  box->SetDispMode(1);
  box->GetBrushStyle().m_color = RGB(1, 2, 3);
  box->SetObjectName("方框");
  outer->Nest(box);
  // The inner group is filled and finished before it is nested, and the outer one is finished
  // last, so the calls run from the inside out.
  auto* inner = new CObjContainer(CFRect(0, 0, 0, 0));
  auto* line = new CPolyLine();
  FPOINT points[3] = {{20, 20}, {30, 25}, {40, 20}};
  line->SetLineData(points, 3);
  inner->AddObj(line, "");
  auto* text = new CTextObj(CFRect(20, 30, 40, 40));
  inner->AddObj(text, "");
  text->SetRotateAngle(90);
  inner->FinishAdd();
  outer->Nest(inner);
  auto* tail = new CPolyLine();
  FPOINT tailPoints[2] = {{50, 0}, {60, 5}};
  tail->SetLineData(tailPoints, 2);
  outer->Nest(tail);
  outer->FinishAdd();
  return outer;
}

void ExpectSameStructure(CObjContainer& got, CObjContainer& want, const char* where) {
  // The loop below indexes both groups by the count of want, so unequal counts must end the
  // comparison here.
  ASSERT_EQ(got.GetObjectList()->GetListLen(), want.GetObjectList()->GetListLen()) << where;
  EXPECT_EQ(got.GetObjLength(), want.GetObjLength()) << where;
  for (int i = 0; i < want.GetObjectList()->GetListLen(); ++i) {
    CBaseObj* a = Child(got, i);
    CBaseObj* b = Child(want, i);
    ASSERT_EQ(a->GetObjectShape(), b->GetObjectShape()) << where << " child " << i;
    // The parent has to be the group just read. A child that still pointed at another group, or at
    // none, would pass the other checks.
    EXPECT_EQ(a->GetParent(), &got) << where << " child " << i;
    EXPECT_EQ(a->GetRotateAngle(), b->GetRotateAngle()) << where << " child " << i;
    EXPECT_STREQ(a->GetObjectName(), b->GetObjectName()) << where << " child " << i;
    const CFRect ra = a->GetObjectRect();
    const CFRect rb = b->GetObjectRect();
    EXPECT_DOUBLE_EQ(ra.left, rb.left) << where << " child " << i;
    EXPECT_DOUBLE_EQ(ra.bottom, rb.bottom) << where << " child " << i;
    // The cast of b decides whether to go down a level. The cast of a is used without a null test
    // because the shapes were asserted equal above. A fatal failure inside the nested call ends
    // only that call, and the siblings are still compared.
    if (auto* nested = dynamic_cast<CObjContainer*>(b)) {
      ExpectSameStructure(*dynamic_cast<CObjContainer*>(a), *nested, "nested");
    }
  }
}

// Four bytes go out in the byte order of the machine. ASSERT_EQ leaves only this helper when a
// write fails, so the calling test runs on with the failure recorded.
void WriteInt(FILE* f, std::int32_t value) { ASSERT_EQ(std::fwrite(&value, 4, 1, f), 1u); }

class GroupStoreTest : public ::testing::Test {
 protected:
  // Runs after each test, failed ones included, so that the tables read from one test's file do
  // not reach the next test.
  void TearDown() override { FreeClassVersionInfo(); }

  // A file with the class-version block; reading it back gives every class its stored table.
  File NewFile() {
    File f(std::tmpfile());
    // EXPECT_EQ and not ASSERT_EQ, because the fatal form returns without a value and does not
    // compile in a function that returns a File.
    EXPECT_EQ(RWClassVersionInfo(f.get(), 1), 1);
    tablesEnd_ = std::ftell(f.get());
    return f;
  }
  void StartReading(FILE* f) {
    // A stdio stream needs a repositioning call between writing and reading. Reading the tables
    // must then stop exactly where writing them stopped, or the group's record would be read from
    // the wrong place.
    std::rewind(f);
    ASSERT_EQ(RWClassVersionInfo(f, 0), 1);
    ASSERT_EQ(std::ftell(f), tablesEnd_);
  }
  // Set by NewFile() and compared in StartReading(), so a test finishes with one file before it
  // makes the next.
  long tablesEnd_ = 0;
};

}  // namespace

TEST_F(GroupStoreTest, NestedGroupsRoundTripThroughFilesAndBlocks) {
  auto outer = NestedGroups();
  int childBytes = 0;
  for (int i = 0; i < 3; ++i) childBytes += 4 + Child(*outer, i)->GetObjLength();
  // A group's length is its own rectangle part, 4 bytes for the child count, and for each child 4
  // bytes of shape code plus the child's length. The qualified call gets the rectangle part alone,
  // without the group's override.
  EXPECT_EQ(outer->GetObjLength(), outer->CRectObj::GetObjLength() + 4 + childBytes);

  File f = NewFile();
  ASSERT_EQ(outer->RWPicFile(f.get(), 1), 1);
  const long end = std::ftell(f.get());
  StartReading(f.get());
  CObjContainer read;
  ASSERT_EQ(read.RWPicFile(f.get(), 0), 1);
  EXPECT_EQ(std::ftell(f.get()), end);
  ExpectSameStructure(read, *outer, "file");
  // ExpectSameStructure() does not look at styles, so the brush colour set in NestedGroups() is
  // checked here on child 0, the rectangle.
  EXPECT_EQ(static_cast<CRectObj*>(Child(read, 0))->GetBrushStyle().m_color, RGB(1, 2, 3));

  std::vector<char> block(static_cast<std::size_t>(outer->GetObjLength()));
  char* at = block.data();
  ASSERT_EQ(outer->GetObjectData(&at), 1);
  // GetObjectData() takes the address of the pointer but must leave it at the start of the buffer,
  // neither advanced nor replaced.
  EXPECT_EQ(at, block.data());
  CObjContainer fromBlock;
  // The value -1 is no possible length, so a call that never set it would be noticed.
  int used = -1;
  ASSERT_EQ(fromBlock.SetObjectData(block.data(), used), 1);
  EXPECT_EQ(used, outer->GetObjLength());
  ExpectSameStructure(fromBlock, *outer, "block");
}

// The original skipped an unknown shape code and read the next child from the wrong place (file),
// or had no object to read the child's bytes (block). A failed file read leaves the group as a new
// one: nothing of the damaged group, and none of the children it had, stays.
TEST_F(GroupStoreTest, AChildOfAnUnknownShapeFailsTheFileReadAsAWhole) {
  for (std::int32_t shape : {0, 1, 7, 16, 33, 262, 512, -1}) {
    CObjContainer writer(CFRect(0, 0, 0, 0));
    CRectObj first(FRECT{0, 0, 10, 10});
    CRectObj second(FRECT{20, 20, 30, 30});
    File f = NewFile();
    // Only the rectangle part is written by the class. The count, the shape codes and the children
    // follow by hand in the layout a group reads, which lets the second code be a wrong one while
    // the bytes behind it stay a valid rectangle.
    ASSERT_EQ(writer.CRectObj::RWPicFile(f.get(), 1), 1);
    WriteInt(f.get(), 2);
    WriteInt(f.get(), SHAPE_RECT);
    ASSERT_EQ(first.RWPicFile(f.get(), 1), 1);
    WriteInt(f.get(), shape);
    ASSERT_EQ(second.RWPicFile(f.get(), 1), 1);
    StartReading(f.get());

    CObjContainer read(CFRect(0, 0, 0, 0));
    ASSERT_EQ(read.AddObj(new CRectObj(FRECT{5, 5, 6, 6}), ""), 1);
    // The fault is kept outside the group. Without clearing it, the one left by the previous shape
    // would satisfy the check below.
    vectalo::ClearRecordFault();
    EXPECT_EQ(read.RWPicFile(f.get(), 0), 0) << "shape " << shape;
    EXPECT_NE(vectalo::LastRecordFault(), vectalo::RecordFault::kNone);
    EXPECT_EQ(read.GetObjectList()->GetListLen(), 0) << "shape " << shape;
    // A right edge of 0 rules out 6, the edge of the child it had, and 10 or 30, those of the
    // stored rectangles.
    EXPECT_DOUBLE_EQ(read.GetObjectRect().right, 0) << "shape " << shape;
  }
}

TEST_F(GroupStoreTest, AChildOfAnUnknownShapeFailsTheBlockRead) {
  CObjContainer writer(CFRect(0, 0, 0, 0));
  ASSERT_EQ(writer.AddObj(new CRectObj(FRECT{0, 0, 10, 10}), ""), 1);
  ASSERT_EQ(writer.AddObj(new CRectObj(FRECT{20, 20, 30, 30}), ""), 1);
  std::vector<char> block(static_cast<std::size_t>(writer.GetObjLength()));
  char* at = block.data();
  ASSERT_EQ(writer.GetObjectData(&at), 1);
  // Skips the group's own part, the count (4), the first child's shape code (4) and the first
  // child's bytes, which leads to the second child's shape code.
  const std::size_t secondShapeAt = static_cast<std::size_t>(writer.CRectObj::GetObjLength() + 4 + 4 +
                                                             Child(writer, 0)->GetObjLength());
  std::int32_t stored = 0;
  std::memcpy(&stored, block.data() + secondShapeAt, 4);
  // Proves the offset before anything is overwritten; a wrong one would damage other bytes and the
  // loop would test something else.
  ASSERT_EQ(stored, SHAPE_RECT);

  for (std::int32_t shape : {0, 7, 16, 33, 262, -1}) {
    std::memcpy(block.data() + secondShapeAt, &shape, 4);
    CObjContainer read(CFRect(0, 0, 0, 0));
    // Unlike a failed file read, a failed block read leaves the group as it was, so the very same
    // child pointer must still be there afterwards.
    CRectObj* kept = new CRectObj(FRECT{5, 5, 6, 6});
    ASSERT_EQ(read.AddObj(kept, ""), 1);
    read.SetObjectID(41);
    int used = -1;
    EXPECT_EQ(read.SetObjectData(block.data(), used), 0) << "shape " << shape;
    EXPECT_EQ(used, static_cast<int>(secondShapeAt) + 4) << "stops right after the code it cannot read";
    ASSERT_EQ(read.GetObjectList()->GetListLen(), 1);
    EXPECT_EQ(Child(read, 0), kept);
    EXPECT_EQ(read.GetObjectID(), 41u) << "the group's own levels are not taken either";
  }

  const std::size_t countAt = static_cast<std::size_t>(writer.CRectObj::GetObjLength());
  // One value below the permitted range and the first one above it.
  for (std::int32_t count : {-1, GROUP_MAX_CHILDREN + 1}) {
    std::memcpy(block.data() + countAt, &count, 4);
    CObjContainer read;
    int used = -1;
    EXPECT_EQ(read.SetObjectData(block.data(), used), 0) << "count " << count;
    EXPECT_EQ(read.GetObjectList()->GetListLen(), 0);
  }
}

TEST_F(GroupStoreTest, DamagedChildCountsFailTheFileRead) {
  // The counts -1 and GROUP_MAX_CHILDREN + 1 are out of range by themselves, while 3 is a
  // permitted number that fails only because the file ends after it.
  for (std::int32_t count : {-1, 3, GROUP_MAX_CHILDREN + 1}) {
    CObjContainer writer(CFRect(0, 0, 0, 0));
    File f = NewFile();
    ASSERT_EQ(writer.CRectObj::RWPicFile(f.get(), 1), 1);
    WriteInt(f.get(), count);  // 3 children announced, none stored
    StartReading(f.get());
    CObjContainer read;
    EXPECT_EQ(read.RWPicFile(f.get(), 0), 0) << "count " << count;
    EXPECT_EQ(read.GetObjectList()->GetListLen(), 0);
  }
}

// The original read nested groups recursively without a bound, so a crafted file ran the stack out.
TEST_F(GroupStoreTest, NestingIsBounded) {
  for (int levels : {GROUP_MAX_DEPTH, GROUP_MAX_DEPTH + 1, 10000}) {
    CObjContainer writer(CFRect(0, 0, 0, 0));
    File f = NewFile();
    // Each group has the next as its only child and nothing follows a child, so the nesting can be
    // written flat. Two levels give: rectangle part, 1, SHAPE_CONTAINER, rectangle part, 0.
    for (int level = 1; level <= levels; ++level) {
      ASSERT_EQ(writer.CRectObj::RWPicFile(f.get(), 1), 1);
      if (level == levels) {
        WriteInt(f.get(), 0);
      } else {
        WriteInt(f.get(), 1);
        WriteInt(f.get(), SHAPE_CONTAINER);
      }
    }
    const long end = std::ftell(f.get());
    StartReading(f.get());
    CObjContainer read;
    const int expected = levels <= GROUP_MAX_DEPTH ? 1 : 0;
    EXPECT_EQ(read.RWPicFile(f.get(), 0), expected) << levels << " levels";
    if (expected) {
      EXPECT_EQ(std::ftell(f.get()), end);
      // The group read counts as level 1 and each step to an only child adds one, until the
      // innermost group with no children ends the loop.
      int depth = 1;
      for (CObjContainer* at = &read; at->GetObjectList()->GetListLen() == 1; ++depth) {
        at = static_cast<CObjContainer*>(Child(*at, 0));
      }
      EXPECT_EQ(depth, levels);
    }
  }

  // The same bound holds for data blocks.
  std::unique_ptr<CObjContainer> deepest;
  {
    auto group = std::make_unique<NestingGroup>(CFRect(0, 0, 1, 1));
    for (int level = 1; level <= GROUP_MAX_DEPTH; ++level) {
      auto outer = std::make_unique<NestingGroup>(CFRect(0, 0, 1, 1));
      // release() gives up the pointer, so the nested group belongs to its new parent before the
      // variable takes over that parent.
      outer->Nest(group.release());
      group = std::move(outer);
    }
    deepest = std::move(group);  // GROUP_MAX_DEPTH + 1 levels
  }
  std::vector<char> block(static_cast<std::size_t>(deepest->GetObjLength()));
  char* at = block.data();
  ASSERT_EQ(deepest->GetObjectData(&at), 1);
  CObjContainer read;
  int used = -1;
  EXPECT_EQ(read.SetObjectData(block.data(), used), 0);
  EXPECT_EQ(read.GetObjectList()->GetListLen(), 0);
  CObjContainer inner;
  // Passes over the outermost group's own part, its count and its child's shape code. What starts
  // there is a complete group of exactly GROUP_MAX_DEPTH levels, the deepest that is accepted.
  const int outerLevel = deepest->CRectObj::GetObjLength() + 4 + 4;
  EXPECT_EQ(inner.SetObjectData(block.data() + outerLevel, used), 1) << "one level less fits";
  EXPECT_EQ(used, deepest->GetObjLength() - outerLevel);
}
