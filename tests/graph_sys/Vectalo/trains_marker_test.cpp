// The train marker: descriptor texts, placing on track pieces, the platform check, and its body,
// outline, label and position rectangle on pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "LiveDataFixtures.h"
#include "WorldCanvas.h"
#include "graph/AtsEdge.h"
#include "graph/AtsObj.h"
#include "graph/AtsTrain.h"
#include "graph/Global.h"
#include "graph/RectObj.h"

using namespace livedata_test;

namespace {

// Puts CAtsTrain on small hand-built overviews and checks its fields, the pieces and platforms it
// finds, and the pixels it paints. A test takes an overview from SmallOverview, or from a file
// round trip that loads the ini text below, lets Track hand it edge pieces, and builds the train
// on it from a Data record. Pieces have to be handed over before InEdge or Draw, because the train
// finds its place through the overview. Edges, nodes and platform objects are passed as raw
// pointers, so the test's own locals keep them alive.
const char kConfig[] =
    "[CAtsObj]\r\nCOUNT=3\r\n0=普通\r\n1=快车\r\n2=回库\r\n"
    "[PlatForm]\r\nARRIVAL=10,20,30\r\nDISARRIVAL=40,50,60\r\nCOUNT=1\r\n"
    "[PlatForm#0]\r\nId=1\r\nName=西站台\r\nEdge=5\r\nStart=5000\r\nEnd=10150\r\n";

// The copy stops at the size of the field and adds no terminator. A shorter text is ended by the
// zeros of the initialised value, while one that fills the field has no end mark.
SREALDB_VAR Text(const std::string& text) {
  SREALDB_VAR v{};
  v.type = 5;
  std::memcpy(v.value.strVal, text.data(), std::min(text.size(), sizeof v.value.strVal));
  return v;
}

// A track of pieces of one edge id, each between two nodes at world points, handed to an overview.
class Track {
 public:
  explicit Track(CAtsObj& overview) : overview_(overview) {}
  // The length is stored as given and not worked out from the chainages, so callers keep the two
  // in step, as in 50 for chainage 100 to 150. Point a goes with chainA and b with chainB, and a
  // piece may run from the higher chainage to the lower one.
  CAtsEdge* Piece(int id, BYTE key, float length, CFPoint a, float chainA, CFPoint b, float chainB) {
    // The node is a 12 by 12 square centred on the end point, so (100, 0) gives the rectangle 94,
    // -6 to 106, 6.
    nodes_.push_back(std::make_unique<CAtsNode>(CFRect(a.x - 6, a.y - 6, a.x + 6, a.y + 6)));
    nodes_.back()->SetObjectInfo(STRUCT_ATSNODEINFO{1, chainA});
    nodes_.push_back(std::make_unique<CAtsNode>(CFRect(b.x - 6, b.y - 6, b.x + 6, b.y + 6)));
    nodes_.back()->SetObjectInfo(STRUCT_ATSNODEINFO{2, chainB});
    auto edge = std::make_unique<CAtsEdge>(CFRect(a.x, a.y, b.x, b.y));
    edge->AddPoint(a, 0);
    edge->AddPoint(b, 1);
    STRUCT_ATSEDGEINFO info{};
    info.nEdgeId = id;
    info.nKey = key;
    info.fLength = length;
    edge->SetObjectInfo(info);
    CEasyList ends;
    // The two nodes just pushed are the last in the vector, and the start goes first because
    // WndNodes keeps list order.
    ends.AddLast(nodes_[nodes_.size() - 2].get());
    ends.AddLast(nodes_.back().get());
    edge->WndNodes(ends);
    edges_.push_back(std::move(edge));
    // The list is built anew from the first piece on and passed whole, so the overview gets the
    // earlier pieces again together with the new one.
    CEasyList all;
    for (auto& e : edges_) all.AddLast(e.get());
    overview_.WndEdges(all);
    return edges_.back().get();
  }

 private:
  // Only a reference is held, so the overview is declared before its Track and outlives it.
  CAtsObj& overview_;
  // Nodes and edges sit behind unique_ptr so that their addresses stay the same when the vectors
  // grow, since the edges and the overview were given raw pointers. The edges are declared last
  // and therefore destroyed before the nodes they point to.
  std::vector<std::unique_ptr<CAtsNode>> nodes_;
  std::vector<std::unique_ptr<CAtsEdge>> edges_;
};

// Made directly and not read from a record, so no ini is involved. The record is changed in a copy
// and set back. 20 and 40 lie within the limits of SetAtsInfo and are kept as given, and the green
// lets tests pick out body pixels.
std::unique_ptr<CAtsObj> SmallOverview() {
  auto overview = std::make_unique<CAtsObj>();
  STRUCT_ATSINFO info = overview->GetAtsInfo();
  info.nHeight = 20;
  info.nWidth = 40;
  info.crRun = RGB(0, 200, 0);
  overview->SetAtsInfo(&info);
  return overview;
}

// Fields not set here, such as TrainID, State and HeadCode, stay zero. Edge 0 gives a train
// without a position.
STRUCT_ATSDATA Data(BYTE dir, DWORD edge, float offset) {
  STRUCT_ATSDATA data{};
  std::strcpy(data.TrainNo, "101");
  data.Dir = dir;
  data.ParentEdge = edge;
  data.Offset = offset;
  data.TDN = 1234;
  return data;
}

// Reads the drawing surface itself and stops at the first pixel that is not white. Size is both
// width and height, and callers pass the 400 they made the canvas with.
bool AllWhite(WorldCanvas& canvas, int size) {
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      if (canvas.surface.GetPixel(x, y) != 0xFFFFFF) return false;
    }
  }
  return true;
}

}  // namespace

// A field is taken only from its own line position. In the second case State stands where Dir is
// expected and is ignored. A line that does not fit is passed over without ending the reading: six
// useless lines still let TDN=55 on the seventh through, while TrainID on the eighth is not read.
TEST(TrainsMarker, DescriptorLinesSetOnlyTheFieldsTheyName) {
  TempKvRoot root("ats-marker");
  root.Put("cfg/ats.ini", kConfig);
  CAtsObj stored;
  STRUCT_ATSINFO info = stored.GetAtsInfo();
  std::strcpy(info.szHeadFile, "ats.ini");
  stored.SetAtsInfo(&info);
  // Reading the record back is what loads cfg/ats.ini, so the root and its file have to exist
  // first. The label check further down takes its text from there.
  std::unique_ptr<CAtsObj> overview = FileRoundTrip(stored);
  ASSERT_NE(overview, nullptr);

  struct Case {
    const char* text;
    DWORD id;
    BYTE dir;
    BYTE state;
    DWORD tdn;
  };
  const Case cases[] = {
      {"TrainID=5\nDir=1\nParentEdge=7\nOffset=12.500\nState=4\nHeadCode=2\nTDN=1234\n", 5, 1, 4, 1234},
      {"TrainID=5\nState=3\n", 5, 9, 8, 77},               // line 2 must be Dir
      {"TrainID=6\nDir=2", 6, 9, 8, 77},                     // the last piece has no newline
      {"TrainID 6\nDir=2\n", 3, 2, 8, 77},                   // no "="
      {"=6\nDir=2\n", 3, 2, 8, 77},                          // an empty key
      {"a\nb\nc\nd\ne\nf\nTDN=55\nTrainID=99\n", 3, 9, 8, 55},  // lines after the seventh
      {"", 3, 9, 8, 77},
  };
  for (const Case& c : cases) {
    // The start values 9, 3, 8 and 77 differ from those in the texts, so a field that was left
    // alone can be told from one that was set.
    STRUCT_ATSDATA data = Data(9, 0, 0);
    data.TrainID = 3;
    data.State = 8;
    data.TDN = 77;
    CAtsTrain train(overview.get(), data);
    train.SetValue(TRAIN_DESCRIPTOR, Text(c.text));
    EXPECT_EQ(train.GetData().TrainID, c.id) << c.text;
    EXPECT_EQ(train.GetData().Dir, c.dir) << c.text;
    EXPECT_EQ(train.GetData().State, c.state) << c.text;
    EXPECT_EQ(train.GetData().TDN, c.tdn) << c.text;
  }
  CAtsTrain train(overview.get(), Data(0, 0, 0));
  train.SetValue(TRAIN_DESCRIPTOR, Text(cases[0].text));
  EXPECT_EQ(train.GetData().ParentEdge, 7u);
  EXPECT_FLOAT_EQ(train.GetData().Offset, 12.5f);
  EXPECT_EQ(train.GetData().HeadCode, 2);
  // Head code 2 picks entry 2 of the ini, and the TrainID, 5, follows in brackets.
  EXPECT_EQ(std::string(train.GetHeadCode()), "回库(5)");

  // A text that fills its field with no terminator and no newline changes nothing.
  SREALDB_VAR full{};
  std::memset(full.value.strVal, 'A', sizeof full.value.strVal);
  train.SetValue(TRAIN_DESCRIPTOR, full);
  // The 5 is still the one set by the first descriptor.
  EXPECT_EQ(train.GetData().TrainID, 5u);
}

// Key 2 is handed over before key 1, so a walk in list order would start on the wrong piece. With
// key 1 first, offset 120 uses up its length of 100 and lands 20 into the second piece, which
// starts at (100, 0).
TEST(TrainsMarker, InEdgeWalksThePiecesInKeyOrder) {
  std::unique_ptr<CAtsObj> overview = SmallOverview();
  Track track(*overview);
  CAtsEdge* second = track.Piece(7, 2, 50, CFPoint(100, 0), 100, CFPoint(150, 0), 150);
  CAtsEdge* first = track.Piece(7, 1, 100, CFPoint(0, 0), 0, CFPoint(100, 0), 100);
  CAtsEdge* reversed = track.Piece(8, 1, 100, CFPoint(300, 0), 300, CFPoint(200, 0), 200);
  CAtsTrain train(overview.get(), Data(1, 7, 0));
  EXPECT_EQ(train.InEdge(120), second);
  EXPECT_FLOAT_EQ(train.GetPieceOffset(), 20);
  EXPECT_EQ(train.GetPieceStart(), CFPoint(100, 0));
  EXPECT_EQ(train.InEdge(40), first);
  // The two pieces are 100 + 50 = 150 long, so 160 is past the end. The failed search clears style
  // bit 2 and the next one that succeeds sets it again.
  EXPECT_EQ(train.InEdge(160), nullptr);
  EXPECT_EQ(train.GetStyle() & 2, 0u) << "disabled";
  EXPECT_EQ(train.InEdge(40), first);
  EXPECT_NE(train.GetStyle() & 2, 0u) << "enabled again";

  // This piece is drawn from chainage 300 at x 300 to chainage 200 at x 200, so its start is its
  // second point.
  CAtsTrain other(overview.get(), Data(1, 8, 0));
  EXPECT_EQ(other.InEdge(30), reversed);
  EXPECT_EQ(other.GetPieceStart(), CFPoint(200, 0)) << "measured from the lower chainage";
}

// The ini's End of 10150 is read as 101.5, which a Dir 1 train is compared with. At 101.5 the
// train has arrived, and asking again gives the same answer. After the move to 120 one call still
// returns the platform, now with the departure colour, and the call after that returns nothing.
// The train thus remembers its last platform between calls, and the order of the calls here
// matters.
TEST(TrainsMarker, PlatformArrivalDepartureThenNone) {
  TempKvRoot root("ats-marker-platform");
  root.Put("cfg/ats.ini", kConfig);
  CAtsObj stored;
  STRUCT_ATSINFO info = stored.GetAtsInfo();
  std::strcpy(info.szHeadFile, "ats.ini");
  stored.SetAtsInfo(&info);
  std::unique_ptr<CAtsObj> overview = FileRoundTrip(stored);
  CRectObj west;
  // The platform is found by this name, which has to equal the Name in the ini.
  west.SetObjectName("西站台");
  CEasyList objects;
  objects.AddLast(&west);
  overview->WndPlatForms(objects);

  CAtsTrain train(overview.get(), Data(1, 5, 101.5f));
  unsigned long colour = 0;
  EXPECT_EQ(train.CheckArrivalPlatForm(colour), &west);
  EXPECT_EQ(colour, RGB(10, 20, 30));
  // Cleared so that the second call has to write the colour itself.
  colour = 0;
  EXPECT_EQ(train.CheckArrivalPlatForm(colour), &west);
  EXPECT_EQ(colour, RGB(10, 20, 30));
  SREALDB_VAR offset{};
  offset.value.fVal = 120.0f;
  train.SetValue(TRAIN_OFFSET, offset);
  EXPECT_EQ(train.CheckArrivalPlatForm(colour), &west);
  EXPECT_EQ(colour, RGB(40, 50, 60));
  // A marker value that shows the colour is left untouched when no platform is returned.
  colour = 7;
  EXPECT_EQ(train.CheckArrivalPlatForm(colour), nullptr);
  EXPECT_EQ(colour, 7u);
}

TEST(TrainsMarker, BodiesOnPixels) {
  // The two tip pixels at x 146 test the taper of Dir 1. With straight sides the half height falls
  // from 10 at x 140 to 0 at x 150, so it is 4 there: row 200 is inside, row 193 is 7 away and
  // outside. The tracked cases probe farther out, at 95 instead of 98, since their outline is
  // wider.
  struct Case {
    BYTE dir;
    int flag;
    std::vector<POINT> body;     // pixels of the state colour
    std::vector<POINT> outside;  // white pixels
    COLORREF frame;
    POINT framePixel;
  };
  // Anchor at client (150, 200); height 20, length 40, zoom 1.
  // Dir 1 runs from x - 50 to x - 10 with its tip at the anchor, Dir 2 mirrors it, Dir 0 is a
  // 40 x 20 rectangle centred on the anchor; the tracked train's outline is blue in every shape.
  const Case cases[] = {
      {1, 0, {{101, 200}, {110, 200}, {138, 200}, {146, 200}}, {{98, 200}, {153, 200}, {146, 193}}, RGB(0, 0, 0),
       {120, 190}},
      {2, 0, {{162, 200}, {190, 200}, {199, 200}, {154, 200}}, {{147, 200}, {202, 200}, {154, 193}}, RGB(0, 0, 0),
       {180, 190}},
      {0, 0, {{133, 200}, {167, 200}}, {{127, 200}, {173, 200}}, RGB(0, 0, 0), {140, 190}},
      {1, 1, {{110, 200}, {130, 200}}, {{95, 200}, {156, 200}}, RGB(0, 0, 255), {120, 190}},
      {2, 1, {{170, 200}, {190, 200}}, {{144, 200}, {205, 200}}, RGB(0, 0, 255), {180, 190}},
      {0, 1, {{133, 200}, {167, 200}}, {{125, 200}, {175, 200}}, RGB(0, 0, 255), {140, 190}},
  };
  for (const Case& c : cases) {
    std::unique_ptr<CAtsObj> overview = SmallOverview();
    Track track(*overview);
    // The piece starts at x 50, so offset 100 puts the anchor at 150. World y 200 shows at 400 -
    // 200 = 200, the same number.
    track.Piece(7, 1, 300, CFPoint(50, 200), 0, CFPoint(350, 200), 300);
    WorldCanvas canvas(400, 0);
    ASSERT_TRUE(canvas.Ready());
    CAtsTrain train(overview.get(), Data(c.dir, 7, 100));
    // The label is switched off so that its pixels cannot cover the ones probed here.
    train.ShowID(0);
    train.SetFlag(c.flag);
    train.Draw(&canvas.dc, &canvas.driver);
    EXPECT_FLOAT_EQ(train.GetAnchorX(), 150);
    EXPECT_FLOAT_EQ(train.GetAnchorY(), 200);
    for (POINT p : c.body) EXPECT_EQ(canvas.dc.GetPixel(p.x, p.y), RGB(0, 200, 0)) << int(c.dir) << " " << p.x;
    for (POINT p : c.outside) EXPECT_EQ(canvas.dc.GetPixel(p.x, p.y), RGB(255, 255, 255)) << int(c.dir) << " " << p.x;
    EXPECT_EQ(canvas.dc.GetPixel(c.framePixel.x, c.framePixel.y), c.frame) << int(c.dir);
    int wide = 0;
    // Counts outline pixels down one column across the top edge at y 190. The 11 rows hold a 4
    // pixel line in full and stay clear of the bottom edge at 210.
    for (int y = 185; y <= 195; ++y) wide += canvas.dc.GetPixel(c.framePixel.x, y) == c.frame;
    EXPECT_EQ(wide, c.flag ? 4 : 1) << int(c.dir) << ": the tracked train's outline is 4 pixels wide";
    EXPECT_TRUE(canvas.surface.WritePng(::testing::TempDir() + "vectalo-trains-marker-dir" + std::to_string(c.dir) +
                                        (c.flag ? "-tracked" : "") + ".png"));
  }
}

TEST(TrainsMarker, LabelFontFollowsTheBody) {
  std::unique_ptr<CAtsObj> overview = SmallOverview();
  CAtsTrain train(overview.get(), Data(0, 7, 0));
  double h = 0, w = 0;
  // For the 40 by 20 box h comes back as 20 and w as 6. A narrow box still returns 1 but with a w
  // below 2, so the return value alone does not tell whether a label fits. Only the box without
  // width returns 0.
  ASSERT_EQ(train.CalcFontSize(CRect(0, 0, 40, 20), h, w), 1);
  EXPECT_EQ(h - 1, 19);
  EXPECT_EQ(w - 1, 5);
  ASSERT_EQ(train.CalcFontSize(CRect(0, 0, 8, 20), h, w), 1);
  EXPECT_LT(w, 2) << "no label";
  EXPECT_EQ(train.CalcFontSize(CRect(0, 0, 0, 20), h, w), 0);

  // With the label on, text pixels show in the text colour inside the body.
  Track track(*overview);
  track.Piece(7, 1, 300, CFPoint(50, 200), 0, CFPoint(350, 200), 300);
  WorldCanvas canvas(400, 0);
  ASSERT_TRUE(canvas.Ready());
  // The train was made with offset 0. The descriptor moves it to 100, which centres the body on
  // (150, 200), so the scan below covers its 40 by 20 pixels.
  train.SetValue(TRAIN_DESCRIPTOR, Text("TrainID=1\nDir=0\nParentEdge=7\nOffset=100\n"));
  train.Draw(&canvas.dc, &canvas.driver);
  int text = 0;
  for (int y = 190; y <= 210; ++y) {
    for (int x = 130; x <= 170; ++x) text += canvas.dc.GetPixel(x, y) == RGB(255, 0, 0);
  }
  // A low bar, so that the check does not hang on the exact shapes of the glyphs.
  EXPECT_GT(text, 10);
}

// The train stands 100 along the piece, so from 2000 its centre is 2100. Half the length of 40 and
// a margin of 2 give 2100 - 20 - 2 = 2078, and the full width is 44. Both trains lie outside the
// 400 pixel window, yet the rectangle has to follow them.
TEST(TrainsMarker, PositionRectangleFollowsTheBodyAnywhere) {
  struct Case {
    double from;
    double left;
  };
  for (const Case& c : {Case{2000, 2078}, Case{-500, -422}}) {
    std::unique_ptr<CAtsObj> overview = SmallOverview();
    Track track(*overview);
    track.Piece(7, 1, 300, CFPoint(c.from, 200), 0, CFPoint(c.from + 300, 200), 300);
    WorldCanvas canvas(400, 0);
    ASSERT_TRUE(canvas.Ready());
    CAtsTrain train(overview.get(), Data(0, 7, 100));
    train.Draw(&canvas.dc, &canvas.driver);
    // Read after Draw, which sets the rectangle. Before it the train still has the one it was made
    // with.
    const CFRect rect = train.GetObjectRect();
    EXPECT_DOUBLE_EQ(rect.left, c.left) << c.from;
    EXPECT_DOUBLE_EQ(rect.right, c.left + 44) << c.from;
    EXPECT_DOUBLE_EQ(rect.Height(), 24) << c.from;
  }
}

// The pieces end at 150, so 160 is just past them. NaN compares false with any number, so range
// checks written as simple rejections would let it through.
TEST(TrainsMarker, OffsetsThatCannotBePlacedDrawNothing) {
  for (float offset : {std::numeric_limits<float>::quiet_NaN(), -1e30f, 1e30f, 160.0f}) {
    std::unique_ptr<CAtsObj> overview = SmallOverview();
    Track track(*overview);
    track.Piece(7, 1, 100, CFPoint(50, 200), 0, CFPoint(150, 200), 100);
    track.Piece(7, 2, 50, CFPoint(150, 200), 100, CFPoint(200, 200), 150);
    WorldCanvas canvas(400, 0);
    ASSERT_TRUE(canvas.Ready());
    CAtsTrain train(overview.get(), Data(1, 7, offset));
    train.Draw(&canvas.dc, &canvas.driver);
    EXPECT_TRUE(AllWhite(canvas, 400)) << offset;
  }
}

TEST(TrainsMarker, SelectorsTakeTheirPartOfTheValue) {
  TempKvRoot root("ats-marker-selectors");
  root.Put("cfg/ats.ini", kConfig);
  CAtsObj stored;
  STRUCT_ATSINFO info = stored.GetAtsInfo();
  std::strcpy(info.szHeadFile, "ats.ini");
  stored.SetAtsInfo(&info);
  std::unique_ptr<CAtsObj> overview = FileRoundTrip(stored);
  ASSERT_NE(overview, nullptr);

  struct Case {
    int selector;
    INT integer;
    float real;
    // Applies the one expected change to a copy of the starting record. For selectors 8 and -1 it
    // changes nothing.
    void (*expect)(STRUCT_ATSDATA&);
  };
  const Case cases[] = {
      {0, 77, 0, [](STRUCT_ATSDATA& d) { d.TrainID = 77; }},
      {1, 54321, 0, [](STRUCT_ATSDATA& d) { d.TDN = 54321; }},
      {2, 0x102, 0, [](STRUCT_ATSDATA& d) { d.Dir = 2; }},  // the low byte only
      {3, 9, 0, [](STRUCT_ATSDATA& d) { d.ParentEdge = 9; }},
      {4, 0, 33.5f, [](STRUCT_ATSDATA& d) { d.Offset = 33.5f; }},
      {5, 0x305, 0, [](STRUCT_ATSDATA& d) { d.State = 5; }},
      {6, 0x101, 0, [](STRUCT_ATSDATA& d) { d.HeadCode = 1; }},
      {8, 12, 12.0f, [](STRUCT_ATSDATA&) {}},
      {-1, 12, 12.0f, [](STRUCT_ATSDATA&) {}},
  };
  for (const Case& c : cases) {
    STRUCT_ATSDATA data = Data(1, 7, 10.0f);
    data.TrainID = 3;
    CAtsTrain train(overview.get(), data);
    SREALDB_VAR value{};
    // Selector 4 takes a float, the others an integer, of which the byte fields keep only the low
    // byte: 0x305 becomes 5.
    if (c.selector == 4) {
      value.type = RDB_TYPE_FLOAT;
      value.value.fVal = c.real;
    } else {
      value.type = RDB_TYPE_INT;
      value.value.lVal = c.integer;
    }
    // The cast lets the table try numbers that name no selector.
    train.SetValue(static_cast<TRAIN_VALUE>(c.selector), value);
    STRUCT_ATSDATA expected = data;
    c.expect(expected);
    // The whole record is compared, so a selector that also wrote to a neighbouring field would be
    // caught.
    EXPECT_EQ(std::memcmp(&train.GetData(), &expected, sizeof expected), 0) << "selector " << c.selector;
    // Only the head code rebuilds the label, and then from its text alone.
    EXPECT_EQ(std::string(train.GetHeadCode()), c.selector == 6 ? "快车" : "") << "selector " << c.selector;
  }
}

// Mode 0 asks whether the circle touches the rectangle, mode 1 whether the circle holds all of it.
// A quarter turn about the centre (125, 75) swaps the half sizes 125 and 75, so x runs from 50 to
// 200 and y from -50 to 200. That brings (60, 190) inside and leaves (10, 75) 40 outside.
TEST(TrainsMarker, SearchByCircleUsesTheTurnedRectangle) {
  std::unique_ptr<CAtsObj> overview = SmallOverview();
  CAtsTrain train(overview.get(), Data(1, 7, 0));
  // A train not yet drawn has this rectangle, whatever body size the overview sets.
  ASSERT_EQ(train.GetObjectRect(), CFRect(0, 0, 250, 150));
  struct Case {
    int angle;
    CFPoint centre;
    double radius;
    int mode;
    int hit;
  };
  const Case cases[] = {
      {0, CFPoint(125, 75), 146, 1, 1},   // every corner within 145.8
      {0, CFPoint(125, 75), 145, 1, 0},
      {0, CFPoint(125, 75), 1, 0, 1},     // inside
      {0, CFPoint(260, 75), 9, 0, 0},     // 10 beyond the right side
      {0, CFPoint(260, 75), 11, 0, 1},    // reaches the right side
      {0, CFPoint(60, 190), 1, 0, 0},     // below the unturned rectangle
      {90, CFPoint(60, 190), 1, 0, 1},    // turned, it spans y -50..200 and x 50..200
      {90, CFPoint(10, 75), 1, 0, 0},
      {90, CFPoint(125, 75), 146, 1, 1},  // the corners keep their distance from the centre
  };
  for (const Case& c : cases) {
    train.SetRotateAngle(static_cast<short>(c.angle));
    EXPECT_EQ(train.SearchByCircle(c.centre, c.radius, c.mode), c.hit)
        << c.angle << " (" << c.centre.x << ", " << c.centre.y << ") r " << c.radius << " mode " << c.mode;
  }
  // A train without a position is drawn nowhere and hit nowhere, not in the rectangle it was made with.
  CAtsTrain nowhere(overview.get(), Data(1, 0, 0));
  ASSERT_EQ(nowhere.GetObjectRect(), CFRect(0, 0, 250, 150));
  EXPECT_EQ(nowhere.SearchByCircle(CFPoint(125, 75), 1, 0), 0);
}

// Offset 150 is the middle of each 300 long piece, so the body is centred on (200, 200) in all
// three cases and only its direction changes. The larger 90 by 30 body leaves room for a label
// whose length and height can be told apart.
TEST(TrainsMarker, BodyAndLabelTurnWithThePiece) {
  struct Case {
    CFPoint from;
    CFPoint to;
    int angle;
    bool upright;  // the body and its label run up and down the window
  };
  // World (x, y) shows at client (x, 400 - y): a piece drawn upwards on screen runs at -90 degrees.
  const Case cases[] = {
      {CFPoint(50, 200), CFPoint(350, 200), 0, false},
      {CFPoint(200, 50), CFPoint(200, 350), 270, true},
      {CFPoint(200, 350), CFPoint(200, 50), 90, true},
  };
  for (const Case& c : cases) {
    std::unique_ptr<CAtsObj> overview = SmallOverview();
    STRUCT_ATSINFO info = overview->GetAtsInfo();
    info.nHeight = 30;
    info.nWidth = 90;
    overview->SetAtsInfo(&info);
    Track track(*overview);
    track.Piece(7, 1, 300, c.from, 0, c.to, 300);
    WorldCanvas canvas(400, 0);
    ASSERT_TRUE(canvas.Ready());
    CAtsTrain train(overview.get(), Data(0, 7, 150));
    train.Draw(&canvas.dc, &canvas.driver);
    EXPECT_TRUE(canvas.surface.WritePng(::testing::TempDir() + "vectalo-trains-marker-turned-" +
                                        std::to_string(c.angle) + ".png"));
    EXPECT_EQ(train.GetRotateAngle(), c.angle);
    // Both boxes start inside out, so the first matching pixel sets all four sides, and a colour
    // that never appears leaves left above right for the checks below to catch.
    RECT body{400, 400, 0, 0}, text{400, 400, 0, 0};
    auto grow = [](RECT& r, int x, int y) {
      r.left = std::min<LONG>(r.left, x);
      r.top = std::min<LONG>(r.top, y);
      // The right and bottom sides lie one past the last pixel, so right - left is a count: pixels
      // 155 to 244 give 90.
      r.right = std::max<LONG>(r.right, x + 1);
      r.bottom = std::max<LONG>(r.bottom, y + 1);
    };
    for (int y = 100; y < 300; ++y) {
      for (int x = 100; x < 300; ++x) {
        const COLORREF pixel = canvas.dc.GetPixel(x, y);
        if (pixel == RGB(0, 200, 0)) grow(body, x, y);
        if (pixel == RGB(255, 0, 0)) grow(text, x, y);
      }
    }
    ASSERT_LT(body.left, body.right) << c.angle;
    ASSERT_LT(text.left, text.right) << c.angle << ": a label is written";
    const int bodyAlong = c.upright ? body.bottom - body.top : body.right - body.left;
    const int bodyAcross = c.upright ? body.right - body.left : body.bottom - body.top;
    // The 2 pixels of play allow for the outline, which is not in the fill colour, and for
    // rounding.
    EXPECT_NEAR(bodyAlong, 90, 2) << c.angle;
    EXPECT_NEAR(bodyAcross, 30, 2) << c.angle;
    const int textAlong = c.upright ? text.bottom - text.top : text.right - text.left;
    const int textAcross = c.upright ? text.right - text.left : text.bottom - text.top;
    EXPECT_GT(textAlong, textAcross) << c.angle << ": the number runs along the body";
    // The label stays inside the body.
    EXPECT_GE(text.left, body.left - 1) << c.angle;
    EXPECT_LE(text.right, body.right + 1) << c.angle;
    EXPECT_GE(text.top, body.top - 1) << c.angle;
    EXPECT_LE(text.bottom, body.bottom + 1) << c.angle;
  }
}

// The same train on the same track is drawn at the normal scale, as BodiesOnPixels shows, so a
// blank canvas here comes from the scale. 1e12 is far beyond the 2147483647 of a 32-bit integer,
// and converting infinity or NaN to an integer has no defined result.
TEST(TrainsMarker, ZoomsBeyondTheWindowsIntegersDrawNothing) {
  // The scale is a static shared by everything drawn in the process, so the old value is put back
  // after the loop.
  const double saved = CGlobal::basescale;
  for (double base : {1e12, std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()}) {
    CGlobal::basescale = base;
    std::unique_ptr<CAtsObj> overview = SmallOverview();
    Track track(*overview);
    track.Piece(7, 1, 300, CFPoint(50, 200), 0, CFPoint(350, 200), 300);
    WorldCanvas canvas(400, 0);
    ASSERT_TRUE(canvas.Ready());
    CAtsTrain train(overview.get(), Data(1, 7, 100));
    train.Draw(&canvas.dc, &canvas.driver);
    EXPECT_TRUE(AllWhite(canvas, 400)) << base;
  }
  CGlobal::basescale = saved;
}

// Only the edge and the offset decide whether the marker appears: odd values for Dir, State or
// HeadCode do not stop it. The offset is read as far as it makes a number, so 0x1p4 is 16 and "
// 20garbage" is 20, both on the piece.
TEST(TrainsMarker, HostileDescriptorValuesNeverMakeTheMarkerFault) {
  struct Case {
    const char* text;
    bool drawn;
  };
  const Case cases[] = {
      {"TrainID=1\nDir=1\nParentEdge=7\nOffset=nan\n", false},
      {"TrainID=1\nDir=1\nParentEdge=7\nOffset=inf\n", false},
      {"TrainID=1\nDir=1\nParentEdge=7\nOffset=1e39\n", false},  // beyond a float
      {"TrainID=1\nDir=1\nParentEdge=7\nOffset=-1e30\n", false},
      {"TrainID=1\nDir=1\nParentEdge=4294967295\nOffset=10\n", false},
      {"TrainID=99999999999999999999\nDir=-7\nParentEdge=7\nOffset=10\nState=300\nHeadCode=-1\nTDN=-5\n", true},
      {"TrainID=1\nDir=1\nParentEdge=7\nOffset=0x1p4\n", true},
      {"TrainID=1\nDir=1\nParentEdge=7\nOffset=   20garbage\n", true},
  };
  for (const Case& c : cases) {
    std::unique_ptr<CAtsObj> overview = SmallOverview();
    Track track(*overview);
    track.Piece(7, 1, 300, CFPoint(50, 200), 0, CFPoint(350, 200), 300);
    WorldCanvas canvas(400, 0);
    ASSERT_TRUE(canvas.Ready());
    // Starts on edge 0, so whatever is drawn was placed by the descriptor.
    CAtsTrain train(overview.get(), Data(0, 0, 0));
    train.SetValue(TRAIN_DESCRIPTOR, Text(c.text));
    train.Draw(&canvas.dc, &canvas.driver);
    unsigned long colour = 0;
    // The result is not looked at. The call only has to return with these values in the record.
    train.CheckArrivalPlatForm(colour);
    EXPECT_EQ(!AllWhite(canvas, 400), c.drawn) << c.text;
  }
}
