// Drawing text objects on pixels: glyph angles from the object and its groups, the styles where they put their copies
// and colours, the box's frame, and boxes too small for text.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>

#include "ObjectHelpers.h"
#include "afxgdi.h"
#include "compat/wnd/window_api.h"
#include "compat/wnd/window_class.h"
#include "graph/Global.h"
#include "graph/PaintInfo.h"
#include "graph/TextObj.h"
#include "graph/TransDriver.h"

namespace {

constexpr int kTextDrawSize = 200;
constexpr std::uint32_t kTextDrawWhite = 0xFFFFFF;
constexpr COLORREF kTextDrawBlue = RGB(0, 0, 255);
constexpr COLORREF kTextDrawRed = RGB(255, 0, 0);

struct Bounds {
  int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN, count = 0;
  bool operator==(const Bounds& o) const {
    return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
  }
};

// A 200x200 window whose world point (x, y) shows at client (x, 200 - y).
class TextDrawTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window_ =
        CreateWindow(AfxRegisterWndClass(0), "text", WS_POPUP, 0, 0, kTextDrawSize, kTextDrawSize, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window_, nullptr);
    ASSERT_EQ(driver_.AttachWnd(window_), 1);
    ASSERT_EQ(driver_.SetPage(nullptr), 1);
    ASSERT_EQ(driver_.SetPara(CFPoint(100, 100), 1.0), 1);
    paintFlag_ = CGlobal::m_IsPaintFlag;
    CGlobal::m_IsPaintFlag = 1;
  }
  void TearDown() override {
    CGlobal::m_IsPaintFlag = paintFlag_;
    if (window_ && IsWindow(window_)) DestroyWindow(window_);
  }

  // Draws obj on a fresh white surface and returns the bounds of the pixels in colour.
  void DrawFresh(CTextObj& obj) {
    surface_ = compat::PixelSurface(kTextDrawSize, kTextDrawSize, kTextDrawWhite);
    CDC dc;
    dc.Attach(compat::CreateSurfaceDC(&surface_, POINT{0, 0}, RECT{0, 0, kTextDrawSize, kTextDrawSize}));
    obj.Draw(&dc, &driver_);
    ::DeleteDC(dc.Detach());
  }
  Bounds Where(COLORREF colour) const {
    Bounds b;
    for (int y = 0; y < kTextDrawSize; ++y) {
      for (int x = 0; x < kTextDrawSize; ++x) {
        if (surface_.GetPixel(x, y) != Rgb(colour)) continue;
        b.left = std::min(b.left, x);
        b.top = std::min(b.top, y);
        b.right = std::max(b.right, x);
        b.bottom = std::max(b.bottom, y);
        ++b.count;
      }
    }
    return b;
  }

  static CTextObj Text(unsigned style) {
    CTextObj obj(CFRect(20, 60, 180, 100));  // client x 20..180, y 100..140
    obj.SetTextColor(kTextDrawBlue);
    obj.SetTextStyle(style);
    obj.SetTextShadowColor(kTextDrawRed);
    return obj;
  }

  HWND window_ = nullptr;
  CTransDriver driver_;
  compat::PixelSurface surface_{kTextDrawSize, kTextDrawSize, kTextDrawWhite};
  int paintFlag_ = 1;
};

TEST_F(TextDrawTest, AnglesOfTheObjectAndItsGroupsGoToTheFont) {
  struct Case {
    short own, group;
    bool flip;
    LONG escapement, orientation;
  } cases[] = {
      {350, 30, false, 200, 0},    // 380 - 360
      {180, 180, false, 3600, 0},  // 360 is not reduced
      {30, 0, true, 300, 2100},
      {200, 0, true, 2000, 200},
  };
  for (const Case& c : cases) {
    CRectObj group(CFRect(0, 0, 200, 200));
    group.SetRotateAngle(c.group);
    CTextObj obj = Text(0);
    obj.SetRotateAngle(c.own);
    obj.SetParent(&group);
    if (c.flip) obj.VertFlip();
    DrawFresh(obj);
    EXPECT_EQ(obj.GetLogFont().lfEscapement, c.escapement) << c.own << "+" << c.group;
    EXPECT_EQ(obj.GetLogFont().lfOrientation, c.orientation) << c.own << "+" << c.group;
  }
}

TEST_F(TextDrawTest, PlainTextFillsItsBoxInItsColourAndReleasesWhatItMade) {
  CTextObj obj = Text(0);
  const std::size_t objects = compat::LiveGdiObjectCount();
  DrawFresh(obj);
  EXPECT_EQ(compat::LiveGdiObjectCount(), objects);
  const Bounds text = Where(kTextDrawBlue);
  ASSERT_GT(text.count, 50);
  // Format 1 centres the text on the box; how wide it runs is the font's business.
  EXPECT_NEAR((text.left + text.right) / 2.0, 100, 3);
  EXPECT_GE(text.top, 100);
  EXPECT_LE(text.bottom, 140 + 2);
  EXPECT_GT(text.bottom - text.top, 20);  // the glyphs are sized to the box's 40 pixels
}

// Text sized to its box by the width per byte stays within the box, whatever its characters:
// double-byte ones, single-byte ones and both mixed, left, centred and right aligned.
TEST_F(TextDrawTest, TextStaysWithinItsBox) {
  const char* const texts[] = {"一号牵引降压所主接线", "I段", "WWWW", "1#主变 10kV"};
  for (const char* text : texts) {
    for (unsigned format : {0u, 1u, 2u}) {
      for (bool ownBox : {false, true}) {
        SCOPED_TRACE(std::string(text) + " format " + std::to_string(format) + (ownBox ? " in a wide box" : ""));
        CTextObj obj = Text(0);
        obj.SetText(text);
        obj.SetFormat(format);
        // Laid out to the text by SetText, or a box of its own as a display file may hold.
        if (ownBox) obj.SetObjectRect(CFRect(20, 60, 180, 100));
        CFRect box = obj.GetObjectRect();
        box.NormalizeRect();
        DrawFresh(obj);
        const Bounds drawn = Where(kBlue);
        ASSERT_GT(drawn.count, 10);
        // World x shows at client x.
        EXPECT_GE(drawn.left, static_cast<int>(box.left) - 1);
        EXPECT_LE(drawn.right, static_cast<int>(box.right) + 1);
      }
    }
  }
}

TEST_F(TextDrawTest, RefreshAndRunTimeColoursTakeOverTheText) {
  const COLORREF fresh = CGlobal::m_FreshColor;
  CGlobal::m_FreshColor = RGB(0, 200, 0);
  CTextObj refreshed = Text(0);
  refreshed.SetFreshFlag(1);
  DrawFresh(refreshed);
  EXPECT_GT(Where(RGB(0, 200, 0)).count, 50);
  EXPECT_EQ(Where(kTextDrawBlue).count, 0);
  CGlobal::m_FreshColor = fresh;

  CTextObj overridden = Text(0);
  overridden.SetRealSetColor(1, RGB(200, 0, 200));
  DrawFresh(overridden);
  EXPECT_GT(Where(RGB(200, 0, 200)).count, 50);
  EXPECT_EQ(Where(kTextDrawBlue).count, 0);
}

TEST_F(TextDrawTest, SteppedShadowRunsDownRightFromTheShadowColourToTheTextColour) {
  CTextObj plain = Text(0);
  DrawFresh(plain);
  const Bounds reference = Where(kTextDrawBlue);
  ASSERT_GT(reference.count, 0);

  CTextObj shadowed = Text(4);
  shadowed.SetTextShadowWidth(3);
  shadowed.SetTextDir(2);
  DrawFresh(shadowed);
  Bounds top = Where(kTextDrawBlue);
  // The last copy, in the text colour, lies at (x + 6, y + 6).
  EXPECT_EQ(top.left, reference.left + 6);
  EXPECT_EQ(top.top, reference.top + 6);
  EXPECT_EQ(top.right, reference.right + 6);
  EXPECT_EQ(top.bottom, reference.bottom + 6);
  // The first, in the shadow colour, at (x + 4, y + 4), partly covered by the later copies.
  const Bounds shadow = Where(kTextDrawRed);
  ASSERT_GT(shadow.count, 0);
  EXPECT_GE(shadow.left, reference.left + 4);
  EXPECT_GE(shadow.top, reference.top + 4);
  EXPECT_LE(shadow.right, reference.right + 4);
  EXPECT_GT(Where(RGB(170, 0, 85)).count, 0);  // the middle copy in the blend B(1)
}

TEST_F(TextDrawTest, OutlineGlowShowsTheBlendAroundTheText) {
  CTextObj glow = Text(3);
  glow.SetTextColor(RGB(0, 0, 0));
  glow.SetTextShadowColor(0xC0C0C0);
  glow.SetTextShadowWidth(2);
  DrawFresh(glow);
  EXPECT_GT(Where(0x606060).count, 10);
  EXPECT_GT(Where(0x000000).count, 10);
  EXPECT_EQ(Where(0xC0C0C0).count, 0);
}

TEST_F(TextDrawTest, BoxTooLowForGlyphsDrawsItsFrameOnly) {
  CTextObj obj(CFRect(20, 100, 180, 104.9));  // 4.9 pixels high
  obj.SetTextColor(kTextDrawBlue);
  obj.GetLineStyle().m_width = 1;
  obj.GetLineStyle().m_color = RGB(0, 255, 0);
  obj.SetObjectStatus(OBJECT_STATUS_SELECTED);
  DrawFresh(obj);
  EXPECT_GT(Where(RGB(0, 255, 0)).count, 100);
  EXPECT_EQ(Where(kTextDrawBlue).count, 0);
  EXPECT_EQ(Where(_objpaintinfo.crMarkedHandle).count, 0);
  EXPECT_EQ(Where(_objpaintinfo.crHandle).count, 0);
}

// The font fitted to the box is measured once and kept: a drawing after the text, the font or
// the zoom changed shows what a fresh object drawn that way shows.
TEST_F(TextDrawTest, AKeptFitFollowsTheTextTheFontAndTheZoom) {
  struct Change {
    const char* name;
    void (*apply)(CTextObj&, CTransDriver&);
  };
  const Change changes[] = {
      {"text", [](CTextObj& obj, CTransDriver&) { obj.SetText("WWWW"); }},
      {"font",
       [](CTextObj& obj, CTransDriver&) {
         LOGFONT font = obj.GetLogFont();
         font.lfWeight = FW_BOLD;
         obj.SetLogFont(font);
       }},
      {"zoom", [](CTextObj&, CTransDriver& driver) { driver.SetPara(CFPoint(100, 100), 0.8); }},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.name);
    ASSERT_EQ(driver_.SetPara(CFPoint(100, 100), 1.0), 1);
    CTextObj drawnBefore = Text(0);
    drawnBefore.SetText("一号所 1#");
    drawnBefore.SetObjectRect(CFRect(20, 60, 180, 100));
    DrawFresh(drawnBefore);
    CTextObj fresh = drawnBefore;
    change.apply(drawnBefore, driver_);
    change.apply(fresh, driver_);
    DrawFresh(fresh);
    const compat::PixelSurface expected = surface_;
    DrawFresh(drawnBefore);
    int differing = 0;
    for (int y = 0; y < kTextDrawSize; ++y)
      for (int x = 0; x < kTextDrawSize; ++x) differing += surface_.GetPixel(x, y) != expected.GetPixel(x, y);
    EXPECT_EQ(differing, 0);
    EXPECT_GT(Where(kTextDrawBlue).count, 10);
  }
  driver_.SetPara(CFPoint(100, 100), 1.0);
}

// A box without a frame draws its fill unless the brush is hollow; a new text object has neither.
TEST_F(TextDrawTest, AFillWithoutAFrameIsDrawnAndANewTextHasNone) {
  for (bool filled : {false, true}) {
    CTextObj obj = Text(0);
    obj.GetLineStyle().m_width = 0;
    obj.GetBrushStyle().m_color = RGB(0, 255, 0);
    obj.GetBrushStyle().m_hollowFlag = filled ? 0 : 1;
    const std::size_t objects = compat::LiveGdiObjectCount();
    DrawFresh(obj);
    EXPECT_EQ(compat::LiveGdiObjectCount(), objects);
    EXPECT_EQ(Where(RGB(0, 255, 0)).count > 1000, filled) << filled;
    EXPECT_GT(Where(kTextDrawBlue).count, 10) << filled;
  }
}

TEST_F(TextDrawTest, SelectedTextShowsItsHandle) {
  CTextObj obj = Text(0);
  obj.SetObjectStatus(OBJECT_STATUS_SELECTED);
  DrawFresh(obj);
  // Handle 0 at world (160, 80): client (160, 120).
  EXPECT_EQ(surface_.GetPixel(160, 120), Rgb(_objpaintinfo.crMarkedHandle));
}

}  // namespace
