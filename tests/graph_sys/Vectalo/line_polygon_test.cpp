// Polylines and polygons on pixels, and polygons' own parts: brush and gradient settings, clones, file part and data block with and without their
// own style, and drawing on pixels (outline, fill, refresh colour, gradient cut to the polygon,
// the label shrunk to its box).
#include <gtest/gtest.h>

#include "ObjectHelpers.h"
#include "RecordFiles.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "afxgdi.h"
#include "WorldCanvas.h"
#include <cmath>

#include "compat/wnd/cursor_api.h"
#include "graph/Global.h"
#include "graph/ObjCursors.h"
#include "graph/PolyLine.h"
#include "graph/RunPath.h"
#include "graph/Polygon.h"
#include "graph/TransDriver.h"

namespace {

constexpr int kLinePolygonSize = 200;
constexpr std::uint32_t kLinePolygonWhite = 0xFFFFFF;

// The surface holds 0x00RRGGBB; COLORREF holds red in its low byte.

// A 200x200 window whose world point (x, y) shows at client (x, 200 - y), and a surface to draw on.
class LinePolygonTest : public ::testing::Test {
 protected:
  // A fatal failure in SetUp keeps the test body from running, so no test draws on a canvas that
  // is not ready.
  void SetUp() override { ASSERT_TRUE(canvas_.Ready()); }
  void TearDown() override {
    CBaseObj::FreeColInfo();
    CBaseLine::FreeColInfo();
    CPolygon::FreeColInfo();
  }
  std::uint32_t Pixel(int x, int y) const { return surface_.GetPixel(x, y); }
  // Rows of the surface that hold a pixel of the colour.
  int InkRows(COLORREF colour) const {
    // Counts rows and not pixels: the break leaves a row at its first match. Only exact matches
    // count, after Rgb has turned the COLORREF into the surface's byte order.
    int rows = 0;
    for (int y = 0; y < kLinePolygonSize; ++y) {
      for (int x = 0; x < kLinePolygonSize; ++x) {
        if (surface_.GetPixel(x, y) == Rgb(colour)) {
          ++rows;
          break;
        }
      }
    }
    return rows;
  }

  // Must stay the first member: the references below bind to its parts, and members are
  // initialised in the order they are declared.
  WorldCanvas canvas_{kLinePolygonSize, 0};
  HWND& window_ = canvas_.window;
  CTransDriver& driver_ = canvas_.driver;
  compat::PixelSurface& surface_ = canvas_.surface;
  CDC& dc_ = canvas_.dc;
};

TEST_F(LinePolygonTest, GradientSettersRefuseValuesOutOfRange) {
  CPolygon polygon;
  EXPECT_EQ(polygon.GetShadowType(), 0);
  EXPECT_EQ(polygon.GetShadowDirection(), 2);
  EXPECT_EQ(polygon.GetShadowColor1(), 0x0000FFu);
  EXPECT_EQ(polygon.GetShadowColor2(), 0xFFFFFFu);
  EXPECT_EQ(polygon.GetShadowColor3(), 0xFF0000u);
  // 3 and 5 lie just past the highest values accepted further down, 2 and 4. A refused value is
  // dropped without an error, and the old setting stays.
  polygon.SetShadowType(3);
  polygon.SetShadowDirection(5);
  EXPECT_EQ(polygon.GetShadowType(), 0);
  EXPECT_EQ(polygon.GetShadowDirection(), 2);
  polygon.SetShadowType(2);
  polygon.SetShadowDirection(4);
  EXPECT_EQ(polygon.GetShadowType(), 2);
  EXPECT_EQ(polygon.GetShadowDirection(), 4);

  char name[] = "tile.bmp";
  polygon.SetBackImageName(name);
  EXPECT_STREQ(polygon.GetBackImageName(), "") << "no back image while the flag is clear";
  // The name set earlier now appears, so the setter did store it; the flag only decides whether
  // the getter shows it.
  polygon.SetBackImageFlag(1);
  EXPECT_STREQ(polygon.GetBackImageName(), "tile.bmp");
}

TEST_F(LinePolygonTest, CloneCopiesEverythingAndSetObjectPropLeavesBrushAndGradient) {
  // Declared before the polygon so that it outlives it, as locals are destroyed in reverse order.
  // It serves only as a parent that the clone must not take over.
  CPolygon group;
  CPolygon polygon;
  SetVertices(polygon, {{0, 0}, {10, 0}, {5, 8}});
  polygon.SetParent(&group);
  polygon.GetBrushStyle().m_color = RGB(1, 2, 3);
  polygon.GetBrushStyle().m_hollowFlag = 0;
  polygon.SetShadowType(1);
  polygon.SetShadowColor3(0x123456);
  polygon.GetLineStyle().m_color = RGB(9, 9, 9);
  std::unique_ptr<CBaseObj> clone(polygon.Clone());
  ASSERT_NE(clone, nullptr);
  auto* copy = dynamic_cast<CPolygon*>(clone.get());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetPointCount(), 3u);
  EXPECT_EQ(copy->GetPointPos(2), CFPoint(5, 8));
  EXPECT_EQ(copy->GetBrushStyle().m_color, RGB(1, 2, 3));
  EXPECT_EQ(copy->GetShadowType(), 1);
  EXPECT_EQ(copy->GetShadowColor3(), 0x123456u);
  EXPECT_EQ(copy->GetLineStyle().m_color, RGB(9, 9, 9));
  EXPECT_EQ(copy->GetObjectStatus(), OBJECT_STATUS_CREATING);
  EXPECT_EQ(copy->GetParent(), nullptr);

  CPolygon target;
  // Four vertices against the source's three, so the count afterwards shows that the list was
  // replaced and not overwritten in part.
  SetVertices(target, {{1, 1}, {2, 2}, {3, 1}, {4, 4}});
  EXPECT_EQ(target.SetObjectProp(&polygon), 1);
  EXPECT_EQ(target.GetPointCount(), 3u);
  EXPECT_EQ(target.GetLineStyle().m_color, RGB(9, 9, 9));
  // SetObjectProp takes over vertices and line style only as far as checked here; gradient and
  // brush still hold the defaults of a new polygon, unlike after Clone.
  EXPECT_EQ(target.GetShadowType(), 0);
  EXPECT_EQ(target.GetBrushStyle().m_color, CBrushStyle().m_color);
}

TEST_F(LinePolygonTest, FilePartAndDataBlockWithAndWithoutOwnStyle) {
  struct Case {
    bool ownStyle;
    bool backImage;
    int blockLength;
    long brushBytes;
  } cases[] = {{false, false, 200, 0}, {true, false, 138 + 8 + 64 + 10, 10}, {true, true, 236, 26}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.blockLength);
    CPolygon polygon;
    SetVertices(polygon, {{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    polygon.SetDispMode(c.ownStyle ? 1 : 0);
    polygon.GetBrushStyle().m_color = RGB(10, 20, 30);
    if (c.backImage) {
      polygon.SetBackImageFlag(1);
      char name[] = "pattern.bmp";
      polygon.SetBackImageName(name);
    }
    polygon.SetShadowType(2);
    polygon.SetShadowDirection(3);
    polygon.SetShadowColor2(0x445566);
    EXPECT_EQ(polygon.GetObjLength(), c.blockLength);

    File f(std::tmpfile());
    ASSERT_EQ(CBaseObj::RWPicColInfo(f.get(), 1), 1);
    ASSERT_EQ(CBaseLine::RWPicColInfo(f.get(), 1), 1);
    ASSERT_EQ(CPolygon::RWPicColInfo(f.get(), 1), 1);
    const long start = std::ftell(f.get());
    // A copy writes just the line part first, to measure its length. The polygon's own record
    // follows it in the file, which is why the read later seeks to start + lineBytes.
    CPolygon lineOnly(polygon);
    ASSERT_EQ(lineOnly.CBaseLine::RWPicFile(f.get(), 1), 1);
    const long lineBytes = std::ftell(f.get()) - start;
    ASSERT_EQ(polygon.RWPicFile(f.get(), 1), 1);
    const long end = std::ftell(f.get());
    // Subtracting the measuring copy leaves the polygon's record: the same line part again, the
    // brush bytes if it has its own style, and 16 bytes of gradient.
    EXPECT_EQ(end - start - lineBytes, lineBytes + c.brushBytes + 16) << "line part, brush, gradient record";

    std::rewind(f.get());
    ASSERT_EQ(CBaseObj::RWPicColInfo(f.get(), 0), 1);
    ASSERT_EQ(CBaseLine::RWPicColInfo(f.get(), 0), 1);
    ASSERT_EQ(CPolygon::RWPicColInfo(f.get(), 0), 1);
    std::fseek(f.get(), start + lineBytes, SEEK_SET);
    CPolygon read;
    ASSERT_EQ(read.RWPicFile(f.get(), 0), 1);
    EXPECT_EQ(std::ftell(f.get()), end);
    EXPECT_EQ(read.GetPointCount(), 4u);
    EXPECT_EQ(read.GetShadowType(), 2);
    EXPECT_EQ(read.GetShadowDirection(), 3);
    EXPECT_EQ(read.GetShadowColor2(), 0x445566u);
    // Without its own style the brush is not stored, so the reader keeps the default colour
    // although the writer had set another.
    EXPECT_EQ(read.GetBrushStyle().m_color, c.ownStyle ? RGB(10, 20, 30) : CBrushStyle().m_color);
    EXPECT_STREQ(read.GetBackImageName(), c.backImage ? "pattern.bmp" : "");

    std::vector<char> block(static_cast<std::size_t>(polygon.GetObjLength()));
    char* at = block.data();
    ASSERT_EQ(polygon.GetObjectData(&at), 1);
    CPolygon fromBlock;
    int used = 0;
    ASSERT_EQ(fromBlock.SetObjectData(block.data(), used), 1);
    EXPECT_EQ(used, polygon.GetObjLength());
    EXPECT_EQ(fromBlock.GetPointCount(), 4u);
    EXPECT_EQ(fromBlock.GetBrushStyle().m_color, c.ownStyle ? RGB(10, 20, 30) : CBrushStyle().m_color);
    EXPECT_EQ(fromBlock.GetShadowType(), 0) << "the gradient is not part of the block";
  }
}

TEST_F(LinePolygonTest, DefaultDrawsOnlyItsOutlineAndWidthZeroOnlyItsFill) {
  // Taken before drawing and compared at the end: pens, brushes and regions made while drawing
  // must be gone again, or a long-running display would use up its drawing objects.
  const std::size_t gdiObjects = compat::LiveGdiObjectCount();
  CPolygon outline;
  SetVertices(outline, {{50, 50}, {150, 50}, {150, 150}, {50, 150}});  // client 50..150
  outline.GetLineStyle().m_color = RGB(255, 0, 0);
  outline.Draw(&dc_, &driver_);
  EXPECT_EQ(Pixel(100, 150), Rgb(RGB(255, 0, 0)));
  // The left edge has no vertex pair of its own in the list; it exists only because the outline
  // closes from (50, 150) back to (50, 50).
  EXPECT_EQ(Pixel(50, 100), Rgb(RGB(255, 0, 0))) << "closed back to the first vertex";
  EXPECT_EQ(Pixel(100, 100), kLinePolygonWhite);

  CPolygon fill;
  SetVertices(fill, {{20, 20}, {40, 20}, {40, 40}, {20, 40}});  // client x 20..40, y 160..180
  // Width 0 suppresses the outline, so the blue found on the left edge at x = 20 belongs to the
  // fill.
  fill.GetLineStyle().m_width = 0;
  fill.GetBrushStyle().m_hollowFlag = 0;
  fill.GetBrushStyle().m_color = RGB(0, 0, 255);
  fill.Draw(&dc_, &driver_);
  EXPECT_EQ(Pixel(30, 170), Rgb(RGB(0, 0, 255)));
  EXPECT_EQ(Pixel(20, 170), Rgb(RGB(0, 0, 255)));
  EXPECT_EQ(Pixel(45, 170), kLinePolygonWhite);
  EXPECT_EQ(compat::LiveGdiObjectCount(), gdiObjects);
}

TEST_F(LinePolygonTest, RefreshColourPaintsOutlineAndFill) {
  // The refresh colour is shared by the whole process and this fixture does not save it, so the
  // test has to put it back itself, which it does right after drawing.
  const COLORREF fresh = CGlobal::m_FreshColor;
  CGlobal::m_FreshColor = RGB(0, 200, 0);
  CPolygon polygon;
  SetVertices(polygon, {{50, 50}, {150, 50}, {150, 150}, {50, 150}});
  polygon.GetBrushStyle().m_hollowFlag = 0;
  polygon.GetBrushStyle().m_color = RGB(0, 0, 255);
  polygon.SetFreshFlag(1);
  polygon.Draw(&dc_, &driver_);
  CGlobal::m_FreshColor = fresh;
  EXPECT_EQ(Pixel(100, 100), Rgb(RGB(0, 200, 0)));
  EXPECT_EQ(Pixel(100, 150), Rgb(RGB(0, 200, 0)));
}

TEST_F(LinePolygonTest, GradientIsCutToThePolygon) {
  CPolygon triangle;
  // Client (50, 150), (150, 150), (150, 50): the lower right half of the box.
  SetVertices(triangle, {{50, 50}, {150, 50}, {150, 150}});
  triangle.GetLineStyle().m_width = 0;
  // The fill is left hollow and the outline has width 0, so what shows up can only come from the
  // gradient.
  triangle.SetShadowType(1);
  triangle.SetShadowDirection(0);
  triangle.SetShadowColor1(RGB(255, 0, 0));
  triangle.SetShadowColor2(RGB(255, 255, 255));
  const std::size_t gdiObjects = compat::LiveGdiObjectCount();
  triangle.Draw(&dc_, &driver_);
  EXPECT_EQ(compat::LiveGdiObjectCount(), gdiObjects);
  // Client (145, 60) is world (145, 140), just inside the slanted edge. The checks allow a range,
  // since the colour here is already a little on its way from red to white. Client (60, 60) is
  // world (60, 140) and lies outside.
  const std::uint32_t nearRed = Pixel(145, 60);
  EXPECT_GT((nearRed >> 16) & 0xFF, 200u);
  EXPECT_LT(nearRed & 0xFF, 100u) << "colour 1 along the bottom field, at the top of the client";
  EXPECT_EQ(Pixel(60, 60), kLinePolygonWhite) << "outside the polygon, inside its box: left alone";
}

TEST_F(LinePolygonTest, LabelShrinksToItsBoxAndVanishesBelowFourPixels) {
  struct Case {
    std::vector<CFPoint> box;
    bool drawn;
  } cases[] = {
      {{{50, 100}, {150, 100}, {150, 120}, {50, 120}}, true},  // 100 x 20 pixels: height 14
      {{{50, 100}, {60, 100}, {60, 110}, {50, 110}}, false},   // 10 x 10: height 3, no label
  };
  for (const Case& c : cases) {
    // The surface outlives the loop pass; without wiping it, the label of the first case would be
    // counted in the second.
    surface_.Fill(kLinePolygonWhite);
    CPolygon polygon;
    SetVertices(polygon, c.box);
    polygon.SetLabelInfo("ABCDEFGHIJ");
    polygon.SetDrawLabelFlag(1);
    polygon.SetLabelColor(RGB(200, 0, 0));
    polygon.DrawDynaLabel(&dc_, &driver_, 0);
    const int rows = InkRows(RGB(200, 0, 0));
    if (c.drawn) {
      EXPECT_GT(rows, 4);
      // The upper bound is the font height expected for this box, so a label drawn at an unreduced
      // size fails here, while the lower bound rules out a mere trace of ink.
      EXPECT_LE(rows, 14);
    } else {
      EXPECT_EQ(rows, 0);
    }
  }
}

TEST_F(LinePolygonTest, PolylineDrawsInTheColourOfItsState) {
  const COLORREF fresh = CGlobal::m_FreshColor;
  const COLORREF selected = CGlobal::slctLineStyle.m_color;
  CGlobal::m_FreshColor = RGB(0, 200, 0);
  CGlobal::slctLineStyle.m_color = RGB(0, 0, 250);
  struct Case {
    const char* what;
    OBJECT_STATUS status;
    int fresh;
    // A legal field name: override has a special meaning only after a member function's
    // declarator.
    int override;
    COLORREF expected;
  } cases[] = {
      {"own colour", OBJECT_STATUS_NORMAL, 0, 0, RGB(255, 0, 0)},
      {"selected while running", OBJECT_STATUS_SELECTED, 0, 0, RGB(0, 0, 250)},
      {"refresh wins", OBJECT_STATUS_SELECTED, 1, 1, RGB(0, 200, 0)},
      {"run-time override", OBJECT_STATUS_NORMAL, 0, 1, RGB(90, 90, 0)},
  };
  const std::size_t gdiObjects = compat::LiveGdiObjectCount();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    surface_.Fill(kLinePolygonWhite);
    CPolyLine line;
    SetVertices(line, {{20, 100}, {100, 100}, {100, 180}});  // client (20, 100), (100, 100), (100, 20)
    line.GetLineStyle().m_color = RGB(255, 0, 0);
    line.SetObjectStatus(c.status);
    line.SetFreshFlag(c.fresh);
    line.SetRealSetColor(c.override, RGB(90, 90, 0));
    line.Draw(&dc_, &driver_);
    EXPECT_EQ(Pixel(60, 100), Rgb(c.expected));
    EXPECT_EQ(Pixel(100, 60), Rgb(c.expected));
    // Client (60, 60) is the midpoint between the ends (20, 100) and (100, 20), exactly where a
    // closing segment would pass.
    EXPECT_EQ(Pixel(60, 60), kLinePolygonWhite) << "an open polyline: no closing segment";
  }
  EXPECT_EQ(compat::LiveGdiObjectCount(), gdiObjects);
  // Reached because the loop holds only EXPECT checks. An ASSERT added there would return early
  // and leave the changed colours to later tests.
  CGlobal::m_FreshColor = fresh;
  CGlobal::slctLineStyle.m_color = selected;
}

// A 2 x 2 picture of one colour, 24 bits per pixel.
void WriteSolidBmp(const std::filesystem::path& file, unsigned char r, unsigned char g, unsigned char b) {
  std::vector<unsigned char> bytes;
  // Appends the low byte first, as the BMP format stores its numbers, whatever the byte order of
  // the machine.
  auto put = [&](std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i) bytes.push_back(static_cast<unsigned char>(value >> (8 * i)));
  };
  bytes.push_back('B');
  bytes.push_back('M');
  // 54 bytes of headers, 14 for the file and 40 for the picture, plus 16 of pixels: two rows of 6
  // bytes, each padded to 8.
  put(54 + 16, 4);
  put(0, 4);
  put(54, 4);
  put(40, 4);
  put(2, 4);
  put(2, 4);
  put(1, 2);
  put(24, 2);
  put(0, 4);
  put(16, 4);
  for (int i = 0; i < 4; ++i) put(0, 4);  // resolution and colour counts
  for (int row = 0; row < 2; ++row) {
    // BMP stores a pixel as blue, green, red, hence the reversed order.
    for (int x = 0; x < 2; ++x) bytes.insert(bytes.end(), {b, g, r});
    put(0, 2);  // rows padded to 4 bytes
  }
  // The stream is a temporary that closes at the end of this statement, so the picture is
  // completely written when the function returns.
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
}

TEST_F(LinePolygonTest, BackImageFillsAndAMissingOneLeavesTheAreaUnfilled) {
  // Copied into a string of its own so that the old path is still at hand after SetRunPath has
  // changed the current one.
  const std::string savedRoot(RUN_ENV_PATH);
  // The process id keeps test runs going on at the same time out of each other's directories.
  const std::filesystem::path root = std::filesystem::temp_directory_path() / ("line_polygon_" + std::to_string(::getpid()));
  std::filesystem::create_directories(root / "bmp");
  // The polygon is given only the bare file name; the picture is looked up in the bmp directory
  // below the run path.
  WriteSolidBmp(root / "bmp" / "tile.bmp", 0, 160, 0);
  SetRunPath(root.string().c_str());
  struct Case {
    const char* name;
    std::uint32_t inside;
  } cases[] = {{"tile.bmp", Rgb(RGB(0, 160, 0))}, {"missing.bmp", kLinePolygonWhite}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    surface_.Fill(kLinePolygonWhite);
    CPolygon polygon;
    SetVertices(polygon, {{50, 50}, {150, 50}, {150, 150}, {50, 150}});
    polygon.GetLineStyle().m_color = RGB(255, 0, 0);
    polygon.GetBrushStyle().m_hollowFlag = 0;
    polygon.SetBackImageFlag(1);
    std::string name(c.name);
    // The setter takes a writable character pointer, so the constant name is copied into a string
    // first.
    polygon.SetBackImageName(name.data());
    const std::size_t gdiObjects = compat::LiveGdiObjectCount();
    polygon.Draw(&dc_, &driver_);
    EXPECT_EQ(compat::LiveGdiObjectCount(), gdiObjects);
    EXPECT_EQ(Pixel(100, 100), c.inside);
    EXPECT_EQ(Pixel(100, 150), Rgb(RGB(255, 0, 0))) << "the outline is drawn either way";
  }
  SetRunPath(savedRoot.c_str());
  std::filesystem::remove_all(root);
}

TEST_F(LinePolygonTest, HandlesAreTheVerticesAndSetTheCrossHair) {
  // Needed first: the checks below compare the current cursor with entries of the table this call
  // fills.
  LoadObjectCursors();
  CPolyLine line;
  // At y = 100 the line lies on the window's middle, where 200 - y is y again, so world and client
  // coordinates agree for its vertices.
  SetVertices(line, {{20, 100}, {100, 100}, {180, 100}});
  EXPECT_EQ(line.HitTestHandles(CFPoint(183, 103), &driver_), 2) << "within the handle square about (180, 100)";
  EXPECT_EQ(line.HitTestHandles(CFPoint(20, 100), &driver_), 0);
  EXPECT_EQ(line.HitTestHandles(CFPoint(60, 100), &driver_), -1);
  CPolyLine tiny;
  SetVertices(tiny, {{20, 100}, {28, 100}});
  EXPECT_EQ(tiny.HitTestHandles(CFPoint(20, 100), &driver_), -1) << "8 pixels or less: no handles";

  EXPECT_EQ(line.SetCursor(CFPoint(100, 100), &driver_), 0) << "not being edited";
  // Only the status changes between the two calls at (100, 100), so it is the selection that lets
  // the line set a cursor.
  line.SetObjectStatus(OBJECT_STATUS_SELECTED);
  EXPECT_EQ(line.SetCursor(CFPoint(100, 100), &driver_), 1);
  EXPECT_EQ(GetCursor(), _objCursors[6]);
  // One pixel off the line and away from a vertex, the line still reacts but with a different
  // cursor from the one over a vertex; 20 pixels off it returns 0 and leaves the cursor to others.
  EXPECT_EQ(line.SetCursor(CFPoint(60, 101), &driver_), 1);
  EXPECT_EQ(GetCursor(), _objCursors[4]);
  EXPECT_EQ(line.SetCursor(CFPoint(60, 120), &driver_), 0);
}

TEST_F(LinePolygonTest, FlatShapesAndSinglePointsStayFinite) {
  CPolygon flat;
  // Three vertices on one height give a box 100 wide and 0 high, so gradient steps, label size and
  // scaling all meet a zero extent.
  SetVertices(flat, {{50, 50}, {150, 50}, {100, 50}});
  flat.SetShadowType(2);
  flat.SetShadowDirection(4);
  flat.SetLabelInfo("ABCDEFGHIJ");
  flat.SetDrawLabelFlag(1);
  const std::size_t gdiObjects = compat::LiveGdiObjectCount();
  flat.Draw(&dc_, &driver_);
  flat.DrawDynaLabel(&dc_, &driver_, 1);
  EXPECT_EQ(compat::LiveGdiObjectCount(), gdiObjects);

  CPolyLine single;
  single.AddPoint(CFPoint(7, 7), -1);
  // Adding a point does not update the position, so the layout is worked out before the single
  // vertex is drawn and resized.
  single.CalcLayout();
  single.Draw(&dc_, &driver_);
  single.ChangeSize(CFSize(10, 10));
  single.ChangeObjectPos(CFRect(0, 0, 20, 20));
  flat.ChangeObjectPos(CFRect(0, 0, 20, 20));
  // Scales from the 20 x 20 position set just before and not from the vertices' own flat extent;
  // that gives y a factor of 5 / 20 too, and (20, 10) becomes (5, 2.5).
  flat.ChangeSize(CFSize(5, 5));
  for (CBaseLine* line : {static_cast<CBaseLine*>(&single), static_cast<CBaseLine*>(&flat)}) {
    for (UINT i = 0; i < line->GetPointCount(); ++i) {
      const CFPoint p = line->GetPointPos(static_cast<int>(i));
      EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y)) << i;
    }
  }
  EXPECT_EQ(flat.GetPointPos(0), CFPoint(0, 2.5));  // onto the centre line y 10, then scaled by 1/4
  EXPECT_EQ(flat.GetPointPos(1), CFPoint(5, 2.5));
}

TEST_F(LinePolygonTest, FillColourFollowsSaveAndRestore) {
  CPolygon polygon;
  polygon.GetBrushStyle().m_color = RGB(1, 1, 1);
  polygon.RestoreObjectInfo();
  EXPECT_EQ(polygon.GetBrushStyle().m_color, RGB(1, 1, 1)) << "nothing saved yet: nothing restored";
  polygon.SaveObjectInfo();
  polygon.GetBrushStyle().m_color = RGB(0, 0, 255);
  // A second save replaces the first: the restore must bring back blue, neither the RGB(1, 1, 1)
  // saved before nor the RGB(9, 9, 9) set since.
  polygon.SaveObjectInfo();
  polygon.GetBrushStyle().m_color = RGB(9, 9, 9);
  polygon.RestoreObjectInfo();
  EXPECT_EQ(polygon.GetBrushStyle().m_color, RGB(0, 0, 255));
  EXPECT_EQ(polygon.GetSaveBKColor(), RGB(0, 0, 255));
}

}  // namespace
