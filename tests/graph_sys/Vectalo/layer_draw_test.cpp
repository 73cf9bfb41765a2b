// Drawing feature layers on pixels: list order, the size cut, hidden objects, the region cull,
// gray and closed layers, the quad-tree path, the sketch pass, labels and object outlines.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "LayerFixtures.h"
#include "WorldCanvas.h"
#include "afxgdi.h"
#include "graph/PowerBase.h"
#include "graph/EllipseArc.h"
#include "graph/FeatureLayer.h"
#include "graph/Global.h"
#include "graph/LiveDataText.h"
#include "graph/Polygon.h"

namespace {

// Each drawing test puts shapes into a CFeatureLayer, draws it onto an in-memory canvas of 200 by
// 200 pixels and judges the result by reading pixels back. World y runs up and client y runs down,
// so a probe for an upper edge sits at a low row number. The fixture lends the canvas, a
// whole-canvas region and an empty layer, and it puts the two global size limits back afterwards.
// The paint flag is a global too, and the tests that depend on it set it right before they draw.
// Label tests also go through the layer, but check text and font height besides pixels.
constexpr COLORREF kLayerDrawWhite = RGB(255, 255, 255);
constexpr COLORREF kLayerDrawBlack = RGB(0, 0, 0);
constexpr COLORREF kLayerDrawBlue = RGB(0, 0, 255);
constexpr COLORREF kLayerDrawGreen = RGB(0, 255, 0);
constexpr COLORREF kLayerDrawRed = RGB(255, 0, 0);
constexpr int kLayerDrawSize = 200;

// A box that counts how often it is drawn.
struct CountedBox : CRectObj {
  explicit CountedBox(const FRECT& r) : CRectObj(r) { SetObjectStatus(OBJECT_STATUS_NORMAL); }
  void Draw(CDC* dc, CTransDriver* td) override {
    // Counted before the base class draws, so the number tells whether the layer called the object
    // at all, even if no pixel changes.
    ++draws;
    CRectObj::Draw(dc, td);
  }
  int draws = 0;
};

// World point (x, y) shows at client (x, 200 - y) unless a test moves the view.
class LayerDrawTest : public ::testing::Test {
 protected:
  // Saves the global limits before changing one of them. Every test then starts from a limit of
  // three pixels whatever an earlier test left behind.
  void SetUp() override {
    ASSERT_TRUE(canvas_.Ready());
    savedMinPix_ = CGlobal::dispMinPix;
    savedMinDistance_ = CGlobal::dispMinDistance;
    CGlobal::dispMinPix = 3;
    // Right and bottom are exclusive, so the region covers pixels 0 to 199 both ways.
    whole_.CreateRectRgn(0, 0, kLayerDrawSize, kLayerDrawSize);
  }
  void TearDown() override {
    CGlobal::dispMinPix = savedMinPix_;
    CGlobal::dispMinDistance = savedMinDistance_;
  }
  // Takes client coordinates, not world ones. The surface's pixel value is converted to COLORREF
  // so that it can be compared with the RGB constants.
  COLORREF At(int x, int y) { return compat::PixelToColorRef(canvas_.surface.GetPixel(x, y)); }
  // Counts exact matches in a half-open client rectangle: left and top are included, right and
  // bottom are not. Without the last four arguments it scans the whole canvas.
  int Count(COLORREF colour, int left = 0, int top = 0, int right = kLayerDrawSize, int bottom = kLayerDrawSize) {
    int n = 0;
    for (int y = top; y < bottom; ++y) {
      for (int x = left; x < right; ++x) n += At(x, y) == colour;
    }
    return n;
  }
  void Clear() { canvas_.surface.Fill(0xFFFFFF); }

  WorldCanvas canvas_{kLayerDrawSize, 0};
  CRgn whole_;
  CFeatureLayer layer_{"图层", 7};
  // TearDown runs even when SetUp stops at its canvas check, so both saved values need an initial
  // value to be written back from.
  int savedMinPix_ = 3;
  double savedMinDistance_ = 0;
};

TEST_F(LayerDrawTest, ObjectsAreDrawnInListOrder) {
  // The boxes overlap from x 80 to 120. The probe at x 100 therefore shows the drawing order,
  // while x 50 and x 150 each lie in one box and x 10 in neither.
  layer_.AddAObject(FilledBox(FRECT{20, 40, 120, 160}, kLayerDrawGreen));
  layer_.AddAObject(FilledBox(FRECT{80, 40, 180, 160}, kLayerDrawBlue));
  layer_.OnDraw(&canvas_.dc, &canvas_.driver, whole_);
  KeepPng(canvas_.surface, "order");
  EXPECT_EQ(At(50, 100), kLayerDrawGreen);
  EXPECT_EQ(At(100, 100), kLayerDrawBlue) << "the later object lies on top";
  EXPECT_EQ(At(150, 100), kLayerDrawBlue);
  EXPECT_EQ(At(10, 100), kLayerDrawWhite);
}

TEST_F(LayerDrawTest, ObjectsSmallerThanTheDrawableSizeAreLeftOut) {
  // Scale 2: three pixels are six world units.
  ASSERT_EQ(canvas_.driver.SetPara(CFPoint(200, 200), 2.0), 1);
  auto* small = new CountedBox(FRECT{100, 100, 105, 105});
  // At this scale the height of 1 is half a pixel, yet the box stays because its width reaches the
  // limit exactly. So one long side is enough, and a size equal to the limit is kept.
  auto* wide = new CountedBox(FRECT{200, 100, 206, 101});
  // A solid blue fill makes a wrongly drawn box show up in the pixel count below, as a second
  // witness beside the draw counter.
  small->GetBrushStyle().m_color = kLayerDrawBlue;
  small->GetBrushStyle().m_hollowFlag = 0;
  // Mode 1 lets the object keep its own styles, so the layer's defaults do not replace the blue
  // when it is added.
  small->SetDispMode(1);
  wide->SetDispMode(1);
  layer_.AddAObject(small);
  layer_.AddAObject(wide);
  layer_.OnDraw(&canvas_.dc, &canvas_.driver, whole_);
  KeepPng(canvas_.surface, "sizecut");
  // The limit in world units is 3 pixels times the scale of 2.
  EXPECT_DOUBLE_EQ(CGlobal::dispMinDistance, 6.0);
  EXPECT_EQ(small->draws, 0) << "5 x 5 < 6";
  EXPECT_EQ(wide->draws, 1) << "6 x 1 is drawn";
  EXPECT_EQ(Count(kLayerDrawBlue), 0);
}

TEST_F(LayerDrawTest, HiddenObjectsAreOutlinedOnlyInPaintMode) {
  CRectObj* hidden = FilledBox(FRECT{40, 40, 160, 160}, kLayerDrawBlue);
  hidden->SetObjectVisible(0);
  layer_.AddAObject(hidden);
  CGlobal::m_IsPaintFlag = 0;
  layer_.OnDraw(&canvas_.dc, &canvas_.driver, whole_);
  // Both colours are counted, since a fill would be blue and an outline black. Nothing was
  // painted, so the second draw below can use the same canvas without clearing it.
  EXPECT_EQ(Count(kLayerDrawBlue) + Count(kLayerDrawBlack), 0) << "not shown at run time";

  CGlobal::m_IsPaintFlag = 1;
  layer_.OnDraw(&canvas_.dc, &canvas_.driver, whole_);
  KeepPng(canvas_.surface, "hidden");
  EXPECT_EQ(Count(kLayerDrawBlue), 0) << "never filled";
  // World y 160 is client row 40, and the window is that single row from x 40 to 160, 121 pixels
  // wide. A solid line would nearly fill it, so the upper bound of 115 tells a dashed line from a
  // solid one.
  const int onTopEdge = Count(kLayerDrawBlack, 40, 40, 161, 41);
  EXPECT_GT(onTopEdge, 30) << "the outline is drawn";
  EXPECT_LT(onTopEdge, 115) << "with a dashed pen";
  EXPECT_EQ(At(100, 100), kLayerDrawWhite);
}

TEST_F(LayerDrawTest, TheRegionCullsObjectsUnlessStyleBit0x10IsSet) {
  CRectObj* left = FilledBox(FRECT{10, 10, 90, 190}, kLayerDrawGreen);
  CRectObj* right = FilledBox(FRECT{110, 10, 190, 190}, kLayerDrawBlue);
  layer_.AddAObject(left);
  layer_.AddAObject(right);
  CRgn leftHalf;
  // The region ends at x 99 and the right box begins at x 110, so the two do not touch.
  leftHalf.CreateRectRgn(0, 0, 100, kLayerDrawSize);
  layer_.OnDraw(&canvas_.dc, &canvas_.driver, leftHalf);
  EXPECT_EQ(At(50, 100), kLayerDrawGreen);
  EXPECT_EQ(At(150, 100), kLayerDrawWhite) << "outside the region";
  // The second argument holds the bits to add and the first those to remove, here none.
  right->ModifyStyle(0, 0x10, 0);
  layer_.OnDraw(&canvas_.dc, &canvas_.driver, leftHalf);
  KeepPng(canvas_.surface, "cull");
  // This pixel is outside the region and still gets painted: the region chooses which objects are
  // drawn but does not clip what they draw.
  EXPECT_EQ(At(150, 100), kLayerDrawBlue) << "style bit 0x10 draws it wherever it is";
}

TEST_F(LayerDrawTest, AGrayLayerDrawsEveryObjectInItsGrayAndGivesTheStyleBack) {
  // Fixes the global gamma first, because both the layer's drawing and the expected colour below
  // depend on it.
  CGlobal::SetGammaIndex(1.0);
  CRectObj* box = FilledBox(FRECT{40, 40, 160, 160}, kLayerDrawBlue);
  box->GetLineStyle() = CLineStyle(0, kLayerDrawBlue, 5);
  // Hollow leaves just the outline, which is why the probes below sit on the top and left edges.
  // The pen is 5 wide, so they hit it without depending on exact rounding.
  box->GetBrushStyle().m_hollowFlag = 1;
  layer_.AddAObject(box);
  layer_.SetLineStyle(CLineStyle(0, kLayerDrawRed, 1));  // the layer's colour; the box keeps its own style
  layer_.SetCanGray(1);
  layer_.SetGray(1);
  // Starts from the layer's red, not the box's blue, and applies gamma before the gray mapping.
  // The result is the one gray expected for every object of the layer.
  unsigned char r = 255, g = 0, b = 0;
  CGlobal::MapGamma(r, g, b);
  CGlobal::MaptoGray(r, g, b);
  const COLORREF gray = RGB(r, g, b);
  // If the gray equalled the box's blue, the pixel checks could not tell a gray outline from an
  // ordinary one.
  ASSERT_NE(gray, kLayerDrawBlue);
  layer_.OnDraw(&canvas_.dc, &canvas_.driver, whole_);
  KeepPng(canvas_.surface, "gray");
  EXPECT_EQ(At(100, 40), gray);
  EXPECT_EQ(At(40, 100), gray);
  EXPECT_EQ(Count(kLayerDrawBlue), 0);
  // Drawing in gray must not leave the gray pen in the object, or the box would stay gray once the
  // layer is normal again.
  EXPECT_EQ(box->GetLineStyle().m_color, kLayerDrawBlue);
  EXPECT_EQ(box->GetLineStyle().m_width, 5);
}

TEST_F(LayerDrawTest, AClosedLayerDrawsNothing) {
  layer_.AddAObject(FilledBox(FRECT{40, 40, 160, 160}, kLayerDrawBlue));
  layer_.CloseLayer();
  layer_.OnDraw(&canvas_.dc, &canvas_.driver, whole_);
  // Both passes draw on the same canvas, so the single count below covers them together.
  layer_.DrawSketch(&canvas_.dc, &canvas_.driver, whole_);
  EXPECT_EQ(Count(kLayerDrawBlue), 0);
}

TEST_F(LayerDrawTest, TheQuadTreeGivesThePixelsOfTheListPath) {
  // The seed is fixed, and both passes draw the same boxes, so the comparison does not depend on
  // which numbers come out.
  std::mt19937 random(7);
  std::uniform_int_distribution<int> coord(0, 180);
  // The smallest side, 8, is above the three-pixel limit, so no box is lost to the size cut. Sixty
  // boxes of up to 60 a side overlap heavily, and an object drawn out of list order would change
  // pixels.
  std::uniform_int_distribution<int> size(8, 60);
  const COLORREF colours[] = {kLayerDrawRed, kLayerDrawGreen, kLayerDrawBlue, RGB(255, 255, 0), RGB(0, 255, 255)};
  for (int i = 0; i < 60; ++i) {
    const double l = coord(random);
    const double t = coord(random);
    // Values in braces are evaluated from left to right, so the width is always drawn before the
    // height and the sequence is repeatable.
    layer_.AddAObject(FilledBox(FRECT{l, t, l + size(random), t + size(random)}, colours[i % 5]));
  }
  CRgn part;
  // A region smaller than the canvas makes both paths choose objects instead of drawing them all.
  part.CreateRectRgn(30, 20, 170, 150);
  layer_.OnDraw(&canvas_.dc, &canvas_.driver, part);
  // The picture has to be kept before Clear wipes the canvas for the second pass.
  const compat::PixelSurface listPath = canvas_.surface;
  Clear();
  // Ending the editable state builds the quad tree. Without this step the second draw would take
  // the list path again and the comparison would prove nothing.
  layer_.SetEditable(0);
  ASSERT_NE(layer_.GetQuadTree(), nullptr);
  layer_.OnDraw(&canvas_.dc, &canvas_.driver, part);
  KeepPng(canvas_.surface, "tree");
  int differing = 0;
  for (int y = 0; y < kLayerDrawSize; ++y) {
    for (int x = 0; x < kLayerDrawSize; ++x) differing += listPath.GetPixel(x, y) != canvas_.surface.GetPixel(x, y);
  }
  EXPECT_EQ(differing, 0);
}

TEST_F(LayerDrawTest, TheSketchPassDotsHiddenObjectsInPaintMode) {
  CRectObj* shown = FilledBox(FRECT{10, 10, 90, 90}, kLayerDrawGreen);
  CRectObj* hidden = FilledBox(FRECT{110, 110, 190, 190}, kLayerDrawBlue);
  // A solid blue pen of width 1 gives the sketch outline a colour that can be counted, and a style
  // that must be back to 0 afterwards.
  hidden->GetLineStyle() = CLineStyle(0, kLayerDrawBlue, 1);
  hidden->SetObjectVisible(0);
  layer_.AddAObject(shown);
  layer_.AddAObject(hidden);
  CGlobal::m_IsPaintFlag = 0;
  layer_.DrawSketch(&canvas_.dc, &canvas_.driver, whole_);
  // The shown box spans world y 10 to 90, which is client rows 110 to 190, so its middle is at row
  // 150. The hidden one lies at the top of the canvas with its middle at row 50.
  EXPECT_EQ(At(50, 150), kLayerDrawGreen);
  EXPECT_EQ(Count(kLayerDrawBlue), 0);
  CGlobal::m_IsPaintFlag = 1;
  layer_.DrawSketch(&canvas_.dc, &canvas_.driver, whole_);
  KeepPng(canvas_.surface, "sketch");
  // World y 190 is client row 10. The edge is 81 pixels long, so fewer than 70 blue pixels means
  // that there are gaps.
  const int onEdge = Count(kLayerDrawBlue, 110, 10, 191, 11);
  EXPECT_GT(onEdge, 10) << "the hidden object's outline";
  EXPECT_LT(onEdge, 70) << "dotted";
  EXPECT_EQ(At(150, 50), kLayerDrawWhite) << "not filled";
  EXPECT_EQ(hidden->GetLineStyle().m_style, 0) << "its styles come back";
  EXPECT_EQ(hidden->GetBrushStyle().m_hollowFlag, 0);
  EXPECT_EQ(hidden->GetBrushStyle().m_color, kLayerDrawBlue);
}

// Rows of the surface that hold a pixel of colour.
int RowsWith(WorldCanvas& canvas, COLORREF colour) {
  int rows = 0;
  for (int y = 0; y < kLayerDrawSize; ++y) {
    bool found = false;
    // Stops at the first match, as one pixel is enough for the row. The number of rows then
    // measures how tall the drawn text is.
    for (int x = 0; x < kLayerDrawSize && !found; ++x) {
      found = compat::PixelToColorRef(canvas.surface.GetPixel(x, y)) == colour;
    }
    rows += found;
  }
  return rows;
}

TEST_F(LayerDrawTest, LabelsFollowTheZoomBetween4And30) {
  CRectObj* box = FilledBox(FRECT{80, 80, 120, 120}, kLayerDrawWhite);
  // A hollow white box adds no red, so every red row comes from the label.
  box->GetBrushStyle().m_hollowFlag = 1;
  layer_.AddAObject(box);
  layer_.SetLabelColor(kLayerDrawRed);
  box->SetLabelInfo("88");
  // The font height of 16 is divided by the scale: 16 / 2 = 8, 16 / 0.25 = 64 is held at 30, and
  // 16 / 5 = 3.2 is too small to draw. The case for 8 must come before the one for 30, which
  // compares its rows with it.
  struct Case {
    double scale;
    int height;  // 0: none drawn
  } cases[] = {{2.0, 8}, {0.25, 30}, {5.0, 0}};
  int rowsAt8 = 0;
  for (const Case& c : cases) {
    Clear();
    ASSERT_EQ(canvas_.driver.SetPara(CFPoint(100, 100), c.scale), 1);
    // Takes away any size limit left by earlier drawing, so that a missing label can be put down
    // to the font height alone.
    CGlobal::dispMinDistance = 0;
    // Drawing writes the scaled height into the object's font, so each round has to start from 16
    // again. Carried over, the last case would compute 30 / 5 = 6 and a label would appear.
    box->SetLabelFont(DefaultLabelFont());
    layer_.DrawDynaLabel(&canvas_.dc, &canvas_.driver, CRect(0, 0, kLayerDrawSize, kLayerDrawSize), 0);
    KeepPng(canvas_.surface, "label" + std::to_string(c.height));
    const int rows = RowsWith(canvas_, kLayerDrawRed);
    if (c.height == 0) {
      EXPECT_EQ(rows, 0) << "3.2 < 4: no label";
      EXPECT_EQ(box->GetLabelFont()->lfHeight, 16) << "the object is not touched";
      continue;
    }
    EXPECT_EQ(box->GetLabelFont()->lfHeight, c.height);
    EXPECT_GT(rows, 0);
    if (c.height == 8) rowsAt8 = rows;
    if (c.height == 30) {
      EXPECT_GT(rows, 2 * rowsAt8);
    }
  }
  Clear();
  layer_.SetLabelFlag(0);
  // At scale 1 the height is 16, well inside the limits, and the object's own flag is on. The
  // layer's flag is thus the one thing that can suppress the label.
  ASSERT_EQ(canvas_.driver.SetPara(CFPoint(100, 100), 1.0), 1);
  box->SetDrawLabelFlag(1);
  layer_.DrawDynaLabel(&canvas_.dc, &canvas_.driver, CRect(0, 0, kLayerDrawSize, kLayerDrawSize), 0);
  EXPECT_EQ(RowsWith(canvas_, kLayerDrawRed), 0) << "label flag 0: no labels whatever the objects say";
}

// A box of any shape code, with an optional device record.
struct CodedBox : CRectObj {
  // A negative device type, the default, means that the object has no device record. The shape
  // code is set here because it is a member of the base class.
  CodedBox(OBJECT_SHAPE shape, const char* name, int devType = -1) : CRectObj(FRECT{0, 0, 10, 5}), name(name) {
    m_nObjectShape = shape;
    deviceType = devType;
  }
  // Returns 0 and leaves info untouched when there is no record; otherwise it fills in the device
  // type and no other field.
  int GetDeviceInfo(STRUCT_DEVBASEINFO& info) override {
    if (deviceType < 0) return 0;
    info.nDevType = static_cast<short>(deviceType);
    return 1;
  }
  std::string name;
  int deviceType;
};

// Stands in for both the road and the line name reader. It reports failure for an object of
// another class and leaves text as it was.
bool ReadCodedName(CBaseObj* obj, CString& text) {
  auto* coded = dynamic_cast<CodedBox*>(obj);
  if (!coded) return false;
  text = coded->name.c_str();
  return true;
}

TEST_F(LayerDrawTest, LabelKeysAsATable) {
  // The library's own readers come back afterwards: later tests rely on them.
  const vectalo::LiveTextReader roadReader = vectalo::SetLiveTextReader(vectalo::LiveText::kRoadName, ReadCodedName);
  const vectalo::LiveTextReader lineReader = vectalo::SetLiveTextReader(vectalo::LiveText::kLineName, ReadCodedName);
  // The rows show that a key can depend on more than its text. The road name needs both feature
  // 102 and the road shape, and the line name and device type need a power layer. Keys in brackets
  // ignore case, as the two id rows show.
  struct Case {
    const char* key;
    FT_TYPE feature;
    bool power;
    OBJECT_SHAPE shape;
    int devType;
    const char* want;  // null: the label stays "old"
  } cases[] = {
      {"[id]", 7, false, SHAPE_RECT, -1, "0"},
      {"[ID]", 7, false, SHAPE_RECT, -1, "0"},
      {"[featureid]", 7, false, SHAPE_RECT, -1, "7"},
      {"[nrotateangle]", 7, false, SHAPE_RECT, -1, "0.000000"},
      {"[rectpos]", 7, false, SHAPE_RECT, -1, "[0.000000, 0.000000, 10.000000, 5.000000]"},
      {"道路名称", 102, false, SHAPE_ROADSECT, -1, "北京路"},
      {"道路名称", 7, false, SHAPE_ROADSECT, -1, nullptr},
      {"道路名称", 102, false, SHAPE_RECT, -1, nullptr},
      {"[ndevtype]", 7, true, SHAPE_POINTDEVICE, 12, "12"},
      {"[ndevtype]", 7, true, SHAPE_RECT, -1, nullptr},
      {"[ndevtype]", 7, false, SHAPE_POINTDEVICE, 12, nullptr},
      {"[nugrade]", 7, true, SHAPE_RECT, 12, nullptr},
      {"线路名称", 7, true, SHAPE_DEVLINE, -1, "北京路"},
      {"线路名称", 7, false, SHAPE_DEVLINE, -1, nullptr},
      {"其他", 7, true, SHAPE_RECT, -1, nullptr},
  };
  for (const Case& c : cases) {
    // A new layer for each row restarts the id counter, which is why the id rows expect 0.
    CFeatureLayer layer("l", c.feature);
    layer.GetFeatureInfo().nPower = c.power ? 1 : 0;
    auto* obj = new CodedBox(c.shape, "北京路", c.devType);
    obj->SetDispMode(1);
    obj->SetFeatureType(c.feature);
    layer.AddAObject(obj);
    // A marker that shows whether SetLabelContent wrote anything. It must be set before that call.
    obj->SetLabelInfo("old");
    obj->SetDrawLabelFlag(0);
    layer.SetLabelField(c.key);
    layer.SetLabelContent();
    // The label may be null, and a std::string must not be built from a null pointer.
    const std::string label = obj->GetLabelContent() ? obj->GetLabelContent() : "";
    EXPECT_EQ(label, c.want ? c.want : "old") << c.key << " on feature " << c.feature;
  }
  // Only EXPECT checks stand between the replacement and this point. An ASSERT in the loop would
  // return early and leave the test's readers installed.
  vectalo::SetLiveTextReader(vectalo::LiveText::kRoadName, roadReader);
  vectalo::SetLiveTextReader(vectalo::LiveText::kLineName, lineReader);

  CFeatureLayer layer("l", 7);
  // A key of 40 characters is cut to its first 31 and not refused.
  layer.SetLabelField(std::string(40, 'k').c_str());
  EXPECT_EQ(std::string(layer.GetLabelField()), std::string(31, 'k'));
}

TEST_F(LayerDrawTest, OutlinesOfAPolygonAndAnArc) {
  CPolygon polygon(CFRect(0, 0, 0, 0));
  CFPoint pts[] = {{20, 20}, {100, 20}, {100, 100}};
  polygon.SetLineData(pts, 3);
  // The outline call takes an object that was not added to the layer. The polygon and the arc live
  // on the stack, so the layer must not come to own them.
  layer_.DrawObjOutLine(&canvas_.dc, &polygon, &canvas_.driver);
  KeepPng(canvas_.surface, "polygon");
  EXPECT_GT(Count(kLayerDrawBlack, 20, 179, 101, 182), 20) << "first edge";
  EXPECT_GT(Count(kLayerDrawBlack, 99, 99, 102, 181), 20) << "second edge";
  // The diagonal from (100, 100) back to (20, 20) is not in the point list. World (50, 50) on it
  // is client (50, 150), inside this window.
  EXPECT_GT(Count(kLayerDrawBlack, 40, 138, 62, 163), 5) << "the closing edge along the diagonal";

  Clear();
  struct HalfArc : CEllipseArc {
    explicit HalfArc(const CFRect& r) : CEllipseArc(r) {
      // The angles are set from a derived class, from 0 to 180 degrees, which gives half of a
      // circle of radius 60 around (100, 100).
      m_nStartDegree = 0;
      m_nEndDegree = 180;
    }
  } arc(CFRect(40, 40, 160, 160));
  layer_.DrawObjOutLine(&canvas_.dc, &arc, &canvas_.driver);
  KeepPng(canvas_.surface, "arc");
  EXPECT_GT(Count(kLayerDrawBlack), 40);
  // A chord would run along client row 100 from x 40 to 160. The window keeps 10 pixels away from
  // both ends so that the arc itself is not counted.
  EXPECT_EQ(Count(kLayerDrawBlack, 50, 97, 150, 104), 0) << "no chord closes the arc";
}

}  // namespace
