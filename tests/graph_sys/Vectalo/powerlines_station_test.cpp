// Station boxes: the label fitted into the box, drawing that leaves the stored box alone, files,
// data blocks, copies, the display name, and the station's own display shown inside the box.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "RecordFiles.h"
#include "SymbolFixtures.h"
#include "TempRoot.h"
#include "WorldCanvas.h"
#include "graph/ClassVersion.h"
#include "graph/DevStation.h"
#include "graph/FeatureLayer.h"
#include "graph/ObjFactory.h"
#include "graph/RunPath.h"
#include "graph/VGGraph.h"

using symbol_test::CountColour;
using symbol_test::kBlue;
using symbol_test::kGreen;
using symbol_test::kRed;
using symbol_test::kWhite;
using symbol_test::Snapshot;

namespace {

// Returns the bytes that saving writes for one object, so tests can compare the stored state
// before and after an action or feed the bytes to a reader. The version information has to be
// written before the object, but it is left out of the result: a caller that rebuilds a file must
// write it again first.
std::vector<unsigned char> Stored(CBaseObj& obj) {
  File file(std::tmpfile());
  EXPECT_EQ(RWClassVersionInfo(file.get(), 1), 1);
  // Taken after the version information, so the difference to the end position is the length of
  // the object's record alone.
  const long start = std::ftell(file.get());
  EXPECT_EQ(obj.RWPicFile(file.get(), 1), 1);
  FreeClassVersionInfo();
  const long end = std::ftell(file.get());
  std::vector<unsigned char> bytes(static_cast<std::size_t>(end - start));
  std::fseek(file.get(), start, SEEK_SET);
  EXPECT_EQ(std::fread(bytes.data(), 1, bytes.size(), file.get()), bytes.size());
  return bytes;
}

// The outline is blue because the pixel counts tell parts apart by colour: blue for the outline,
// red and green for labels, brushes and the station display.
std::unique_ptr<CDevStation> Box(const CFRect& rect) {
  auto box = std::make_unique<CDevStation>(rect);
  box->SetObjectStatus(OBJECT_STATUS_NORMAL);
  box->GetLineStyle() = CLineStyle(PS_SOLID, kBlue, 1);
  return box;
}

}  // namespace

// The expected size s is the positive root of s x s = (width / length) x s + height, capped by the
// given size. For 200 x 28 with 40 characters, (28 / 12) x 5 = 11.67 stays below 12, so the font
// shrinks to (5 + sqrt(137)) / 2, about 8.35. For 20 x 3 it is (0.5 + 3.5) / 2 = 2.
TEST(StationBoxTest, TheLabelFontShrinksToFit) {
  const struct {
    double width, height;
    int length;
    double size, expected;
  } cases[] = {
      {200, 29, 40, 12, 12},                                   // (29 / 12) x 5 reaches 12
      {200, 28, 40, 12, (5 + std::sqrt(25.0 + 4 * 28)) / 2},   // lower than 29: shrinks
      {200, 200, 4, 12, 12},
      {20, 3, 40, 12, (0.5 + std::sqrt(0.25 + 12)) / 2},       // 2: below the cut-off of 4
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(CDevStation::FitLabelSize(c.width, c.height, c.length, c.size), c.expected, 1e-9)
        << c.width << "x" << c.height;
  }
  // The fit itself returns the small size unchanged; leaving the label out below 4 is left to the
  // drawing, which the next test checks.
  EXPECT_LT(CDevStation::FitLabelSize(20, 3, 40, 12), 4.0);
}

TEST(StationBoxTest, TheLabelIsDrawnInsideTheBoxOrNotAtAll) {
  WorldCanvas canvas(200, 0);
  ASSERT_TRUE(canvas.Ready());
  auto box = Box(CFRect(20, 60, 180, 140));  // client 20..180 x 60..140
  box->SetLabelInfo("变电所");
  box->SetDrawLabelFlag(1);
  box->SetLabelColor(kRed);
  box->DrawDynaLabel(&canvas.dc, &canvas.driver, 1);
  Snapshot(canvas.surface, "station-label");
  // Only a lower bound, since the exact number of red pixels depends on the font and its
  // rendering.
  EXPECT_GT(CountColour(canvas.surface, RECT{20, 60, 180, 140}, kRed), 20);
  EXPECT_EQ(CountColour(canvas.surface, RECT{0, 0, 200, 60}, kRed), 0);
  EXPECT_EQ(CountColour(canvas.surface, RECT{0, 140, 200, 200}, kRed), 0);

  // A flat box would need a font below 4 pixels: nothing.
  canvas.surface.Fill(0xFFFFFF);
  // The same 20 x 3 and 40 characters as the last fitting case, where the size came out as 2.
  auto flat = Box(CFRect(20, 100, 40, 103));
  flat->SetLabelInfo(std::string(40, 'x').c_str());
  flat->SetDrawLabelFlag(1);
  flat->SetLabelColor(kRed);
  flat->DrawDynaLabel(&canvas.dc, &canvas.driver, 1);
  EXPECT_EQ(CountColour(canvas.surface, RECT{0, 0, 200, 200}, kRed), 0);

  // Boxes 2 pixels wide or less write one line (no division by their inner width).
  for (double width : {0.0, 1.0, 2.0}) {
    auto thin = Box(CFRect(100, 20, 100 + width, 180));
    thin->SetLabelInfo("AB");
    thin->SetDrawLabelFlag(1);
    // No pixels are counted here: the check is that the call returns for each width.
    thin->DrawDynaLabel(&canvas.dc, &canvas.driver, 0);
  }
}

TEST(StationBoxTest, DrawingLeavesTheStoredBoxAlone) {
  WorldCanvas canvas(200, 0);
  ASSERT_TRUE(canvas.Ready());
  // The box lies symmetrically about y = 100, so on the 200 pixel canvas, which turns y over, its
  // client rows are again 60 to 140.
  auto box = Box(CFRect(20, 60, 180, 140));
  box->SetDispMode(1);  // the brush is stored
  box->GetBrushStyle().m_color = kRed;
  // Must come after the last style change, because the comparison below covers the whole record,
  // brush included.
  const auto before = Stored(*box);
  const unsigned char hollow = box->GetBrushStyle().m_hollowFlag;
  box->Draw(&canvas.dc, &canvas.driver);
  // Drawn twice, so that a change left behind by the first drawing would also meet a second one
  // before the bytes are compared.
  box->Draw(&canvas.dc, &canvas.driver);
  Snapshot(canvas.surface, "station-box");
  EXPECT_EQ(box->GetBrushStyle().m_hollowFlag, hollow);
  EXPECT_EQ(Stored(*box), before) << "saving after a draw writes the same bytes";
  EXPECT_GT(CountColour(canvas.surface, RECT{0, 0, 200, 200}, kBlue), 0) << "the outline";
  // Counted 10 pixels inside the box, clear of the outline.
  EXPECT_EQ(CountColour(canvas.surface, RECT{30, 70, 170, 130}, kRed), 0) << "hollow: no fill";
}

TEST(StationBoxTest, FilesBlocksCopiesAndTheDisplayName) {
  auto box = Box(CFRect(10, 20, 110, 80));
  box->SetDevCode("ST-01");
  box->SetDeviceType(201);
  STRUCT_LINKINFO link{0, 4, 17};
  // The static type decides which Link answers: through CPowerBase it is the connection list,
  // through CBaseObj it is null, as checked below. Without the cast to CPowerBase the test would
  // not state which one it means.
  static_cast<CPowerBase*>(box.get())->Link()->Add(link);
  box->SetJxtName("station01.vgp");
  EXPECT_EQ(box->IsTopu(), 0);
  EXPECT_EQ(box->IsDevice(), 1);
  EXPECT_EQ(static_cast<CBaseObj*>(box.get())->Link(), nullptr);

  // File: the rectangle and the device record; the display name is not stored.
  const auto bytes = Stored(*box);
  // The file is rebuilt by hand: version information first, then the bytes from Stored, which lack
  // it. Reading has to follow the same order.
  File file(std::tmpfile());
  ASSERT_EQ(RWClassVersionInfo(file.get(), 1), 1);
  FreeClassVersionInfo();
  std::fwrite(bytes.data(), 1, bytes.size(), file.get());
  std::rewind(file.get());
  ASSERT_EQ(RWClassVersionInfo(file.get(), 0), 1);
  // The object comes from the factory by its shape code, as a reader that knows only the code
  // would make it; the cast then proves the type.
  std::unique_ptr<CBaseObj> made(NewPlenwickShape(SHAPE_STATION));
  auto* read = dynamic_cast<CDevStation*>(made.get());
  ASSERT_NE(read, nullptr);
  ASSERT_EQ(read->RWPicFile(file.get(), 0), 1);
  // Reading must consume exactly what writing produced. A byte left over would shift every object
  // stored behind this one.
  EXPECT_EQ(std::fgetc(file.get()), EOF);
  FreeClassVersionInfo();
  EXPECT_EQ(read->GetObjectRect(), CFRect(10, 20, 110, 80));
  EXPECT_EQ(read->GetDevCode(), CString("ST-01"));
  EXPECT_EQ(read->GetDeviceType(), 201);
  EXPECT_EQ(static_cast<CPowerBase*>(read)->Link()->GetSize(), 1);
  EXPECT_STREQ(read->GetJxtName(), "");

  // Data block.
  const int length = box->GetObjLength();
  // Filled with a non-zero pattern, so a byte the writer skips does not pass as a zero by luck.
  std::vector<char> block(static_cast<std::size_t>(length), '\x5A');
  // A separate pointer, because the writer receives its address and may advance it; the reading
  // below starts again from block.data().
  char* at = block.data();
  ASSERT_EQ(box->GetObjectData(&at), 1);
  CDevStation restored;
  // Starts at a value no length can have, so a match with length shows that the call has set it.
  int used = -1;
  ASSERT_EQ(restored.SetObjectData(block.data(), used), 1);
  EXPECT_EQ(used, length);
  EXPECT_EQ(restored.GetObjectRect(), CFRect(10, 20, 110, 80));
  EXPECT_EQ(restored.GetDevCode(), CString("ST-01"));
  EXPECT_EQ(static_cast<CPowerBase&>(restored).Link()->GetSize(), 1);

  // Clone: record, no connections, no display name.
  std::unique_ptr<CBaseObj> cloned(box->Clone());
  auto* clone = dynamic_cast<CDevStation*>(cloned.get());
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(clone->GetDevCode(), CString("ST-01"));
  EXPECT_EQ(static_cast<CPowerBase*>(clone)->Link()->GetSize(), 0);
  STRUCT_DEVBASEINFO info;
  clone->GetDeviceInfo(info);
  // The count inside the device record must agree with the empty list; copying the record alone
  // would carry over the 1 of the original.
  EXPECT_EQ(info.nLinkNum, 0);
  EXPECT_STREQ(clone->GetJxtName(), "");

  // The display name: bounded, cut on a character boundary, null ignored.
  std::string longName;
  // 70 characters of three bytes each in UTF-8 make 210 bytes. The expected 126 bytes are 42 whole
  // characters; one byte more would split the next one.
  for (int i = 0; i < 70; ++i) longName += "站";
  box->SetJxtName(longName.c_str());
  EXPECT_EQ(std::string(box->GetJxtName()), longName.substr(0, 126));
  box->SetJxtName(nullptr);
  // Still the shortened name from before, so null neither clears nor replaces it.
  EXPECT_EQ(std::strlen(box->GetJxtName()), 126u);
}

namespace {

// The station display of the tests: one red block on (0, 0, 100, 50); with the margin of a tenth on
// every side it is 120 x 60.
constexpr double kContentWidth = 100;
constexpr double kContentHeight = 50;

// Builds the display in memory only; the caller saves it. The layer is added and made the working
// layer before the block goes in.
std::unique_ptr<CVGGraph> StationDisplay() {
  auto graph = std::make_unique<CVGGraph>();
  graph->NewPic(99, "station");
  graph->AddLayer("x", LAYER_TYPE_FEATURE, 0, 0);
  graph->SetWorkLayer("x");
  // Handed to the graph by AddAObject below and not deleted here.
  auto* block = new CRectObj(FRECT{0, 0, kContentWidth, kContentHeight});
  block->SetObjectStatus(OBJECT_STATUS_NORMAL);
  block->SetDispMode(1);
  block->GetLineStyle().m_width = 0;
  block->GetLineStyle().m_color = kRed;
  block->GetBrushStyle().m_color = kRed;
  // A solid fill in the outline's colour makes the whole block red, which the exact pixel count in
  // ExpectContentDrawnAt relies on.
  block->GetBrushStyle().m_hollowFlag = 0;
  graph->AddAObject(block);
  return graph;
}

// Where the red block lies inside a box: the block plus its margin scaled as large as fits, centred.
CFRect ExpectedContent(const CFRect& box) {
  // The smaller ratio wins, so the display keeps its proportions. A box of 60 x 100 gives min(60 /
  // 120, 100 / 60) = 0.5 and a block of 50 x 25; a box of 160 x 80 gives 4/3 both ways.
  const double s = std::min(box.Width() / (kContentWidth * 1.2), box.Height() / (kContentHeight * 1.2));
  const CFPoint c = box.CenterPoint();
  return CFRect(c.x - kContentWidth * s / 2, c.y - kContentHeight * s / 2, c.x + kContentWidth * s / 2,
                c.y + kContentHeight * s / 2);
}

void ExpectNear(const CFRect& a, const CFRect& b) {
  EXPECT_NEAR(a.left, b.left, 1e-6);
  EXPECT_NEAR(a.top, b.top, 1e-6);
  EXPECT_NEAR(a.right, b.right, 1e-6);
  EXPECT_NEAR(a.bottom, b.bottom, 1e-6);
}

// The canvas shows world (x, y) at client (x, size - y).
RECT ClientOf(const CFRect& world, int size, int grow) {
  // Rounds outwards, then widens by grow, or narrows if it is negative. World bottom is the larger
  // y and so becomes the client top. For x 33.3 to 166.7 and y 66.7 to 133.3 at size 200, grow 0
  // gives 33, 66, 167, 134 and grow -2 gives 35, 68, 165, 132.
  const int left = static_cast<int>(std::floor(world.left)) - grow;
  const int top = size - static_cast<int>(std::ceil(world.bottom)) - grow;
  const int right = static_cast<int>(std::ceil(world.right)) + grow;
  const int bottom = size - static_cast<int>(std::floor(world.top)) + grow;
  return RECT{left, top, right, bottom};
}

// The red block fills its rectangle on the canvas and nothing red lies outside it.
void ExpectContentDrawnAt(const compat::PixelSurface& surface, const CFRect& content) {
  // One size serves both directions, so the surface has to be square.
  const int size = surface.Width();
  const RECT inner = ClientOf(content, size, -2);
  // Two pixels inside the rounded edges every pixel must be red. For the 160 x 80 box that is 130
  // x 64 = 8320 pixels.
  EXPECT_EQ(CountColour(surface, inner, kRed), (inner.right - inner.left) * (inner.bottom - inner.top));
  // Equal counts mean that no red lies beyond the block, with one pixel allowed for rounding at
  // its edges.
  EXPECT_EQ(CountColour(surface, RECT{0, 0, size, size}, kRed), CountColour(surface, ClientOf(content, size, 1), kRed))
      << "red outside the block";
}

// Gives each test its own temporary run path with the station display saved in its "graph" folder,
// where the boxes look names up. The run path is held outside the fixture, so TearDown replaces it
// before root_ is destroyed.
class StationDisplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetRunPath(root_.Path().c_str());
    // The folder has to exist before the display is saved into it.
    std::filesystem::create_directories(root_.Join("graph"));
    ASSERT_EQ(StationDisplay()->SavePic(RunPathFile("graph", kName).c_str()), 1);
  }
  void TearDown() override { SetRunPath(""); }

  // A hollow box with a green brush and a blue outline, naming the station display.
  std::unique_ptr<CDevStation> NamedBox(const CFRect& rect, const char* name = kName) {
    // Only sets the name; the display appears after OpenStation. The brush is green but hollow, so
    // green pixels show that the box was filled for a display.
    auto box = Box(rect);
    box->SetDispMode(1);
    box->GetBrushStyle().m_color = kGreen;
    box->GetBrushStyle().m_hollowFlag = 1;
    box->SetJxtName(name);
    return box;
  }

  static constexpr const char* kName = "站场.svm";
  TempRoot root_;
};

}  // namespace

TEST_F(StationDisplayTest, OpensInsideTheBoxWithItsMarginAndFillsTheBox) {
  WorldCanvas canvas(200, 0);
  ASSERT_TRUE(canvas.Ready());
  auto box = NamedBox(CFRect(20, 60, 180, 140));
  const auto stored = Stored(*box);
  EXPECT_EQ(box->ShowsStation(), 0);
  ASSERT_EQ(box->OpenStation(0), 1);
  EXPECT_EQ(box->ShowsStation(), 1);
  // 160 x 80 takes the 120 x 60 display at 4/3: the block is 133 x 67 around the box's centre.
  const CFRect content = ExpectedContent(CFRect(20, 60, 180, 140));
  // The opened graph is placed in the box's own world coordinates, so its bounds compare directly
  // with the expected block.
  ExpectNear(box->GetStationGraph()->GetMapBound(), content);
  ExpectNear(content, CFRect(100 - 200.0 / 3, 100 - 100.0 / 3, 100 + 200.0 / 3, 100 + 100.0 / 3));
  EXPECT_EQ(box->GetObjectRect(), CFRect(20, 60, 180, 140));

  box->Draw(&canvas.dc, &canvas.driver);
  Snapshot(canvas.surface, "station-display");
  ExpectContentDrawnAt(canvas.surface, content);
  // The margin between box and block shows the box's brush, although the stored brush is hollow.
  EXPECT_EQ(CountColour(canvas.surface, RECT{22, 62, 30, 138}, kGreen), 8 * 76);
  // A strip just under the box's top edge; the block starts at about row 66, so these rows belong
  // to the margin.
  EXPECT_EQ(CountColour(canvas.surface, RECT{40, 62, 160, 64}, kGreen), 120 * 2);
  EXPECT_GT(CountColour(canvas.surface, RECT{19, 59, 182, 142}, kBlue), 0) << "the outline";
  // Stops two rows short of the box to leave room for the outline.
  EXPECT_EQ(CountColour(canvas.surface, RECT{0, 0, 200, 58}, kWhite), 200 * 58) << "nothing above the box";
  EXPECT_EQ(box->GetBrushStyle().m_hollowFlag, 1);
  box->Draw(&canvas.dc, &canvas.driver);
  EXPECT_EQ(CountColour(canvas.surface, RECT{22, 62, 30, 138}, kGreen), 8 * 76) << "filled on every drawing";
  EXPECT_EQ(Stored(*box), stored) << "drawing and opening change nothing stored";
}

// Each case changes the box after opening, and the display must then sit as if it had been opened
// at the new position. Moving there and back checks that offsets neither get lost nor add up.
TEST_F(StationDisplayTest, TheDisplayFollowsTheBox) {
  WorldCanvas canvas(200, 0);
  ASSERT_TRUE(canvas.Ready());
  const struct {
    const char* what;
    const char* name;
    void (*change)(CDevStation&);
  } cases[] = {
      {"move", "move", [](CDevStation& b) { b.MoveObject(CFSize(-10, 20)); }},
      {"resize", "resize", [](CDevStation& b) { b.ChangeSize(CFSize(60, 100)); }},
      {"zoom", "zoom", [](CDevStation& b) { b.ZoomObject(0.5, 1.5); }},
      {"move twice", "move-twice", [](CDevStation& b) {
         b.MoveObject(CFSize(30, 0));
         b.MoveObject(CFSize(-30, 0));
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto box = NamedBox(CFRect(20, 60, 180, 140));
    ASSERT_EQ(box->OpenStation(0), 1);
    c.change(*box);
    // The expected place is worked out from the box's position after the change, so the loop tests
    // agreement between box and display; the fixed numbers further down test the move itself.
    const CFRect position = box->GetPosition(1);
    ExpectNear(box->GetStationGraph()->GetMapBound(), ExpectedContent(position));
    // The canvas is shared by all cases, and red left from the previous one would count as lying
    // outside the block.
    canvas.surface.Fill(0xFFFFFF);
    box->Draw(&canvas.dc, &canvas.driver);
    Snapshot(canvas.surface, std::string("station-display-") + c.name);
    ExpectContentDrawnAt(canvas.surface, ExpectedContent(position));
  }

  // The moved box on pixels: the block moved with it.
  auto box = NamedBox(CFRect(20, 60, 180, 140));
  ASSERT_EQ(box->OpenStation(0), 1);
  box->MoveObject(CFSize(-10, 20));
  // The centre goes from (100, 100) to (90, 120) while the block keeps its size.
  ExpectNear(box->GetStationGraph()->GetMapBound(),
             CFRect(90 - 200.0 / 3, 120 - 100.0 / 3, 90 + 200.0 / 3, 120 + 100.0 / 3));

  // Without a display, moving the box touches nothing else.
  auto plain = NamedBox(CFRect(20, 60, 180, 140));
  plain->MoveObject(CFSize(5, 5));
  EXPECT_EQ(plain->GetObjectRect(), CFRect(25, 65, 185, 145));
  // The box holds a graph object even before anything is opened, so callers ask hasOpened rather
  // than test the pointer.
  EXPECT_EQ(plain->GetStationGraph()->hasOpened(), 0);
}

TEST_F(StationDisplayTest, ANameThatDoesNotOpenLeavesTheBoxAsItWas) {
  ASSERT_EQ(StationDisplay()->SavePic(RunPathFile("graph", "whole.svm").c_str()), 1);
  const std::string whole = root_.ReadFile("graph/whole.svm");
  // Guards the cuts below: with a tiny file, half of it or 8 bytes less would not be meaningful
  // damage.
  ASSERT_GT(whole.size(), 100u);
  // Damaged copies: cut inside its head and short of its last bytes.
  root_.WriteFile("graph/damaged.svm", whole.substr(0, whole.size() / 2));
  root_.WriteFile("graph/short.svm", whole.substr(0, whole.size() - 8));
  root_.WriteFile("graph/empty.svm", "");
  // A sound display outside the displays folder, reachable only by a path.
  root_.WriteFile("outside.svm", whole);
  const std::string absolute = root_.Join("graph/whole.svm");
  {
    CVGGraph direct;
    // Shows that a refusal of this path further down comes from how the box treats names, not from
    // the file.
    ASSERT_EQ(direct.OpenPic(absolute.c_str()), 1) << "the file itself is sound";
  }
  // The last four lead to sound files but carry a folder part, and a box accepts only a plain name
  // from the displays folder.
  const char* names[] = {"", "missing.svm", "damaged.svm", "short.svm", "empty.svm", "..\\outside.svm", "../outside.svm",
                         absolute.c_str(), "graph\\whole.svm"};

  WorldCanvas canvas(200, 0);
  ASSERT_TRUE(canvas.Ready());
  for (const char* name : names) {
    SCOPED_TRACE(name);
    // A box without a display stays without one.
    auto fresh = NamedBox(CFRect(20, 60, 180, 140), name);
    const auto stored = Stored(*fresh);
    EXPECT_EQ(fresh->OpenStation(0), 0);
    EXPECT_EQ(fresh->ShowsStation(), 0);
    EXPECT_EQ(Stored(*fresh), stored);
    canvas.surface.Fill(0xFFFFFF);
    fresh->Draw(&canvas.dc, &canvas.driver);
    EXPECT_EQ(CountColour(canvas.surface, RECT{0, 0, 200, 200}, kRed), 0);
    // The filling belongs to a shown display, so a failed opening must not turn it on.
    EXPECT_EQ(CountColour(canvas.surface, RECT{0, 0, 200, 200}, kGreen), 0) << "still hollow";

    // A box that shows a display keeps it.
    auto showing = NamedBox(CFRect(20, 60, 180, 140));
    ASSERT_EQ(showing->OpenStation(0), 1);
    showing->SetJxtName(name);
    // The new name fails while the old display is showing. Opening must therefore not give up the
    // old display until the new one has loaded.
    EXPECT_EQ(showing->OpenStation(0), 0);
    EXPECT_EQ(showing->ShowsStation(), 1);
    ExpectNear(showing->GetStationGraph()->GetMapBound(), ExpectedContent(CFRect(20, 60, 180, 140)));
  }
}

TEST_F(StationDisplayTest, ClonesAndCopiesStartWithoutADisplay) {
  auto box = NamedBox(CFRect(20, 60, 180, 140));
  box->SetDevCode("ST-02");
  ASSERT_EQ(box->OpenStation(0), 1);

  std::unique_ptr<CBaseObj> cloned(box->Clone());
  auto* clone = dynamic_cast<CDevStation*>(cloned.get());
  ASSERT_NE(clone, nullptr);
  ASSERT_NE(clone->GetStationGraph(), nullptr);
  EXPECT_EQ(clone->ShowsStation(), 0);
  // Each box needs a graph of its own; with a shared one, moving one box would shift the display
  // in the other.
  EXPECT_NE(clone->GetStationGraph(), box->GetStationGraph());

  CDevStation copy(*box);
  EXPECT_EQ(copy.GetObjectRect(), CFRect(20, 60, 180, 140));
  EXPECT_EQ(copy.GetDevCode(), CString("ST-02"));
  EXPECT_EQ(copy.ShowsStation(), 0);
  // The name is dropped along with the display, so a copy needs SetJxtName before it can open one.
  EXPECT_STREQ(copy.GetJxtName(), "");
  EXPECT_EQ(copy.GetObjectShape(), SHAPE_STATION);

  CDevStation assigned(CFRect(0, 0, 10, 10));
  assigned.SetJxtName(kName);
  // The target shows a display of its own first, so the checks below prove that assignment removes
  // it rather than merely not copying the source's.
  ASSERT_EQ(assigned.OpenStation(0), 1);
  assigned = *box;
  EXPECT_EQ(assigned.GetObjectRect(), CFRect(20, 60, 180, 140));
  EXPECT_EQ(assigned.ShowsStation(), 0);
  EXPECT_STREQ(assigned.GetJxtName(), "");
  // The original still shows its display and opens it again.
  EXPECT_EQ(box->ShowsStation(), 1);
  // Opening again over a shown display succeeds, and the original's name has survived the cloning,
  // copying and assignment.
  EXPECT_EQ(box->OpenStation(0), 1);
}
