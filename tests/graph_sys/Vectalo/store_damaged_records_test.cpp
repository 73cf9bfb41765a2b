// Damaged stored objects, for every class of the library: a display file cut anywhere inside an
// object, or whose root record announces more than the file holds, fails that object's read with
// the reason recorded, and the object keeps nothing of the damaged record (it is as a new one);
// a group fails as a whole when one of its children does. A damaged data block leaves the object
// exactly as it was.
#include <gtest/gtest.h>

#include "ObjectHelpers.h"
#include "RecordFiles.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "graph/ClassVersion.h"
#include "graph/Ellipse.h"
#include "graph/EllipseArc.h"
#include "graph/ImageObj.h"
#include "graph/ObjContainer.h"
#include "graph/Pie.h"
#include "graph/PolyLine.h"
#include "graph/Polygon.h"
#include "graph/RecordReader.h"
#include "graph/RoundRect.h"
#include "graph/SpecialLine.h"
#include "graph/TextObj.h"

namespace {

using ObjectPtr = std::unique_ptr<CBaseObj, void (*)(CBaseObj*)>;

// A group that takes any child, nested groups included, as files may hold them.

ObjectPtr Own(CBaseObj* object) {
  return ObjectPtr(object, [](CBaseObj* o) { o->Delete(); });
}

// Fields of the root level that every stored object carries, its own style included so that the
// line style and, for filled shapes, the brush are in the file too.
void FillRoot(CBaseObj& object) {
  object.SetObjectID(7);
  object.SetObjectName("主变电所");
  object.SetScriptLen(5);
  object.SetScriptData("启动");
  object.SetScriptLenRun(3);
  object.SetScriptDataRun("run");
  object.SetDispMode(1);
  object.GetLineStyle().m_color = RGB(10, 20, 30);
  object.GetLineStyle().m_width = 3;
}

template <typename Box>
CBaseObj* FilledBox() {
  auto* box = new Box();
  FillRoot(*box);
  box->SetObjectRect(CFRect(10, 20, 110, 70));
  box->GetBrushStyle().m_color = RGB(200, 100, 50);
  box->SetShadowType(1);
  return box;
}

struct ClassCase {
  const char* name;
  std::function<CBaseObj*()> fresh;      // as the object factory makes it
  std::function<CBaseObj*()> populated;  // what is written
};

const std::vector<ClassCase>& Classes() {
  static const std::vector<ClassCase> classes = {
      {"CBaseObj", [] { return new CBaseObj(); },
       [] {
         auto* o = new CBaseObj();
         FillRoot(*o);
         o->SetObjectRect(CFRect(1, 2, 3, 4));
         return o;
       }},
      {"CRectObj", [] { return new CRectObj(); }, [] { return FilledBox<CRectObj>(); }},
      {"CRoundRect", [] { return new CRoundRect(); },
       [] {
         auto* o = static_cast<CRoundRect*>(FilledBox<CRoundRect>());
         o->SetRoundCorner(CFPoint(15, 12));
         return static_cast<CBaseObj*>(o);
       }},
      {"CEllipse", [] { return new CEllipse(); }, [] { return FilledBox<CEllipse>(); }},
      {"CEllipseArc", [] { return new CEllipseArc(); },
       [] {
         auto* o = static_cast<CEllipseArc*>(FilledBox<CEllipseArc>());
         o->SetStartDegree(10);
         o->SetEndDegree(200);
         return static_cast<CBaseObj*>(o);
       }},
      {"CPie", [] { return new CPie(); },
       [] {
         auto* o = static_cast<CPie*>(FilledBox<CPie>());
         o->SetStartDegree(30);
         return static_cast<CBaseObj*>(o);
       }},
      {"CTextObj", [] { return new CTextObj(); },
       [] {
         auto* o = static_cast<CTextObj*>(FilledBox<CTextObj>());
         o->SetText("进线一");
         return static_cast<CBaseObj*>(o);
       }},
      {"CImageObj", [] { return new CImageObj(); },
       [] {
         auto* o = static_cast<CImageObj*>(FilledBox<CImageObj>());
         o->SetImageFile("没有这个图.bmp");
         o->SetLockWH(0);
         return static_cast<CBaseObj*>(o);
       }},
      {"CBaseLine", [] { return new CBaseLine(); },
       [] {
         auto* o = new CBaseLine();
         FillRoot(*o);
         SetVertices(*o, {CFPoint(0, 0), CFPoint(10, 5)});
         return static_cast<CBaseObj*>(o);
       }},
      {"CPolyLine", [] { return new CPolyLine(); },
       [] {
         auto* o = new CPolyLine();
         FillRoot(*o);
         SetVertices(*o, {CFPoint(0, 0), CFPoint(10, 5), CFPoint(20, 0)});
         return static_cast<CBaseObj*>(o);
       }},
      {"CPolygon", [] { return new CPolygon(); },
       [] {
         auto* o = new CPolygon();
         FillRoot(*o);
         SetVertices(*o, {CFPoint(0, 0), CFPoint(10, 5), CFPoint(20, 0)});
         o->GetBrushStyle().m_backImageFlag = 1;
         o->GetBrushStyle().SetBackImageName("背景.bmp");
         o->SetShadowType(2);
         return static_cast<CBaseObj*>(o);
       }},
      {"CSpecialLine", [] { return new CSpecialLine(); },
       [] {
         auto* o = new CSpecialLine();
         FillRoot(*o);
         SetVertices(*o, {CFPoint(0, 0), CFPoint(30, 0)});
         o->SetFrontArrowType(static_cast<ARROW_TYPE>(1));
         o->SetFlowStep(9);
         return static_cast<CBaseObj*>(o);
       }},
      {"CObjContainer", [] { return new CObjContainer(); },
       [] {
         auto* group = new CObjContainer();
         group->AddObj(FilledBox<CRectObj>(), "");
         auto* line = new CPolyLine();
         FillRoot(*line);
         SetVertices(*line, {CFPoint(0, 0), CFPoint(40, 40)});
         group->AddObj(line, "");
         group->FinishAdd();
         FillRoot(*group);
         return static_cast<CBaseObj*>(group);
       }},
  };
  return classes;
}

std::vector<char> Block(CBaseObj& object) {
  std::vector<char> block(static_cast<std::size_t>(object.GetObjLength()));
  char* at = block.data();
  EXPECT_EQ(object.GetObjectData(&at), 1);
  return block;
}

class DamagedRecordTest : public ::testing::Test {
 protected:
  void TearDown() override { FreeClassVersionInfo(); }

  // The class-version block and then the object, as a display file holds them.
  Bytes FileOf(CBaseObj& object) {
    File f(std::tmpfile());
    EXPECT_EQ(RWClassVersionInfo(f.get(), 1), 1);
    tablesEnd_ = std::ftell(f.get());
    EXPECT_EQ(object.RWPicFile(f.get(), 1), 1);
    Bytes bytes(static_cast<std::size_t>(std::ftell(f.get())));
    std::rewind(f.get());
    EXPECT_EQ(std::fread(bytes.data(), 1, bytes.size(), f.get()), bytes.size());
    return bytes;
  }

  // Reads the object from the first size bytes of file; the result of its RWPicFile.
  int ReadFrom(Bytes file, std::size_t size, CBaseObj& target) {
    FILE* f = fmemopen(file.data(), size, "rb");
    EXPECT_NE(f, nullptr);
    if (!f) return -1;
    EXPECT_EQ(RWClassVersionInfo(f, 0), 1);
    vectalo::ClearRecordFault();
    const int result = target.RWPicFile(f, 0);
    std::fclose(f);
    return result;
  }

  long tablesEnd_ = 0;
};

// The object holds nothing of a damaged record: its block is that of a new object, and no script
// text is left behind.
void ExpectAsNew(CBaseObj& object, const std::vector<char>& freshBlock, const std::string& where) {
  EXPECT_NE(vectalo::LastRecordFault(), vectalo::RecordFault::kNone) << where;
  EXPECT_TRUE(Block(object) == freshBlock) << where;
  EXPECT_EQ(object.m_pScriptData, nullptr) << where;
  EXPECT_EQ(object.m_pScriptDataRun, nullptr) << where;
  if (auto* group = dynamic_cast<CObjContainer*>(&object)) {
    EXPECT_EQ(group->GetObjectList()->GetListLen(), 0) << where;
  }
}

}  // namespace

TEST_F(DamagedRecordTest, AFileCutAnywhereInsideAnObjectFailsItsReadAndKeepsNothing) {
  for (const ClassCase& c : Classes()) {
    ObjectPtr source = Own(c.populated());
    const Bytes file = FileOf(*source);
    ObjectPtr fresh = Own(c.fresh());
    const std::vector<char> freshBlock = Block(*fresh);

    ObjectPtr whole = Own(c.fresh());
    ASSERT_EQ(ReadFrom(file, file.size(), *whole), 1) << c.name;
    ASSERT_TRUE(Block(*whole) == Block(*source)) << c.name << ": the record reads back whole";

    for (std::size_t cut = static_cast<std::size_t>(tablesEnd_); cut < file.size(); ++cut) {
      const std::string where = std::string(c.name) + " cut at " + std::to_string(cut - tablesEnd_);
      // A target that held a whole record before shows whether anything of it survives.
      ObjectPtr target = Own(c.fresh());
      ASSERT_EQ(ReadFrom(file, file.size(), *target), 1) << where;
      ASSERT_EQ(ReadFrom(file, cut, *target), 0) << where;
      ExpectAsNew(*target, freshBlock, where);
    }
  }
}

TEST_F(DamagedRecordTest, ARootRecordAnnouncingMoreThanTheFileHoldsFailsTheRead) {
  constexpr std::size_t kScriptLengthAt = 44;
  for (const ClassCase& c : Classes()) {
    ObjectPtr source = Own(c.populated());
    Bytes file = FileOf(*source);
    const std::uint32_t huge = 0x7FFFFFF0u;
    std::memcpy(file.data() + tablesEnd_ + kScriptLengthAt, &huge, 4);
    ObjectPtr fresh = Own(c.fresh());
    ObjectPtr target = Own(c.populated());
    EXPECT_EQ(ReadFrom(file, file.size(), *target), 0) << c.name;
    EXPECT_EQ(vectalo::LastRecordFault(), vectalo::RecordFault::kSizeOutOfRange) << c.name;
    ExpectAsNew(*target, Block(*fresh), c.name);
  }
}

// The group's file has no length per child: one damaged child leaves the rest unreadable, so the
// whole group fails, whichever kind the child is.
TEST_F(DamagedRecordTest, AGroupHoldingADamagedChildFailsAsAWhole) {
  for (const ClassCase& c : Classes()) {
    ObjectPtr probe = Own(c.fresh());
    if (probe->GetObjectShape() == SHAPE_NONE) continue;  // no shape code: not a child of a file
    auto* group = new NestingGroup();
    ObjectPtr owner = Own(group);
    group->Nest(FilledBox<CEllipse>());
    group->Nest(c.populated());
    group->FinishAdd();

    // Where the damaged child's root record begins: after the group's own levels, the child
    // count, the first child's shape code and levels, and the second child's shape code.
    File scratch(std::tmpfile());
    ASSERT_EQ(group->CRectObj::RWPicFile(scratch.get(), 1), 1);
    auto* first = static_cast<CBaseObj*>(group->GetObjectList()->GetNth(0));
    ASSERT_EQ(first->RWPicFile(scratch.get(), 1), 1);
    const long childAt = std::ftell(scratch.get()) + 4 + 4 + 4;

    Bytes file = FileOf(*group);
    const std::uint32_t huge = 0x7FFFFFF0u;
    std::memcpy(file.data() + tablesEnd_ + childAt + 44, &huge, 4);
    CObjContainer target;
    ASSERT_EQ(ReadFrom(FileOf(*group), file.size(), target), 1) << c.name;
    ASSERT_EQ(target.GetObjectList()->GetListLen(), 2) << c.name;
    EXPECT_EQ(ReadFrom(file, file.size(), target), 0) << c.name;
    CObjContainer fresh;
    ExpectAsNew(target, Block(fresh), std::string("group holding ") + c.name);
  }
}

// A block is checked before any of it is taken: the object, a group's children included, stays
// exactly as it was.
TEST(DamagedBlockTest, ADamagedVertexCountLeavesTheObjectAsItWas) {
  struct BlockCase {
    const char* name;
    std::function<CBaseObj*()> populated;
    std::function<int(CBaseObj&)> countAt;  // offset of the damaged vertex count in the block
  };
  const auto lineCount = [](CBaseObj& o) { return o.CBaseObj::GetObjLength(); };
  const std::vector<BlockCase> cases = {
      {"CBaseLine", Classes()[8].populated, lineCount},
      {"CPolyLine", Classes()[9].populated, lineCount},
      {"CPolygon", Classes()[10].populated, lineCount},
      {"CSpecialLine", Classes()[11].populated, lineCount},
      {"CObjContainer", Classes()[12].populated,
       [](CBaseObj& o) {
         auto& group = static_cast<CObjContainer&>(o);
         auto* first = static_cast<CBaseObj*>(group.GetObjectList()->GetNth(0));
         auto* line = static_cast<CBaseObj*>(group.GetObjectList()->GetNth(1));
         return group.CRectObj::GetObjLength() + 4 + 4 + first->GetObjLength() + 4 + line->CBaseObj::GetObjLength();
       }},
  };
  for (const BlockCase& c : cases) {
    ObjectPtr source = Own(c.populated());
    std::vector<char> block = Block(*source);
    const int countAt = c.countAt(*source);
    for (std::int32_t count : {-1, LINE_MAX_VERTICES + 1}) {
      std::memcpy(block.data() + countAt, &count, 4);
      ObjectPtr target = Own(c.populated());
      target->SetObjectName("未改");
      target->SetObjectID(99);
      const std::vector<char> before = Block(*target);
      int used = -1;
      vectalo::ClearRecordFault();
      EXPECT_EQ(target->SetObjectData(block.data(), used), 0) << c.name << " count " << count;
      EXPECT_EQ(vectalo::LastRecordFault(), vectalo::RecordFault::kCountOutOfRange) << c.name;
      EXPECT_TRUE(Block(*target) == before) << c.name << " count " << count;
    }
  }
}

// A write that falls short anywhere inside an object is reported, and no level goes on writing
// after one that failed.
TEST(ShortWriteTest, AFullStreamFailsTheWriteWithItsReason) {
  for (const ClassCase& c : Classes()) {
    ObjectPtr source = Own(c.populated());
    File whole(std::tmpfile());
    ASSERT_EQ(source->RWPicFile(whole.get(), 1), 1) << c.name;
    const long size = std::ftell(whole.get());
    for (long room = 1; room < size; room += 7) {
      std::vector<char> buffer(static_cast<std::size_t>(room));
      FILE* f = fmemopen(buffer.data(), buffer.size(), "wb");
      ASSERT_NE(f, nullptr);
      std::setvbuf(f, nullptr, _IONBF, 0);
      vectalo::ClearRecordFault();
      EXPECT_EQ(source->RWPicFile(f, 1), 0) << c.name << " room " << room;
      EXPECT_EQ(vectalo::LastRecordFault(), vectalo::RecordFault::kWriteFailed) << c.name << " room " << room;
      std::fclose(f);
    }
  }
}
