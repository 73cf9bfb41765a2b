// Feeder lines: the chain kept head to tail, lead ids, the chain's own connection entries, the
// label along the visible runs, the ends shown on a selected segment, storage, copies and the
// layers' lookups.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ObjectHelpers.h"
#include "RecordFiles.h"
#include "SymbolFixtures.h"
#include "WorldCanvas.h"
#include "graph/ClassVersion.h"
#include "graph/DevLine.h"
#include "graph/DevPowerLine.h"
#include "graph/FeatureLayer.h"
#include "graph/FeatureManage.h"
#include "graph/GraphUtil.h"
#include "graph/ObjFactory.h"
#include "graph/PaintInfo.h"

using symbol_test::At;
using symbol_test::CountColour;
using symbol_test::kRed;
using symbol_test::Snapshot;

namespace {

// Each index passed to AddPoint equals the number of vertices already in the line, so the points
// are appended in the given order, and the layout is computed once the last one is in. The segment
// comes from new: after AddObj has returned 1 it belongs to the chain, while a refused one has to
// be freed by the test, which is why those are held in a unique_ptr.
CDevPowerLine* Segment(std::vector<CFPoint> points, unsigned char mode = LAYMODE_CABLE) {
  auto* line = new CDevPowerLine(mode);
  for (std::size_t i = 0; i < points.size(); ++i) line->AddPoint(points[i], static_cast<int>(i));
  line->CalcLayout();
  line->SetObjectStatus(OBJECT_STATUS_NORMAL);
  return line;
}

// The cast goes through CBaseObj, the type the list's elements are taken as, so that the step down
// to CDevPowerLine can adjust the address if the class has several bases. Nothing checks the index
// here; the tests compare the list length first.
CDevPowerLine* Child(CDevLine& feeder, int i) {
  return static_cast<CDevPowerLine*>(static_cast<CBaseObj*>(feeder.GetObjectList()->GetNth(i)));
}

// DecodeLeadID fills both halves of the id; the owner's half is needed as an output argument and
// then dropped. A segment whose id is MakeLeadID(0x123, 2) gives 2.
short Terminal(CBaseObj* obj) {
  unsigned id = 0;
  short terminal = 0;
  DecodeLeadID(obj->GetObjectID(), id, terminal);
  return terminal;
}

// Writes straight into the object's entry array, so a test can also enter vertices and kinds that
// make no sense. Mind the order: the struct takes vertex, feature type, id, while this function
// takes the id before the type.
void Link(CBaseObj& obj, int point, DWORD id, WORD featureType) {
  STRUCT_LINKINFO link{static_cast<WORD>(point), featureType, id};
  obj.Link()->Add(link);
}

// A comparable copy of one connection entry of the chain itself. There the field nPointIndex does
// not hold a vertex number but a place on the chain: 0 for the start, 1 for the end, 2 for a
// branch at a joint.
struct Kind {
  WORD kind;
  WORD feature;
  DWORD id;
  bool operator==(const Kind& o) const { return kind == o.kind && feature == o.feature && id == o.id; }
};
std::ostream& operator<<(std::ostream& os, const Kind& k) {
  return os << "{" << k.kind << "," << k.feature << "," << k.id << "}";
}

// Keeps the array's order, so comparing two results checks the sequence of the entries as well as
// their content.
std::vector<Kind> Kinds(CDevLine& feeder) {
  std::vector<Kind> out;
  for (INT_PTR i = 0; i < feeder.Link()->GetSize(); ++i) {
    const STRUCT_LINKINFO& e = (*feeder.Link())[i];
    out.push_back({e.nPointIndex, e.nFeatureType, e.nObjectID});
  }
  return out;
}

// BuildLinkInfo needs the device type behind a feature kind, so these tests run with the catalogue
// loaded. Kind 300 is added with device type 13 to have a pole among the kinds. The catalogue is a
// global shared with other tests and is therefore emptied again after each one.
class FeederCatalogueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_FeatureMan.LoadSysFeatures();
    _featureinfo pole;
    // Has to come before the assignments: it gives the fields that are not set below a defined
    // zero, and would wipe the two values if it came later.
    std::memset(&pole, 0, sizeof pole);
    pole.nFID = 300;
    pole.nDevType = 13;
    g_FeatureMan.AddNewFeature(pole);
  }
  void TearDown() override { g_FeatureMan.Free(); }
};

}  // namespace

// A segment that meets the chain's start makes the whole chain turn round before it is appended.
// The chain runs 100, 500, 900 when s3 arrives with its last vertex at 100. The list becomes s2,
// s1 with their vertices reversed, so the chain now ends at 100, and s3 is reversed too so that it
// leads on from there to (0, 0).
TEST(FeederLineTest, SegmentsAreChainedHeadToTail) {
  CDevLine feeder;
  feeder.SetObjectID(0x123);
  auto* s1 = Segment({CFPoint(100, 100), CFPoint(500, 100)});
  auto* s2 = Segment({CFPoint(500, 100), CFPoint(900, 100)});
  auto* s3 = Segment({CFPoint(0, 0), CFPoint(100, 100)});
  ASSERT_EQ(feeder.AddObj(s1), 1);
  ASSERT_EQ(feeder.AddObj(s2), 1);
  EXPECT_EQ(Vertices(*s2), (std::vector<CFPoint>{CFPoint(500, 100), CFPoint(900, 100)})) << "appended unchanged";
  ASSERT_EQ(feeder.AddObj(s3), 1);
  ASSERT_EQ(feeder.GetObjectList()->GetListLen(), 3);
  EXPECT_EQ(Child(feeder, 0), s2);
  EXPECT_EQ(Child(feeder, 1), s1);
  EXPECT_EQ(Child(feeder, 2), s3);
  EXPECT_EQ(Vertices(*s2), (std::vector<CFPoint>{CFPoint(900, 100), CFPoint(500, 100)}));
  EXPECT_EQ(Vertices(*s1), (std::vector<CFPoint>{CFPoint(500, 100), CFPoint(100, 100)}));
  EXPECT_EQ(Vertices(*s3), (std::vector<CFPoint>{CFPoint(100, 100), CFPoint(0, 0)}));
  // Terminals are handed out on adding and stay with their segment. They read 1, 2, 3 for s1, s2,
  // s3 although the list order is now s2, s1, s3, so a terminal must not be used as a list
  // position.
  EXPECT_EQ(Terminal(s1), 1);
  EXPECT_EQ(Terminal(s2), 2);
  EXPECT_EQ(Terminal(s3), 3);
  EXPECT_EQ(s3->GetParent(), &feeder);
  EXPECT_EQ(feeder.GetObjectRect(), CFRect(0, 0, 900, 100));
  // After the turn the start lies at (900, 100). The probe is one unit off in both directions and
  // still counts. The results are 1 for the start, 2 for the end and 0 for a joint inside the
  // chain.
  EXPECT_EQ(feeder.IsPointAtTheEnd(CFPoint(901, 101)), 1);
  EXPECT_EQ(feeder.IsPointAtTheEnd(CFPoint(0, 0)), 2);
  EXPECT_EQ(feeder.IsPointAtTheEnd(CFPoint(500, 100)), 0);
  EXPECT_EQ(feeder.FindLead(MakeLeadID(0x123, 2)), s2);
  EXPECT_EQ(feeder.FindLead(MakeLeadID(0x123, 9)), nullptr);
}

// The refused objects live on the stack or in a unique_ptr, so a chain that kept one of them would
// lead to a second deletion at the end of the test.
TEST(FeederLineTest, RefusedSegmentsStayTheCallers) {
  CDevLine feeder;
  EXPECT_EQ(feeder.IsPointAtTheEnd(CFPoint(0, 0)), 0) << "an empty chain has no ends";
  // The first segment goes in unchanged, even with a single vertex.
  auto* lone = Segment({CFPoint(0, 0)});
  ASSERT_EQ(feeder.AddObj(lone), 1);
  EXPECT_EQ(feeder.IsPointAtTheEnd(CFPoint(0, 0)), 1);

  CDevLine chain;
  ASSERT_EQ(chain.AddObj(Segment({CFPoint(0, 0), CFPoint(100, 0)})), 1);
  CDevBusLine bar(CFRect(0, 0, 10, 0));
  EXPECT_EQ(chain.AddObj(&bar), 0) << "not a power line segment";
  EXPECT_EQ(chain.AddObj(nullptr), 0);
  std::unique_ptr<CDevPowerLine> single(Segment({CFPoint(100, 0)}));
  EXPECT_EQ(chain.AddObj(single.get()), 0) << "fewer than 2 vertices";
  std::unique_ptr<CDevPowerLine> apart(Segment({CFPoint(300, 300), CFPoint(400, 400)}));
  EXPECT_EQ(chain.AddObj(apart.get()), 0) << "touches neither end";
  EXPECT_EQ(apart->GetParent(), nullptr);
  EXPECT_EQ(chain.GetObjectList()->GetListLen(), 1);

  // A first point near both ends counts as the start: the chain turns round.
  CDevLine ring;
  // The ends of the first segment are only 2 apart, and (1, 0) lies one unit from both. The start
  // wins: the first segment is reversed to run from 2 to 0, and the new one follows unchanged. The
  // gap of one unit at the joint is not closed, as both vertex lists show.
  auto* a = Segment({CFPoint(0, 0), CFPoint(2, 0)});
  ASSERT_EQ(ring.AddObj(a), 1);
  auto* b = Segment({CFPoint(1, 0), CFPoint(50, 0)});
  ASSERT_EQ(ring.AddObj(b), 1);
  EXPECT_EQ(Vertices(*a), (std::vector<CFPoint>{CFPoint(2, 0), CFPoint(0, 0)}));
  EXPECT_EQ(Vertices(*b), (std::vector<CFPoint>{CFPoint(1, 0), CFPoint(50, 0)}));
}

TEST(FeederLineTest, LeadIDsAndTheLastTerminal) {
  CDevLine feeder;
  feeder.SetObjectID(0xABCDEF);
  EXPECT_EQ(feeder.GenLeadID(), MakeLeadID(0xABCDEF, 1)) << "empty";
  // Terminals 1, 2 and 5 (ids set by hand after adding): the next is 6.
  const short terminals[] = {1, 2, 5};
  for (int i = 0; i < 3; ++i) {
    // Segment i runs from 10i to 10i + 10, so it begins where the chain ends and joins without a
    // turn. The id is overwritten after AddObj because AddObj assigns one of its own.
    auto* s = Segment({CFPoint(i * 10.0, 0), CFPoint(i * 10.0 + 10, 0)});
    ASSERT_EQ(feeder.AddObj(s), 1);
    s->SetObjectID(MakeLeadID(0xABCDEF, terminals[i]));
  }
  // The next terminal is one above the highest in use, so the gap at 3 and 4 is not filled yet.
  EXPECT_EQ(feeder.GenLeadID(), MakeLeadID(0xABCDEF, 6));
  // With 255 in use a free terminal below it is taken.
  Child(feeder, 2)->SetObjectID(MakeLeadID(0xABCDEF, 255));
  // With 1, 2 and 255 in use there is nothing above the highest, and the search falls back to the
  // lowest free terminal, 3.
  EXPECT_EQ(feeder.GenLeadID(), MakeLeadID(0xABCDEF, 3));

  // 255 segments take every terminal: the 256th is refused and FindLead stays exact.
  CDevLine full;
  full.SetObjectID(9);
  for (int i = 0; i < 255; ++i) {
    ASSERT_EQ(full.AddObj(Segment({CFPoint(i * 10.0, 0), CFPoint(i * 10.0 + 10, 0)})), 1) << i;
  }
  // Zero stands for "no terminal left", so a caller has to test for it before using the id.
  EXPECT_EQ(full.GenLeadID(), 0u);
  // It starts at 2550, exactly where the 255th segment ends, so its position would let it join.
  // The refusal can only come from the lack of a free terminal.
  std::unique_ptr<CDevPowerLine> extra(Segment({CFPoint(2550, 0), CFPoint(2560, 0)}));
  extra->SetObjectID(77);
  EXPECT_EQ(full.AddObj(extra.get()), 0);
  EXPECT_EQ(extra->GetObjectID(), 77u) << "a refused segment keeps its id";
  EXPECT_EQ(full.GetObjectList()->GetListLen(), 255);
  EXPECT_EQ(full.FindLead(MakeLeadID(9, 1)), Child(full, 0));
  EXPECT_EQ(full.FindLead(MakeLeadID(9, 255)), Child(full, 254));
}

TEST_F(FeederCatalogueTest, TheChainsOwnConnectionEntries) {
  // One segment: kind 0 at its first vertex, kind 1 at its last; poles and unknown kinds left out.
  CDevLine one;
  auto* s = Segment({CFPoint(0, 0), CFPoint(50, 0), CFPoint(100, 0)});
  Link(*s, 0, 11, 4);
  Link(*s, 1, 12, 5);    // inner vertex: not the chain's business
  Link(*s, 2, 13, 5);
  Link(*s, 2, 14, 300);  // pole
  Link(*s, 0, 15, 999);  // unknown kind
  ASSERT_EQ(one.AddObj(s), 1);
  Link(one, 7, 99, 4);   // emptied first
  one.BuildLinkInfo();
  // Vertex 0 gives kind 0 with object 11, and vertex 2, the last one, gives kind 1 with object 13.
  // The stale entry with id 99 is gone because the array is rebuilt, not extended.
  EXPECT_EQ(Kinds(one), (std::vector<Kind>{{0, 4, 11}, {1, 5, 13}}));

  // Two segments: the joint's link to the next segment is not entered, a switch there is a branch.
  CDevLine two;
  two.SetObjectID(5);
  auto* s1 = Segment({CFPoint(0, 0), CFPoint(100, 0)});
  auto* s2 = Segment({CFPoint(100, 0), CFPoint(200, 0)});
  ASSERT_EQ(two.AddObj(s1), 1);
  ASSERT_EQ(two.AddObj(s2), 1);
  Link(*s1, 0, 21, 2);
  // The joint is linked in both directions, from the last vertex of s1 to s2 and from the first
  // vertex of s2 back to s1. The ids must be read after AddObj, which assigns them.
  Link(*s1, 1, s2->GetObjectID(), 1);
  Link(*s1, 1, 22, 5);
  Link(*s2, 0, s1->GetObjectID(), 1);
  Link(*s2, 1, 23, 4);
  two.BuildLinkInfo();
  // The entries follow the segments along the chain and are not sorted by kind: start, then the
  // branch at the joint, then the end.
  EXPECT_EQ(Kinds(two), (std::vector<Kind>{{0, 2, 21}, {2, 5, 22}, {1, 4, 23}}));
}

TEST(FeederLineTest, TheLabelIsDrawnOncePerVisibleRun) {
  // World y grows upwards and client y downwards on this 200-pixel canvas, so client y is 200
  // minus world y. The vertical piece at x 300 lies outside the window, which splits the visible
  // chain into two runs.
  WorldCanvas canvas(200, 1);
  ASSERT_TRUE(canvas.Ready());
  CDevLine feeder;
  // Out of the window to the right at world y 150 (client 50), back in at world y 60 (client 140).
  ASSERT_EQ(feeder.AddObj(Segment({CFPoint(20, 150), CFPoint(300, 150)})), 1);
  ASSERT_EQ(feeder.AddObj(Segment({CFPoint(300, 150), CFPoint(300, 60), CFPoint(20, 60)})), 1);
  feeder.SetLabelInfo("一号馈线");
  feeder.SetDrawLabelFlag(1);
  feeder.SetLabelColor(kRed);
  feeder.DrawDynaLabel(&canvas.dc, &canvas.driver, 1);
  Snapshot(canvas.surface, "feeder-label");
  // More than 20 red pixels is enough to show that text was drawn there, without depending on the
  // glyphs of a particular font.
  EXPECT_GT(CountColour(canvas.surface, RECT{0, 20, 200, 60}, kRed), 20) << "the first run";
  EXPECT_GT(CountColour(canvas.surface, RECT{0, 110, 200, 150}, kRed), 20) << "the second run";
  EXPECT_EQ(CountColour(canvas.surface, RECT{0, 62, 200, 108}, kRed), 0) << "nothing between the runs";

  // Without this the red pixels of the first drawing would still be counted below.
  canvas.surface.Fill(0xFFFFFF);
  feeder.SetDrawLabelFlag(0);
  feeder.DrawDynaLabel(&canvas.dc, &canvas.driver, 1);
  EXPECT_EQ(CountColour(canvas.surface, RECT{0, 0, 200, 200}, kRed), 0);
}

TEST(FeederLineTest, ASelectedSegmentMarksTheChainsEnds) {
  WorldCanvas canvas(200, 1);
  ASSERT_TRUE(canvas.Ready());
  // If the two handle colours were equal, the checks below could not tell a chain's end from a
  // joint.
  ASSERT_NE(_objpaintinfo.crHandle, _objpaintinfo.crMarkedHandle);
  CDevLine feeder;
  auto* s1 = Segment({CFPoint(20, 100), CFPoint(100, 100)});
  auto* s2 = Segment({CFPoint(100, 100), CFPoint(180, 100)});
  ASSERT_EQ(feeder.AddObj(s1), 1);
  ASSERT_EQ(feeder.AddObj(s2), 1);
  s1->SetObjectStatus(OBJECT_STATUS_SELECTED);
  s2->SetObjectStatus(OBJECT_STATUS_SELECTED);
  s1->Draw(&canvas.dc, &canvas.driver);
  s2->Draw(&canvas.dc, &canvas.driver);
  Snapshot(canvas.surface, "feeder-handles");
  // The line lies at client row 100. Row 98 is beside it, so the pixel read belongs to the handle
  // and not to the line.
  EXPECT_EQ(At(canvas.surface, 20, 98), _objpaintinfo.crMarkedHandle) << "the chain's start";
  EXPECT_EQ(At(canvas.surface, 180, 98), _objpaintinfo.crMarkedHandle) << "the chain's end";
  EXPECT_EQ(At(canvas.surface, 100, 98), _objpaintinfo.crHandle) << "the joint";
}

TEST(FeederLineTest, FilesDataBlocksAndCopies) {
  CDevLine feeder;
  feeder.SetObjectID(0x77);
  ASSERT_EQ(feeder.AddObj(Segment({CFPoint(0, 0), CFPoint(100, 0)})), 1);
  ASSERT_EQ(feeder.AddObj(Segment({CFPoint(100, 0), CFPoint(100, 80)}, LAYMODE_MARKER)), 1);
  feeder.SetLineName("一号进线");
  feeder.SetDevCode("FL-1");
  Link(feeder, DEVLINE_LINK_END, 501, 4);

  // File.
  File file(std::tmpfile());
  // The class-version block comes first in the file and has to be read back before the object. It
  // is freed between writing and reading, so that the read works with the versions taken from the
  // file.
  ASSERT_EQ(RWClassVersionInfo(file.get(), 1), 1);
  ASSERT_EQ(feeder.RWPicFile(file.get(), 1), 1);
  FreeClassVersionInfo();
  const long size = std::ftell(file.get());
  std::rewind(file.get());
  ASSERT_EQ(RWClassVersionInfo(file.get(), 0), 1);
  std::unique_ptr<CBaseObj> made(NewPlenwickShape(SHAPE_DEVLINE));
  auto* read = dynamic_cast<CDevLine*>(made.get());
  ASSERT_NE(read, nullptr);
  ASSERT_EQ(read->RWPicFile(file.get(), 0), 1);
  EXPECT_EQ(std::ftell(file.get()), size);
  FreeClassVersionInfo();
  EXPECT_STREQ(read->GetLineName(), "一号进线");
  EXPECT_EQ(read->GetDevCode(), CString("FL-1"));
  EXPECT_EQ(read->GetDeviceType(), 14);
  EXPECT_EQ(Kinds(*read), (std::vector<Kind>{{1, 4, 501}}));
  ASSERT_EQ(read->GetObjectList()->GetListLen(), 2);
  EXPECT_EQ(Child(*read, 0)->GetLayMode(), LAYMODE_CABLE);
  EXPECT_EQ(Child(*read, 1)->GetLayMode(), LAYMODE_MARKER);
  EXPECT_EQ(Child(*read, 1)->GetObjectID(), MakeLeadID(0x77, 2));
  EXPECT_EQ(Child(*read, 1)->GetParent(), read);
  EXPECT_EQ(Vertices(*Child(*read, 1)), (std::vector<CFPoint>{CFPoint(100, 0), CFPoint(100, 80)}));

  // A name cut off by the end of the file fails the read, leaving nothing of it.
  std::vector<unsigned char> bytes(static_cast<std::size_t>(size));
  std::rewind(file.get());
  ASSERT_EQ(std::fread(bytes.data(), 1, bytes.size(), file.get()), bytes.size());
  // The name is stored last in a field of fixed size, so dropping 10 bytes cuts into the name and
  // leaves the segments and entries before it complete. That they are missing from the result
  // shows that what had been read was discarded.
  bytes.resize(bytes.size() - 10);
  File shorter = FileWith(bytes);
  ASSERT_EQ(RWClassVersionInfo(shorter.get(), 0), 1);
  CDevLine damaged;
  EXPECT_EQ(damaged.RWPicFile(shorter.get(), 0), 0);
  EXPECT_EQ(damaged.GetObjectList()->GetListLen(), 0);
  EXPECT_STREQ(damaged.GetLineName(), "");
  EXPECT_EQ(damaged.Link()->GetSize(), 0);
  FreeClassVersionInfo();

  // Data block: exactly the group's and the device's blocks.
  const int length = feeder.GetObjLength();
  // The filler is not zero, so a byte that GetObjectData leaves out cannot pass for a zero that
  // was written.
  std::vector<char> block(static_cast<std::size_t>(length), '\x5A');
  char* at = block.data();
  ASSERT_EQ(feeder.GetObjectData(&at), 1);
  CDevLine restored;
  // Starts at a value no length can have, so the check below fails if SetObjectData does not set
  // it.
  int used = -1;
  ASSERT_EQ(restored.SetObjectData(block.data(), used), 1);
  EXPECT_EQ(used, length);
  EXPECT_EQ(restored.GetDevCode(), CString("FL-1"));
  EXPECT_EQ(Kinds(restored), Kinds(feeder));
  ASSERT_EQ(restored.GetObjectList()->GetListLen(), 2);
  EXPECT_EQ(Vertices(*Child(restored, 1)), Vertices(*Child(feeder, 1)));

  // Clone: fresh lead ids in chain order, the record and the name, no connections.
  std::unique_ptr<CBaseObj> cloned(feeder.Clone());
  auto* clone = dynamic_cast<CDevLine*>(cloned.get());
  ASSERT_NE(clone, nullptr);
  ASSERT_EQ(clone->GetObjectList()->GetListLen(), 2);
  // Both ids still carry 0x77, the source's own object id, as the owner's half.
  EXPECT_EQ(Child(*clone, 0)->GetObjectID(), MakeLeadID(0x77, 1));
  EXPECT_EQ(Child(*clone, 1)->GetObjectID(), MakeLeadID(0x77, 2));
  EXPECT_EQ(Child(*clone, 1)->GetParent(), clone);
  EXPECT_EQ(clone->GetDevCode(), CString("FL-1"));
  EXPECT_EQ(clone->Link()->GetSize(), 0);
  EXPECT_STREQ(clone->GetLineName(), "一号进线");

  // Properties: the other's segments anew and its record; this line's connections stay.
  CDevLine target;
  target.SetObjectID(0x88);
  ASSERT_EQ(target.AddObj(Segment({CFPoint(0, 0), CFPoint(5, 5)})), 1);
  Link(target, DEVLINE_LINK_START, 1, 4);
  EXPECT_EQ(target.SetObjectProp(&feeder), 1);
  // Two segments and not three: the one the target held before is replaced. Its own start entry
  // survives, and the source's end entry 501 is not taken over.
  ASSERT_EQ(target.GetObjectList()->GetListLen(), 2);
  EXPECT_EQ(Vertices(*Child(target, 1)), Vertices(*Child(feeder, 1)));
  EXPECT_EQ(target.GetDevCode(), CString("FL-1"));
  EXPECT_EQ(Kinds(target), (std::vector<Kind>{{0, 4, 1}}));
}

// A name holds at most 127 bytes. The character used takes two bytes, so byte 127 would be the
// first half of the 64th character and the cut falls back to 126. With one-byte letters all 127
// are used. A null pointer leaves the stored name as it was.
TEST(FeederLineTest, NamesAreCutOnACharacterBoundary) {
  CDevLine feeder;
  std::string longName;
  for (int i = 0; i < 100; ++i) longName += "线";  // 200 bytes
  feeder.SetLineName(longName.c_str());
  EXPECT_EQ(std::strlen(feeder.GetLineName()), 126u) << "63 whole characters";
  EXPECT_EQ(std::string(feeder.GetLineName()), longName.substr(0, 126));
  feeder.SetLineName(std::string(300, 'a').c_str());
  EXPECT_EQ(std::string(feeder.GetLineName()), std::string(127, 'a'));
  feeder.SetLineName(nullptr);
  EXPECT_EQ(std::string(feeder.GetLineName()), std::string(127, 'a'));
}

TEST(FeederLineTest, StatusVoltageAndLineStyleReachTheSegments) {
  CDevLine feeder;
  auto* own = Segment({CFPoint(0, 0), CFPoint(10, 0)});
  auto* shared = Segment({CFPoint(10, 0), CFPoint(20, 0)});
  // Display mode 1 is what sets this segment apart: the chain's line style passes it by, while
  // status changes still reach it.
  own->SetDispMode(1);
  own->GetLineStyle() = CLineStyle(PS_DASH, RGB(1, 2, 3), 1);
  shared->GetLineStyle() = CLineStyle(PS_DOT, RGB(4, 5, 6), 1);
  ASSERT_EQ(feeder.AddObj(own), 1);
  ASSERT_EQ(feeder.AddObj(shared), 1);
  feeder.SetObjectStatus(OBJECT_STATUS_SELECTED);
  EXPECT_EQ(own->GetObjectStatus(), OBJECT_STATUS_SELECTED);
  feeder.SetDevUGrade(110);
  EXPECT_EQ(shared->GetDevUGrade(), 110);
  feeder.SetLineStyle(CLineStyle(PS_SOLID, kRed, 4));
  EXPECT_EQ(own->GetLineStyle().m_color, RGB(1, 2, 3)) << "keeps its own style";
  EXPECT_EQ(shared->GetLineStyle().m_color, kRed);
  EXPECT_EQ(shared->GetLineStyle().m_width, 4);
  EXPECT_EQ(shared->GetLineStyle().m_style, PS_DOT) << "the pen style stays";
  EXPECT_EQ(feeder.GetLineStyle().m_color, kRed);
  // The point (15, 1) is one unit from the second segment and within the radius of 2; (15, 50) is
  // 50 units away.
  EXPECT_EQ(feeder.SearchByCircle(CFPoint(15, 1), 2, 0), 1);
  EXPECT_EQ(feeder.SearchByCircle(CFPoint(15, 50), 2, 0), 0);
}

TEST(FeederLineTest, LayersFindLineDevicesByCodeAndLabelFeedersByName) {
  CFeatureLayer power("power", 1);
  power.GetFeatureInfo().nPower = 1;
  auto* bar = new CDevBusLine(CFRect(0, 0, 10, 0));
  bar->SetDevCode("BUS-1");
  auto* cable = Segment({CFPoint(0, 0), CFPoint(10, 0)});
  cable->SetDevCode("CAB-1");
  auto* feeder = new CDevLine();
  feeder->SetDevCode("FL-1");
  feeder->SetLineName("二号线");
  ASSERT_EQ(feeder->AddObj(Segment({CFPoint(0, 0), CFPoint(10, 0)})), 1);
  power.AddAObject(bar);
  power.AddAObject(cable);
  power.AddAObject(feeder);
  EXPECT_EQ(power.FindObject("BUS-1"), bar);
  EXPECT_EQ(power.FindObject("CAB-1"), cable);
  EXPECT_EQ(power.FindObject("FL-1"), feeder);
  power.SetLabelField("线路名称");
  power.SetLabelContent();
  EXPECT_STREQ(feeder->GetLabelContent(), "二号线");
  // Either a null pointer or an empty text is accepted, since a bus bar has no line name to show.
  // The null test has to come first because a std::string must not be built from null.
  EXPECT_EQ(bar->GetLabelContent() == nullptr || std::string(bar->GetLabelContent()).empty(), true);
}

TEST(FeederLineTest, CopiesDropSegmentsTheChainRefuses) {
  // As a file may hold it: a second segment that does not join the first.
  CDevLine feeder;
  feeder.SetObjectID(3);
  ASSERT_EQ(feeder.AddObj(Segment({CFPoint(0, 0), CFPoint(10, 0)})), 1);
  CDevPowerLine* apart = Segment({CFPoint(50, 50), CFPoint(60, 60)});
  // The segment goes into the list directly, past the joining rule of AddObj, so the parent that
  // AddObj would set is set by hand.
  apart->SetParent(&feeder);
  feeder.GetObjectList()->AddLast(apart);
  std::unique_ptr<CBaseObj> clone(feeder.Clone());
  ASSERT_NE(clone, nullptr);
  // Clone and SetObjectProp put their copies in through the joining rule, so the segment at (50,
  // 50) is dropped and the copying itself still succeeds with one segment.
  EXPECT_EQ(static_cast<CDevLine*>(clone.get())->GetObjectList()->GetListLen(), 1) << "the refused copy is deleted";

  CDevLine target;
  EXPECT_EQ(target.SetObjectProp(&feeder), 1);
  EXPECT_EQ(target.GetObjectList()->GetListLen(), 1);
}
