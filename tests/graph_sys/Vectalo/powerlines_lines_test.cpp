// Bus bars and power lines: connection entries through vertex edits, the split at a point, the
// drawing of bands and cable terminals on pixels, storage, data blocks and the factory's table.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <memory>
#include <utility>
#include <vector>

#include "ObjectHelpers.h"
#include "RecordFiles.h"
#include "SymbolFixtures.h"
#include "WorldCanvas.h"
#include "afxgdi.h"
#include "graph/ClassVersion.h"
#include "graph/DevLine.h"
#include "graph/DevPowerLine.h"
#include "graph/DevStation.h"
#include "graph/FeatureManage.h"
#include "graph/GraphUtil.h"
#include "graph/ObjFactory.h"
#include "graph/RecordReader.h"

using symbol_test::At;
using symbol_test::CountColour;
using symbol_test::kBlue;
using symbol_test::kGreen;
using symbol_test::kRed;
using symbol_test::Snapshot;

namespace {

using Entry = std::pair<int, DWORD>;  // vertex, object id

// Returns the pointer it was given, with its own type, so that a line can be built inside an
// argument list. It takes no ownership and works for objects on the stack as well as for those
// made with new. The layout is computed after the last vertex, when the extent is known.
template <class Line>
Line* Points(Line* line, std::vector<CFPoint> points) {
  for (std::size_t i = 0; i < points.size(); ++i) line->AddPoint(points[i], static_cast<int>(i));
  line->CalcLayout();
  line->SetObjectStatus(OBJECT_STATUS_NORMAL);
  return line;
}

// Here too the id comes before the feature type, unlike in the struct. The default kind 4 is a
// breaker, which counts as a topology link.
void LinkPoint(CBaseObj& obj, int point, DWORD id, WORD featureType = 4) {
  STRUCT_LINKINFO link{static_cast<WORD>(point), featureType, id};
  obj.Link()->Add(link);
}

// The feature type is left out, so these comparisons cover the vertex, the object id and the order
// of the array.
std::vector<Entry> Entries(CBaseObj& obj) {
  std::vector<Entry> out;
  for (INT_PTR i = 0; i < obj.Link()->GetSize(); ++i) {
    out.emplace_back((*obj.Link())[i].nPointIndex, (*obj.Link())[i].nObjectID);
  }
  return out;
}

// The feature catalogue of built-in kinds, plus kind 300 whose device type is 13 (a pole).
class PoleCatalogueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_FeatureMan.LoadSysFeatures();
    _featureinfo pole;
    // Zeroes the whole record first; after the assignments it would erase the id, the device type
    // and the name.
    std::memset(&pole, 0, sizeof pole);
    pole.nFID = 300;
    pole.nDevType = 13;
    std::strcpy(pole.szName, "杆塔");
    g_FeatureMan.AddNewFeature(pole);
  }
  void TearDown() override { g_FeatureMan.Free(); }
};

// A display's worth of objects through the class-version block and the factory.
std::vector<std::unique_ptr<CBaseObj>> RoundTrip(const std::vector<CBaseObj*>& objects) {
  // The file holds the class-version block, then for each object its shape number followed by its
  // record. The shape has to come first because the reader needs it to have the factory make an
  // object of the right class. Nothing in the file gives the number of objects, so the reader
  // takes it from the argument.
  File file(std::tmpfile());
  EXPECT_EQ(RWClassVersionInfo(file.get(), 1), 1);
  for (CBaseObj* obj : objects) {
    const int shape = obj->GetObjectShape();
    std::fwrite(&shape, 4, 1, file.get());
    EXPECT_EQ(obj->RWPicFile(file.get(), 1), 1);
  }
  FreeClassVersionInfo();
  std::rewind(file.get());
  EXPECT_EQ(RWClassVersionInfo(file.get(), 0), 1);
  std::vector<std::unique_ptr<CBaseObj>> read;
  for (std::size_t i = 0; i < objects.size(); ++i) {
    int shape = 0;
    EXPECT_EQ(std::fread(&shape, 4, 1, file.get()), 1u);
    read.emplace_back(NewPlenwickShape(shape));
    // A shape without a class ends the reading: the length of its record is unknown, so the start
    // of the next one cannot be found.
    if (!read.back()) {
      ADD_FAILURE() << "no class for shape " << shape;
      break;
    }
    EXPECT_EQ(read.back()->RWPicFile(file.get(), 0), 1) << shape;
  }
  // Reading one byte further must fail. This catches a record whose reader takes fewer bytes than
  // its writer put out, even when it is the last one.
  EXPECT_EQ(std::fgetc(file.get()), EOF) << "every byte written is read back";
  FreeClassVersionInfo();
  return read;
}

// The object's data block into a fresh object of the same shape: the bytes used and the copy.
std::pair<int, std::unique_ptr<CBaseObj>> BlockCopy(CBaseObj& obj) {
  const int length = obj.GetObjLength();
  // The non-zero filler makes bytes that GetObjectData does not write show up in the copy.
  std::vector<char> block(static_cast<std::size_t>(length), '\x5A');
  char* at = block.data();
  EXPECT_EQ(obj.GetObjectData(&at), 1);
  EXPECT_EQ(at, block.data()) << "the caller's pointer is not moved";
  std::unique_ptr<CBaseObj> copy(NewPlenwickShape(obj.GetObjectShape()));
  int used = -1;
  EXPECT_EQ(copy->SetObjectData(block.data(), used), 1);
  // The pointer has to be moved, as a unique_ptr cannot be copied into the pair. The first value
  // is the number of bytes consumed, for the caller to compare with GetObjLength().
  return {used, std::move(copy)};
}

}  // namespace

// ---- connection entries through vertex edits ------------------------------------------------------

TEST(PowerLineEntriesTest, VertexEditsKeepEntriesOnTheirVertices) {
  // A 4-vertex line with one entry per vertex (id 100 + vertex).
  struct Case {
    const char* what;
    // A plain function pointer is enough, because the lambdas in the table capture nothing.
    void (*edit)(CDevPowerLine&);
    int vertices;
    std::vector<Entry> entries;
  } cases[] = {
      {"insert before 2", [](CDevPowerLine& l) { l.AddPoint(CFPoint(5, 5), 2); }, 5,
       {{0, 100}, {1, 101}, {3, 102}, {4, 103}}},
      {"insert before 0", [](CDevPowerLine& l) { l.AddPoint(CFPoint(5, 5), 0); }, 5,
       {{1, 100}, {2, 101}, {3, 102}, {4, 103}}},
      {"append (index = count)", [](CDevPowerLine& l) { l.AddPoint(CFPoint(5, 5), 4); }, 5,
       {{0, 100}, {1, 101}, {2, 102}, {3, 103}}},
      {"insert at -1", [](CDevPowerLine& l) { l.AddPoint(CFPoint(5, 5), -1); }, 5,
       {{0, 100}, {1, 101}, {2, 102}, {3, 103}}},
      {"delete 2", [](CDevPowerLine& l) { l.DelPoint(2); }, 3, {{0, 100}, {1, 101}, {2, 103}}},
      {"delete 0", [](CDevPowerLine& l) { l.DelPoint(0); }, 3, {{0, 101}, {1, 102}, {2, 103}}},
      {"delete 3", [](CDevPowerLine& l) { l.DelPoint(3); }, 3, {{0, 100}, {1, 101}, {2, 102}}},
      {"delete 4 (outside)", [](CDevPowerLine& l) { l.DelPoint(4); }, 4,
       {{0, 100}, {1, 101}, {2, 102}, {3, 103}}},
      {"delete -1 (outside)", [](CDevPowerLine& l) { l.DelPoint(-1); }, 4,
       {{0, 100}, {1, 101}, {2, 102}, {3, 103}}},
      {"reverse", [](CDevPowerLine& l) { l.ReversePointOrder(); }, 4, {{3, 100}, {2, 101}, {1, 102}, {0, 103}}},
  };
  // Inserting before vertex 2 moves the entries 102 and 103 to vertices 3 and 4, and the new
  // vertex has none. Index -1 appends just as index 4 does, so no entry moves. Deleting vertex 2
  // drops entry 102 and moves 103 down to 2. Reversing turns vertex p into 3 - p, while the
  // entries keep their places in the array.
  for (const Case& c : cases) {
    CDevPowerLine line;
    Points(&line, {CFPoint(0, 0), CFPoint(10, 0), CFPoint(20, 0), CFPoint(30, 0)});
    for (int p = 0; p < 4; ++p) LinkPoint(line, p, 100 + p);
    c.edit(line);
    EXPECT_EQ(static_cast<int>(line.GetPointCount()), c.vertices) << c.what;
    EXPECT_EQ(Entries(line), c.entries) << c.what;
  }

  // Entries at vertices 1, 2 and 3: deleting vertex 2 leaves 1 and 2 (the old 3).
  CDevPowerLine line;
  // With no entry at vertex 0, the place of an entry in the array differs from its vertex number:
  // the entry for vertex 2 sits at index 1. A deletion that confused the two would remove object 9
  // and keep object 8.
  Points(&line, {CFPoint(0, 0), CFPoint(10, 0), CFPoint(20, 0), CFPoint(30, 0)});
  LinkPoint(line, 1, 7);
  LinkPoint(line, 2, 8);
  LinkPoint(line, 3, 9);
  line.DelPoint(2);
  EXPECT_EQ(Entries(line), (std::vector<Entry>{{1, 7}, {2, 9}}));
  // A single vertex is not reversed.
  CDevPowerLine single;
  Points(&single, {CFPoint(0, 0)});
  LinkPoint(single, 0, 1);
  single.ReversePointOrder();
  EXPECT_EQ(Entries(single), (std::vector<Entry>{{0, 1}}));
}

TEST(PowerLineEntriesTest, IsLinkIDAtThisPoint) {
  CDevPowerLine line;
  Points(&line, {CFPoint(0, 0), CFPoint(10, 0), CFPoint(20, 0)});
  LinkPoint(line, 1, 101);
  LinkPoint(line, 2, 102);
  // Both the vertex and the id have to match the same entry. Object 102 exists but at vertex 2, so
  // asking for it at vertex 1 gives 0. The vertices 3 and -1 lie outside the line and give 0 as
  // well.
  const struct {
    int point;
    unsigned id;
    int expected;
  } cases[] = {{1, 101, 1}, {2, 102, 1}, {1, 102, 0}, {0, 101, 0}, {3, 101, 0}, {-1, 101, 0}};
  for (const auto& c : cases) EXPECT_EQ(line.IsLinkIDAtThisPoint(c.point, c.id), c.expected) << c.point << " " << c.id;
}

TEST_F(PoleCatalogueTest, PolesAndTopologyLinksTogetherHoldEveryDeviceEntry) {
  CDevPowerLine line;
  Points(&line, {CFPoint(0, 0), CFPoint(10, 0), CFPoint(20, 0)});
  LinkPoint(line, 0, 1, 4);    // breaker: topology
  LinkPoint(line, 1, 2, 300);  // pole
  LinkPoint(line, 1, 3, 1);    // line: topology
  LinkPoint(line, 2, 4, 999);  // unknown kind: device type 0, in neither
  // The second pole sits at another vertex than the first, which shows that poles are gathered
  // along the whole line and not from one point.
  LinkPoint(line, 2, 5, 300);  // pole
  LinkPoint(line, 1, 6, 2);    // bus bar: topology
  LINKINFO_ARRAY poles, links, atPoint;
  line.GetPoleArray(poles);
  line.GetTPLinkArray(links);
  std::vector<Entry> poleEntries;
  for (INT_PTR i = 0; i < poles.GetSize(); ++i) poleEntries.emplace_back(poles[i].nPointIndex, poles[i].nObjectID);
  EXPECT_EQ(poleEntries, (std::vector<Entry>{{1, 2}, {2, 5}}));
  std::vector<DWORD> all;
  for (INT_PTR i = 0; i < poles.GetSize(); ++i) all.push_back(poles[i].nObjectID);
  for (INT_PTR i = 0; i < links.GetSize(); ++i) all.push_back(links[i].nObjectID);
  // Poles first (2, 5), then topology links (1, 3, 6), each group in the order of the entry array.
  // No id appears twice, and 4 is missing because its kind is not in the catalogue.
  EXPECT_EQ(all, (std::vector<DWORD>{2, 5, 1, 3, 6}));

  line.GetLinksAtThisPoint(1, atPoint);
  // Vertex 1 has three entries, 2, 3 and 6. Object 2 is a pole and is left out, so the result
  // holds topology links and not every entry of the vertex.
  ASSERT_EQ(atPoint.GetSize(), 2);
  EXPECT_EQ(atPoint[0].nObjectID, 3u);
  EXPECT_EQ(atPoint[1].nObjectID, 6u);
  // The same array is passed again while it still holds two entries. A size of 0 therefore means
  // that the call empties it even for a vertex outside the line.
  line.GetLinksAtThisPoint(3, atPoint);
  EXPECT_EQ(atPoint.GetSize(), 0) << "outside the line";
  line.GetLinksAtThisPoint(-1, atPoint);
  EXPECT_EQ(atPoint.GetSize(), 0);
}

// ---- the split at a point ----------------------------------------------------------------------------

TEST(PowerLineCleaveTest, AtAMiddleVertexBothHalvesKeepTheSplitPointsEntries) {
  CDevPowerLine line(LAYMODE_CABLE);
  Points(&line, {CFPoint(0, 0), CFPoint(100, 0), CFPoint(100, 100)});
  LinkPoint(line, 0, 10);
  LinkPoint(line, 1, 11);
  LinkPoint(line, 2, 12);
  line.SetDevCode("L-01");
  CDevPowerLine* half = nullptr;
  // The point is one unit off the vertex (100, 0) in both directions and is taken as that vertex,
  // so no extra vertex appears in either half.
  ASSERT_EQ(line.CleaveAtPoint(CFPoint(101, 1), &half), 1);
  ASSERT_NE(half, nullptr);
  // Outside a feeder line nobody else holds the new half, so the caller has to free it.
  std::unique_ptr<CDevPowerLine> owned(half);
  EXPECT_EQ(Vertices(line), (std::vector<CFPoint>{CFPoint(0, 0), CFPoint(100, 0)}));
  EXPECT_EQ(Vertices(*half), (std::vector<CFPoint>{CFPoint(100, 0), CFPoint(100, 100)}));
  EXPECT_EQ(Entries(line), (std::vector<Entry>{{0, 10}, {1, 11}}));
  // The vertices of the new half count from 0 again: old vertex 1 becomes 0 and old vertex 2
  // becomes 1. Object 11 at the split point stays in both halves, so neither end loses its
  // connection.
  EXPECT_EQ(Entries(*half), (std::vector<Entry>{{0, 11}, {1, 12}}));
  EXPECT_EQ(half->GetLayMode(), LAYMODE_CABLE) << "a half of a cable stays a cable";
  EXPECT_EQ(half->GetDevCode(), CString("L-01"));
  // Both rectangles have to be computed anew, since the original line has lost a vertex and the
  // new half has an extent of its own.
  EXPECT_EQ(half->GetObjectRect(), CFRect(100, 0, 100, 100));
  EXPECT_EQ(line.GetObjectRect(), CFRect(0, 0, 100, 0));
}

TEST(PowerLineCleaveTest, BetweenVerticesTheFootOfThePerpendicularIsInserted) {
  CDevPowerLine line;
  Points(&line, {CFPoint(0, 0), CFPoint(100, 0)});
  LinkPoint(line, 0, 10);
  LinkPoint(line, 1, 11);
  CDevPowerLine* half = nullptr;
  // The nearest point on the segment from 0 to 100 is (40, 0). It becomes the last vertex of the
  // line and the first vertex of the half, so the two still meet exactly.
  ASSERT_EQ(line.CleaveAtPoint(CFPoint(40, 2), &half), 1);
  std::unique_ptr<CDevPowerLine> owned(half);
  EXPECT_EQ(Vertices(line), (std::vector<CFPoint>{CFPoint(0, 0), CFPoint(40, 0)}));
  EXPECT_EQ(Vertices(*half), (std::vector<CFPoint>{CFPoint(40, 0), CFPoint(100, 0)}));
  // The inserted vertex has no entries to pass on, so each half has just the entry of its old end.
  // In the new half that end is vertex 1.
  EXPECT_EQ(Entries(line), (std::vector<Entry>{{0, 10}}));
  EXPECT_EQ(Entries(*half), (std::vector<Entry>{{1, 11}}));
  EXPECT_EQ(half->GetLayMode(), LAYMODE_MARKER);
}

TEST(PowerLineCleaveTest, TheEndsAndPointsOffTheLineAreRefused) {
  // The start, a point within reach of the start, the end, a point 50 units from both segments,
  // and a point on the extension of the first segment beyond its end. A split at an end would
  // leave a half with a single vertex.
  for (CFPoint p : {CFPoint(0, 0), CFPoint(1, -1), CFPoint(100, 100), CFPoint(50, 50), CFPoint(300, 0)}) {
    CDevPowerLine line;
    Points(&line, {CFPoint(0, 0), CFPoint(100, 0), CFPoint(100, 100)});
    LinkPoint(line, 2, 12);
    // The pointer starts out non-null on purpose, so the null check below shows that a refusal
    // clears it and does not merely leave it alone.
    CDevPowerLine* half = reinterpret_cast<CDevPowerLine*>(&line);
    EXPECT_EQ(line.CleaveAtPoint(p, &half), 0) << p.x << "," << p.y;
    EXPECT_EQ(half, nullptr);
    EXPECT_EQ(line.GetPointCount(), 3u);
    EXPECT_EQ(Entries(line), (std::vector<Entry>{{2, 12}}));
  }
}

// Terminals 1 and 2 are taken, so the new half gets 3 although it stands second in the list. It is
// placed right behind the segment it came from, which keeps the chain joined head to tail. The
// feeder owns it from then on, so unlike in the tests above it must not be put into a unique_ptr.
TEST(PowerLineCleaveTest, InsideAFeederLineTheNewHalfFollowsWithANewLeadID) {
  CDevLine feeder;
  feeder.SetObjectID(0x42);
  auto* s1 = Points(new CDevPowerLine(LAYMODE_CABLE), {CFPoint(0, 0), CFPoint(100, 0), CFPoint(200, 0)});
  auto* s2 = Points(new CDevPowerLine(LAYMODE_CABLE), {CFPoint(200, 0), CFPoint(300, 0)});
  ASSERT_EQ(feeder.AddObj(s1), 1);
  ASSERT_EQ(feeder.AddObj(s2), 1);
  CDevPowerLine* half = nullptr;
  ASSERT_EQ(s1->CleaveAtPoint(CFPoint(100, 0), &half), 1);
  ASSERT_NE(half, nullptr);
  CEasyList* list = feeder.GetObjectList();
  ASSERT_EQ(list->GetListLen(), 3);
  EXPECT_EQ(list->GetNth(0), s1);
  EXPECT_EQ(list->GetNth(1), half);
  EXPECT_EQ(list->GetNth(2), s2);
  EXPECT_EQ(half->GetParent(), &feeder);
  EXPECT_EQ(half->GetObjectID(), MakeLeadID(0x42, 3));
  EXPECT_EQ(feeder.FindLead(MakeLeadID(0x42, 3)), half);
  EXPECT_EQ(half->GetLayMode(), LAYMODE_CABLE);
}

TEST(PowerLineCleaveTest, AFullFeederLineRefusesTheSplitAndNothingChanges) {
  CDevLine feeder;
  feeder.SetObjectID(7);
  CDevPowerLine* first = nullptr;
  for (int i = 0; i < 255; ++i) {
    auto* s = Points(new CDevPowerLine(), {CFPoint(i * 10.0, 0), CFPoint(i * 10.0 + 10, 0)});
    ASSERT_EQ(feeder.AddObj(s), 1) << i;
    if (i == 0) first = s;
  }
  CDevPowerLine* half = nullptr;
  // The point lies in the middle of a 10-unit segment, where a split would be possible. What is
  // missing is a terminal for the new half, as 255 are in use. The segment must come out with its
  // two vertices, since an inserted third one would remain after a split that did not happen.
  EXPECT_EQ(first->CleaveAtPoint(CFPoint(5, 1), &half), 0);
  EXPECT_EQ(half, nullptr);
  EXPECT_EQ(first->GetPointCount(), 2u) << "no vertex inserted";
  EXPECT_EQ(feeder.GetObjectList()->GetListLen(), 255);
}

// ---- drawing ----------------------------------------------------------------------------------------

namespace {

// Takes the current values when it is constructed and puts them back in its destructor. The
// destructor also runs when an ASSERT leaves the test early, so a failure cannot carry changed
// settings into later tests. Declare one before changing any of the three globals.
struct Globals {
  int penWidth = CGlobal::m_PenWidthChangeFlag;
  COLORREF fresh = CGlobal::m_FreshColor;
  COLORREF back = CGlobal::m_GrpBackColor;
  ~Globals() {
    CGlobal::m_PenWidthChangeFlag = penWidth;
    CGlobal::m_FreshColor = fresh;
    CGlobal::m_GrpBackColor = back;
  }
};

std::unique_ptr<CDevBusLine> Bar(std::vector<CFPoint> points, int width, COLORREF colour) {
  auto bar = std::make_unique<CDevBusLine>();
  Points(bar.get(), std::move(points));
  bar->GetLineStyle() = CLineStyle(PS_SOLID, colour, static_cast<short>(width));
  return bar;
}

// The rows (or columns) in 80..120 of the given column (or row) that hold the colour.
std::vector<int> Across(const compat::PixelSurface& surface, bool column, int at, COLORREF colour) {
  // With column true, at is an x position and i runs over the rows; with false it is the other way
  // round. Row or column 120 is no longer included. The range is centred on 100, where the bars
  // are drawn, and a band reaching beyond it would be cut off in the result.
  std::vector<int> hits;
  for (int i = 80; i < 120; ++i) {
    if (At(surface, column ? at : i, column ? i : at) == colour) hits.push_back(i);
  }
  return hits;
}

// Row by row from the top left, so two vectors are equal only if the pictures match pixel for
// pixel.
std::vector<std::uint32_t> PixelsOf(const compat::PixelSurface& s) {
  std::vector<std::uint32_t> out;
  for (int y = 0; y < s.Height(); ++y) {
    for (int x = 0; x < s.Width(); ++x) out.push_back(s.GetPixel(x, y));
  }
  return out;
}

// Both ends belong to the range: Range(99, 101) has three values, which is the width of the band
// it describes.
std::vector<int> Range(int from, int to) {
  std::vector<int> out;
  for (int i = from; i <= to; ++i) out.push_back(i);
  return out;
}

}  // namespace

TEST(PowerLineDrawTest, BusBarBandsAreTheirWidthAcrossTheCentreLine) {
  Globals keep;
  CGlobal::m_PenWidthChangeFlag = 0;
  // Horizontal bars run left to right at client row 100; vertical ones top to bottom at column 100.
  // An even width puts the extra pixel below (right of) the centre line.
  const struct {
    // Width 4 covers rows 99 to 102 for a horizontal bar but columns 98 to 101 for a vertical one.
    // In both cases the extra pixel lies to the right-hand side as seen along the bar from its
    // first to its last point: below when it runs to the right, to the left when it runs down the
    // screen.
    int width;
    bool horizontal;
    std::vector<int> covered;
  } cases[] = {
      {3, true, Range(99, 101)}, {4, true, Range(99, 102)}, {5, true, Range(98, 102)},
      {3, false, Range(99, 101)}, {4, false, Range(98, 101)}, {5, false, Range(98, 102)},
  };
  for (const auto& c : cases) {
    WorldCanvas canvas(200, 0);
    ASSERT_TRUE(canvas.Ready());
    auto bar = c.horizontal ? Bar({CFPoint(20, 100), CFPoint(180, 100)}, c.width, kRed)
                            : Bar({CFPoint(100, 180), CFPoint(100, 20)}, c.width, kRed);
    bar->Draw(&canvas.dc, &canvas.driver);
    Snapshot(canvas.surface, std::string("busbar-") + (c.horizontal ? "h" : "v") + std::to_string(c.width));
    // A horizontal bar is measured down a column and a vertical one along a row, hence the flag is
    // passed on as it is.
    EXPECT_EQ(Across(canvas.surface, c.horizontal, 100, kRed), c.covered) << c.width << (c.horizontal ? " h" : " v");
    EXPECT_EQ(Across(canvas.surface, c.horizontal, 60, kRed), c.covered) << "the band's whole length";
  }
  // Width 2 is a plain line of a 2-pixel pen.
  WorldCanvas canvas(200, 0);
  ASSERT_TRUE(canvas.Ready());
  // The temporary bar lives until the end of the whole statement, so it is still there while Draw
  // runs. The check below counts the rows and leaves open which side of row 100 the second one is
  // on.
  Bar({CFPoint(20, 100), CFPoint(180, 100)}, 2, kRed)->Draw(&canvas.dc, &canvas.driver);
  EXPECT_EQ(Across(canvas.surface, true, 100, kRed).size(), 2u);
}

TEST(PowerLineDrawTest, AFivePointBarUsesItsFirstAndLastPoints) {
  WorldCanvas canvas(200, 0);
  ASSERT_TRUE(canvas.Ready());
  // The three inner points lie far from row 100, at client rows 50, 160 and 30, so a band that
  // followed them would put blue into the two areas that must stay empty.
  auto bar = Bar({CFPoint(20, 100), CFPoint(60, 150), CFPoint(100, 40), CFPoint(140, 170), CFPoint(180, 100)}, 5,
                 kBlue);
  bar->Draw(&canvas.dc, &canvas.driver);
  Snapshot(canvas.surface, "busbar-five-points");
  EXPECT_EQ(Across(canvas.surface, true, 60, kBlue), Range(98, 102));
  EXPECT_EQ(CountColour(canvas.surface, RECT{0, 0, 200, 95}, kBlue), 0) << "nothing towards the inner vertices";
  EXPECT_EQ(CountColour(canvas.surface, RECT{0, 106, 200, 200}, kBlue), 0);
  // From x 20 to 180 inclusive makes 161 columns, times 5 rows gives 805 pixels. The area is a
  // little wider than the bar, so a band reaching beyond its end points would raise the count.
  EXPECT_EQ(CountColour(canvas.surface, RECT{18, 98, 183, 103}, kBlue), 5 * 161);
}

TEST(PowerLineDrawTest, OnAPrinterABarIsAPlainLineInThePrintingColour) {
  Globals keep;
  CGlobal::m_GrpBackColor = kGreen;
  WorldCanvas canvas(200, 0);
  ASSERT_TRUE(canvas.Ready());
  CDC printer;
  printer.Attach(compat::CreatePrinterDC(200, 200, 2));
  ASSERT_TRUE(printer.IsPrinting());
  // The drawing goes to the printer's device context; the canvas only lends its driver.
  Bar({CFPoint(20, 100), CFPoint(180, 100)}, 1, kRed)->Draw(&printer, &canvas.driver);
  compat::PixelSurface* printed = compat::SurfaceOfDC(printer.m_hDC);
  ASSERT_NE(printed, nullptr);
  EXPECT_EQ(Across(*printed, true, 100, RGB(0, 0, 0)), Range(100, 100)) << "red prints black on two colours";
  // The handle is detached first, so that the CDC object does not delete it a second time when it
  // goes out of scope.
  DeleteDC(printer.Detach());
}

TEST(PowerLineDrawTest, FreshAndRunTimeColoursOfABar) {
  Globals keep;
  CGlobal::m_FreshColor = kGreen;
  auto bar = Bar({CFPoint(20, 100), CFPoint(180, 100)}, 3, kRed);
  // Checks in here are EXPECT and not ASSERT, because ASSERT returns without a value and cannot be
  // used in a function that returns one. Each call draws on a new canvas, so no colour is left
  // over from the previous state.
  auto draw = [&](COLORREF expected, const char* name) {
    WorldCanvas canvas(200, 0);
    EXPECT_TRUE(canvas.Ready());
    bar->Draw(&canvas.dc, &canvas.driver);
    Snapshot(canvas.surface, name);
    EXPECT_EQ(Across(canvas.surface, true, 100, expected), Range(99, 101)) << name;
    return PixelsOf(canvas.surface);
  };
  const auto plain = draw(kRed, "busbar-plain");
  bar->SetFreshFlag(1);
  draw(kGreen, "busbar-fresh");
  bar->SetFreshFlag(0);
  bar->SetRealSetColor(1, kBlue);
  draw(kBlue, "busbar-runtime");
  // The colour passed is still blue, so it is the flag 0 that switches the run-time colour off.
  // The fresh flag was cleared before, which leaves the bar's own red to be drawn.
  bar->SetRealSetColor(0, kBlue);
  EXPECT_EQ(draw(kRed, "busbar-cleared"), plain) << "clearing the run-time colour gives the first picture back";
}

TEST(PowerLineDrawTest, CableTerminals) {
  Globals keep;
  CGlobal::m_PenWidthChangeFlag = 0;
  auto cable = [](std::vector<CFPoint> points, unsigned char mode) {
    auto line = std::make_unique<CDevPowerLine>(mode);
    Points(line.get(), std::move(points));
    line->GetLineStyle() = CLineStyle(PS_SOLID, kRed, 2);  // arrows 12 pixels long
    line->SetFrontDegree(30);
    line->SetRearDegree(30);
    return line;
  };
  auto picture = [](CDevPowerLine& line) {
    WorldCanvas canvas(200, 0);
    EXPECT_TRUE(canvas.Ready());
    line.Draw(&canvas.dc, &canvas.driver);
    // The surface is returned by value because the canvas ends with this function.
    return std::make_pair(PixelsOf(canvas.surface), canvas.surface);
  };
  // Shorter on screen than two arrows: the cable looks like a marker line.
  auto shortCable = cable({CFPoint(90, 100), CFPoint(112, 100)}, LAYMODE_CABLE);
  auto shortMarker = cable({CFPoint(90, 100), CFPoint(112, 100)}, LAYMODE_MARKER);
  EXPECT_EQ(picture(*shortCable).first, picture(*shortMarker).first);

  // A long first segment: the start arrow runs from 4 to 16 pixels in, widest at its far end.
  auto longCable = cable({CFPoint(20, 100), CFPoint(100, 100), CFPoint(180, 100)}, LAYMODE_CABLE);
  auto [longPixels, longSurface] = picture(*longCable);
  Snapshot(longSurface, "cable-terminals");
  // Pixels touched above and below the 2-pixel line (rows 99 and 100); arrow edges are blended.
  auto offLine = [](const compat::PixelSurface& s, int left, int right) {
    int touched = 0;
    // Rows 99 and 100 are left out because the line itself colours them. Any pixel that is not
    // white counts, since a blended edge does not have the exact red.
    for (int y : {95, 96, 97, 98, 101, 102, 103, 104, 105}) {
      for (int x = left; x < right; ++x) touched += At(s, x, y) != symbol_test::kWhite ? 1 : 0;
    }
    return touched;
  };
  // From x 20 the arrow covers 24 to 36, and the columns 31 to 36 take in its wide part. At the
  // other end the same distances back from x 180 give 164 to 176, so 163 to 169 is the wide part
  // there.
  EXPECT_GT(offLine(longSurface, 31, 37), 0) << "start arrow";
  EXPECT_GT(offLine(longSurface, 163, 170), 0) << "end arrow";
  // The stretch includes the middle vertex at x 100, so this also shows that an inner vertex gets
  // no terminal.
  EXPECT_EQ(offLine(longSurface, 40, 160), 0) << "nothing between the terminals";

  // A first segment shorter than the arrow: the start arrow ends at the second point (x 30).
  auto stubby = cable({CFPoint(20, 100), CFPoint(30, 100), CFPoint(180, 100)}, LAYMODE_CABLE);
  auto [stubbyPixels, stubbySurface] = picture(*stubby);
  Snapshot(stubbySurface, "cable-short-first-segment");
  // The first segment is 10 pixels long and the arrow would need 16 to reach its usual far end.
  // Its wide end moves back to the second point, and nothing is left beyond x 32.
  EXPECT_GT(offLine(stubbySurface, 26, 31), 0);
  EXPECT_EQ(offLine(stubbySurface, 32, 160), 0);
}

// ---- storage, data blocks, copies, factory --------------------------------------------------------

TEST(PowerLineStoreTest, FilesAndDataBlocksRoundTrip) {
  CDevBusLine bar(CFRect(0, 0, 100, 0));
  bar.SetObjectStatus(OBJECT_STATUS_NORMAL);
  Points(&bar, {CFPoint(0, 0), CFPoint(100, 0)});
  bar.SetDevCode("BUS-1");
  LinkPoint(bar, 1, 55);
  CDevPowerLine cable(LAYMODE_CABLE);
  Points(&cable, {CFPoint(0, 0), CFPoint(50, 50), CFPoint(100, 0)});
  cable.SetDevCode("CAB-7");
  cable.SetDevUGrade(35);
  // Vertex 2 is entered before vertex 0 on purpose: the order of the array has to survive storage,
  // and a reader that sorted the entries would fail the comparison.
  LinkPoint(cable, 2, 66);
  LinkPoint(cable, 0, 67);
  CDevPowerLine marker;
  Points(&marker, {CFPoint(1, 1), CFPoint(2, 2)});

  auto read = RoundTrip({&bar, &cable, &marker});
  ASSERT_EQ(read.size(), 3u);
  auto* barRead = dynamic_cast<CDevBusLine*>(read[0].get());
  ASSERT_NE(barRead, nullptr);
  EXPECT_EQ(barRead->GetDevCode(), CString("BUS-1"));
  EXPECT_EQ(barRead->GetDeviceType(), 2);
  EXPECT_EQ(Entries(*barRead), (std::vector<Entry>{{1, 55}}));
  EXPECT_EQ(Vertices(*barRead), Vertices(bar));
  auto* cableRead = dynamic_cast<CDevPowerLine*>(read[1].get());
  ASSERT_NE(cableRead, nullptr);
  EXPECT_EQ(cableRead->GetLayMode(), LAYMODE_CABLE);
  EXPECT_EQ(cableRead->GetDevCode(), CString("CAB-7"));
  EXPECT_EQ(cableRead->GetDevUGrade(), 35);
  EXPECT_EQ(cableRead->GetDeviceType(), 1);
  EXPECT_EQ(Entries(*cableRead), (std::vector<Entry>{{2, 66}, {0, 67}}));
  EXPECT_EQ(dynamic_cast<CDevPowerLine*>(read[2].get())->GetLayMode(), LAYMODE_MARKER);

  for (CBaseObj* obj : std::vector<CBaseObj*>{&bar, &cable}) {
    // The bytes consumed must equal the length the object announces, otherwise a block placed
    // behind this one would be read from the wrong position.
    auto [used, copy] = BlockCopy(*obj);
    EXPECT_EQ(used, obj->GetObjLength()) << obj->GetObjectShape();
    EXPECT_EQ(Entries(*copy), Entries(*obj));
    STRUCT_DEVBASEINFO mine, theirs;
    obj->GetDeviceInfo(mine);
    copy->GetDeviceInfo(theirs);
    EXPECT_EQ(std::memcmp(&mine, &theirs, sizeof mine), 0);
    EXPECT_EQ(Vertices(*dynamic_cast<CBaseLine*>(copy.get())), Vertices(*dynamic_cast<CBaseLine*>(obj)));
  }
}

TEST(PowerLineStoreTest, ALayingModeCutOffFailsTheRead) {
  CDevPowerLine cable(LAYMODE_CABLE);
  Points(&cable, {CFPoint(0, 0), CFPoint(10, 0)});
  File file(std::tmpfile());
  ASSERT_EQ(RWClassVersionInfo(file.get(), 1), 1);
  // The position just behind the class-version block. The same position is checked in the
  // shortened file, so that the failure below comes from the object's record and not from the
  // block before it.
  const long start = std::ftell(file.get());
  ASSERT_EQ(cable.RWPicFile(file.get(), 1), 1);
  const long end = std::ftell(file.get());
  FreeClassVersionInfo();
  // The same bytes without the last one.
  std::vector<unsigned char> bytes(static_cast<std::size_t>(end));
  std::rewind(file.get());
  ASSERT_EQ(std::fread(bytes.data(), 1, bytes.size(), file.get()), bytes.size());
  // The laying mode takes one byte and is the last thing stored for a power line, so removing one
  // byte cuts off exactly this value and leaves the vertices and the device record complete.
  bytes.pop_back();
  File shorter = FileWith(bytes);
  ASSERT_EQ(RWClassVersionInfo(shorter.get(), 0), 1);
  ASSERT_EQ(std::ftell(shorter.get()), start);
  CDevPowerLine read;
  EXPECT_EQ(read.RWPicFile(shorter.get(), 0), 0);
  EXPECT_EQ(vectalo::LastRecordFault(), vectalo::RecordFault::kShortRead);
  // The vertices were stored completely before the missing byte, so a count of 0 shows that they
  // are dropped again when a later part fails. The laying mode is that of a new object and not the
  // cable mode of the source.
  EXPECT_EQ(read.GetPointCount(), 0u) << "no partial object";
  EXPECT_EQ(read.GetLayMode(), LAYMODE_MARKER);
  FreeClassVersionInfo();
}

TEST(PowerLineStoreTest, CopiesAndProperties) {
  CDevPowerLine cable(LAYMODE_CABLE);
  Points(&cable, {CFPoint(0, 0), CFPoint(10, 0)});
  cable.SetDevCode("C1");
  LinkPoint(cable, 0, 1);
  std::unique_ptr<CBaseObj> clone(cable.Clone());
  auto* copy = dynamic_cast<CDevPowerLine*>(clone.get());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetLayMode(), LAYMODE_CABLE);
  EXPECT_EQ(copy->GetDevCode(), CString("C1"));
  // The source has one entry, but connections belong to the object they were made for and do not
  // go along with a copy. The count in the device record has to agree with the empty array, hence
  // the check of nLinkNum.
  EXPECT_EQ(copy->Link()->GetSize(), 0);
  STRUCT_DEVBASEINFO info;
  copy->GetDeviceInfo(info);
  EXPECT_EQ(info.nLinkNum, 0);

  CDevBusLine bar(CFRect(0, 0, 10, 0));
  Points(&bar, {CFPoint(0, 0), CFPoint(10, 0)});
  bar.SetDevCode("B1");
  std::unique_ptr<CBaseObj> barClone(bar.Clone());
  ASSERT_NE(dynamic_cast<CDevBusLine*>(barClone.get()), nullptr);
  EXPECT_EQ(dynamic_cast<CDevBusLine*>(barClone.get())->GetDevCode(), CString("B1"));

  // Properties: the source's record, this line's own connections.
  CDevPowerLine target;
  Points(&target, {CFPoint(0, 0), CFPoint(5, 0)});
  LinkPoint(target, 1, 9);
  EXPECT_EQ(target.SetObjectProp(&cable), 1);
  EXPECT_EQ(target.GetDevCode(), CString("C1"));
  // The device code comes from the cable, while the entry for object 9 stays and the cable's own
  // entry is not added.
  EXPECT_EQ(Entries(target), (std::vector<Entry>{{1, 9}}));
  // The return value 0 tells the caller that nothing was applied because the source has another
  // shape, here a bus bar for a power line.
  EXPECT_EQ(target.SetObjectProp(&bar), 0) << "another shape";
}

TEST(PowerLineStoreTest, TheFactoryMakesTheLineDevices) {
  const struct {
    int shape;
    // Whether the device takes part in the topology. A station box is a device like the others but
    // does not.
    bool topology;
  } cases[] = {{SHAPE_BUSLINE, true}, {SHAPE_POWERLINE, true}, {SHAPE_DEVLINE, true}, {SHAPE_STATION, false}};
  for (const auto& c : cases) {
    std::unique_ptr<CBaseObj> obj(NewPlenwickShape(c.shape));
    ASSERT_NE(obj, nullptr) << c.shape;
    EXPECT_EQ(obj->GetObjectShape(), c.shape);
    EXPECT_EQ(obj->IsDevice(), 1) << c.shape;
    EXPECT_EQ(obj->IsTopu(), c.topology ? 1 : 0) << c.shape;
  }
  std::unique_ptr<CBaseObj> line(NewPlenwickShape(SHAPE_POWERLINE));
  // A laying mode is not passed to the factory, so a reader starts from the marker mode until the
  // stored byte is read.
  EXPECT_EQ(dynamic_cast<CDevPowerLine*>(line.get())->GetLayMode(), LAYMODE_MARKER);
  EXPECT_EQ(dynamic_cast<CDevPowerLine*>(line.get())->GetDeviceType(), 1);
  std::unique_ptr<CBaseObj> feeder(NewPlenwickShape(SHAPE_DEVLINE));
  EXPECT_EQ(dynamic_cast<CDevLine*>(feeder.get())->GetDeviceType(), 14);
  EXPECT_EQ(feeder->IsContainer(), 1);
  std::unique_ptr<CBaseObj> station(NewPlenwickShape(SHAPE_STATION));
  EXPECT_EQ(station->Link(), nullptr) << "a station box offers no connection array";
}

TEST(PowerLineStoreTest, AConnectionCountBeyondTheFileLeavesANewObject) {
  // Each device with two entries, its file cut inside the second entry.
  auto withEntries = [](CBaseObj* obj) {
    // Through the device part: a station box offers no array as a display object.
    for (WORD p : {0, 1}) {
      // The ids are 1 and 2 at the places 0 and 1, so the device announces two entries while the
      // shortened file below holds one and a half.
      STRUCT_LINKINFO link{p, 4, static_cast<DWORD>(p + 1)};
      dynamic_cast<CPowerBase*>(obj)->Link()->Add(link);
    }
    // Takes over the raw pointer, so the objects made with new inside the table are freed with it.
    return std::unique_ptr<CBaseObj>(obj);
  };
  auto* feeder = new CDevLine();
  // The feeder gets a segment before it is stored, so its list really has something to discard
  // when the read fails.
  feeder->AddObj(Points(new CDevPowerLine(), {CFPoint(0, 0), CFPoint(10, 0)}));
  feeder->SetLineName("线");
  const struct {
    std::unique_ptr<CBaseObj> obj;
    // Nothing for a bus bar or a station, the single byte of the laying mode for a power line, the
    // fixed name field for a feeder. A class that stores something more behind its entries needs
    // its number changed here, or the cut falls in the wrong place.
    long tail;  // bytes stored after the entries
  } cases[] = {
      {withEntries(Points(new CDevBusLine(CFRect(0, 0, 10, 0)), {CFPoint(0, 0), CFPoint(10, 0)})), 0},
      {withEntries(Points(new CDevPowerLine(LAYMODE_CABLE), {CFPoint(0, 0), CFPoint(10, 0)})), 1},
      {withEntries(feeder), DEVLINE_NAME_SIZE},
      {withEntries(new CDevStation(CFRect(5, 5, 50, 50))), 0},
  };
  for (const auto& c : cases) {
    const int shape = c.obj->GetObjectShape();
    File file(std::tmpfile());
    ASSERT_EQ(RWClassVersionInfo(file.get(), 1), 1);
    const long start = std::ftell(file.get());
    ASSERT_EQ(c.obj->RWPicFile(file.get(), 1), 1);
    const long end = std::ftell(file.get());
    FreeClassVersionInfo();
    std::vector<unsigned char> bytes(static_cast<std::size_t>(end));
    std::rewind(file.get());
    ASSERT_EQ(std::fread(bytes.data(), 1, bytes.size(), file.get()), bytes.size());
    // Takes off what follows the entries and then the last 4 bytes of the second entry. For the
    // cable that is 1 + 4 = 5 bytes. The stored count still says two entries, so the reader has to
    // notice the shortage itself.
    bytes.resize(static_cast<std::size_t>(end - c.tail - 4));
    File cut = FileWith(bytes);
    ASSERT_EQ(RWClassVersionInfo(cut.get(), 0), 1);
    ASSERT_EQ(std::ftell(cut.get()), start);
    std::unique_ptr<CBaseObj> read(NewPlenwickShape(shape));
    // A new object of the same shape supplies the expected rectangle, so the test needs no number
    // for each class.
    std::unique_ptr<CBaseObj> fresh(NewPlenwickShape(shape));
    EXPECT_EQ(read->RWPicFile(cut.get(), 0), 0) << shape;
    FreeClassVersionInfo();
    EXPECT_NE(vectalo::LastRecordFault(), vectalo::RecordFault::kNone) << shape;
    auto* device = dynamic_cast<CPowerBase*>(read.get());
    ASSERT_NE(device, nullptr);
    // The first entry was complete in the file, yet the array has to be empty: either the whole
    // object is read or none of it.
    EXPECT_EQ(device->Link()->GetSize(), 0) << shape;
    EXPECT_EQ(device->GetDevCode(), CString("")) << shape;
    EXPECT_EQ(read->GetObjectRect(), fresh->GetObjectRect()) << shape;
    // The remaining checks apply to objects of the matching class; the casts give null for the
    // others and skip them.
    if (auto* line = dynamic_cast<CBaseLine*>(read.get())) {
      EXPECT_EQ(line->GetPointCount(), 0u) << shape;
    }
    if (auto* chain = dynamic_cast<CDevLine*>(read.get())) {
      EXPECT_EQ(chain->GetObjectList()->GetListLen(), 0);
      EXPECT_STREQ(chain->GetLineName(), "");
    }
  }
}

TEST(PowerLineDrawTest, APowerLinesPositionGrowsWithItsPen) {
  const double saved = CGlobal::basescale;
  // This setting is not among those that Globals restores, so the old value is kept by hand and
  // written back at the end. The loop uses EXPECT, which carries on after a failure, so that last
  // line is reached.
  CGlobal::basescale = 2.0;
  const struct {
    unsigned char mode;
    short width;
    int flag;
    double grow;
  } cases[] = {
      {LAYMODE_CABLE, 2, 0, 12}, {LAYMODE_MARKER, 2, 0, 4}, {LAYMODE_CABLE, 1, 0, 0}, {LAYMODE_CABLE, 3, 1, 0},
  };
  for (const auto& c : cases) {
    CDevPowerLine line(c.mode);
    Points(&line, {CFPoint(10, 20), CFPoint(110, 70)});
    line.GetLineStyle().m_width = c.width;
    // With width 2 at scale 2 the rectangle grows by 12 on every side for a cable and by 4 for a
    // marker line: 10 becomes -2 for the cable and 6 for the marker. A pen of width 1 adds
    // nothing, and flag 1 gives the bare extent even for width 3.
    EXPECT_EQ(line.GetPosition(c.flag), CFRect(10 - c.grow, 20 - c.grow, 110 + c.grow, 70 + c.grow))
        << int(c.mode) << " " << c.width << " " << c.flag;
  }
  CGlobal::basescale = saved;
}
