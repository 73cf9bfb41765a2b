/*
 * Draws and measures GBK text on a small surface and judges it mostly by the box and the number of
 * changed pixels, which allows for differences in glyph shape. A typical test selects a font with
 * UseFont, measures, draws and then compares Ink() with the measured size; TearDown releases the
 * font. Counts given to the text calls are bytes, so a Chinese character counts as two. The
 * drawing shortcuts are a switch outside any DC, so a test that turns them off has to put them
 * back for the tests after it.
 */
#include "gdi_test_support.h"

#include "compat/gdi/drawing_speed.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Starts inside out, so the first changed pixel sets all four edges through min and max. With a
// count of 0 the edges mean nothing and Width() is hugely negative, so check the count first.
struct InkBox {
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;  // inclusive
  int count = 0;
  int Width() const { return right - left + 1; }
  int Height() const { return bottom - top + 1; }
};

class TextTest : public SurfaceTest {
 protected:
  // The base class has to run first, since it supplies the DC that is replaced here. The new DC's
  // visible area matches the enlarged surface. Transparent mode keeps the text background out of
  // the ink count.
  void SetUp() override {
    SurfaceTest::SetUp();
    surface.Resize(200, 120, kBackground);
    surface.Fill(kBackground);
    DeleteDC(dc);
    dc = compat::CreateSurfaceDC(&surface, POINT{0, 0}, RECT{0, 0, 200, 120});
    SetBkMode(dc, TRANSPARENT);
  }
  // The font is deselected before it is deleted, and both happen before the base class takes the
  // DC down.
  void TearDown() override {
    if (m_font) {
      SelectObject(dc, m_oldFont);
      DeleteObject(m_font);
    }
    SurfaceTest::TearDown();
  }
  // Selects a new font and remembers the previous one for TearDown. A negative height is the
  // character height, a positive one the cell height, and escapement is in tenths of a degree.
  // There is room for one font only: a second call would overwrite both handles, so release the
  // first font before calling again. The face must fit into LF_FACESIZE bytes with its ending
  // zero, because it is copied without a length check.
  void UseFont(int height, int escapement = 0, const char* face = "宋体") {
    LOGFONTA lf{};
    lf.lfHeight = height;
    lf.lfEscapement = lf.lfOrientation = escapement;
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = GB2312_CHARSET;
    std::strcpy(lf.lfFaceName, face);
    m_font = CreateFontIndirect(&lf);
    m_oldFont = SelectObject(dc, m_font);
  }
  // Scans the whole surface, so anything drawn since the last Fill counts, not just the latest
  // text.
  InkBox Ink() const {
    InkBox b;
    for (int y = 0; y < surface.Height(); ++y)
      for (int x = 0; x < surface.Width(); ++x)
        if (Px(x, y) != kBackground) {
          b.left = std::min(b.left, x), b.right = std::max(b.right, x);
          b.top = std::min(b.top, y), b.bottom = std::max(b.bottom, y);
          ++b.count;
        }
    return b;
  }
  HFONT m_font = nullptr;
  HGDIOBJ m_oldFont = nullptr;
};

TEST_F(TextTest, GbkTextDrawsGlyphsInsideItsMeasuredBox) {
  UseFont(-16);
  const char* text = "变电站 110kV";
  SIZE size{};
  // The length is 12 bytes for 9 characters: three of two bytes, a space and five letters or
  // digits.
  ASSERT_TRUE(GetTextExtentPoint32(dc, text, static_cast<int>(std::strlen(text)), &size));
  EXPECT_GT(size.cx, 5 * 8);
  EXPECT_GE(size.cy, 16);
  ASSERT_TRUE(TextOut(dc, 20, 30, text, static_cast<int>(std::strlen(text))));
  InkBox ink = Ink();
  ASSERT_GT(ink.count, 40) << "glyphs were drawn";
  EXPECT_GE(ink.left, 20);
  EXPECT_GE(ink.top, 30);
  // The right side allows one column beyond the measured width; the other sides allow nothing.
  EXPECT_LT(ink.right, 20 + size.cx + 1);
  EXPECT_LT(ink.bottom, 30 + size.cy);
  // Ink over more than half the width shows that the text is spread out and not piled up in one
  // place.
  EXPECT_GT(ink.Width(), size.cx / 2);
}

// Strokes thinner than a pixel that fall between pixel centres at small sizes (the face's own
// hinting turns the rasteriser's dropout control off) still leave a line of pixels: across the
// glyph for level bars, in the measured box, the same with the shortcuts on and off, and upright
// or turned.
TEST_F(TextTest, ThinStrokesAtSmallSizesAreNotLost) {
  struct Case {
    const char* text;
    int height;
    int escapement;
    int minRun;  // the longest level run of ink at least this long
  };
  // The turned dash has a minimum of 1, because its bar stands upright and a level run only
  // crosses its thickness.
  const Case cases[] = {
      {"-", -12, 0, 3}, {"-", -7, 0, 1},  {"-", -8, 0, 2},  {"_", -9, 0, 3},   {"一", -8, 0, 6},
      {"一", -13, 0, 8}, {"—", -10, 0, 8}, {"=", -10, 0, 3}, {"+", -10, 0, 3},  {"-", -12, 900, 1},
  };
  for (const Case& c : cases) {
    for (bool fast : {true, false}) {
      SCOPED_TRACE(std::string(c.text) + " at " + std::to_string(c.height) + (fast ? " fast" : " general"));
      // Each case is drawn on both routes, and both must meet the same limits.
      compat::SetDrawingFastPaths(fast);
      surface.Fill(kBackground);
      UseFont(c.height, c.escapement);
      SIZE size{};
      ASSERT_TRUE(GetTextExtentPoint32(dc, c.text, static_cast<int>(std::strlen(c.text)), &size));
      ASSERT_TRUE(TextOut(dc, 40, 60, c.text, static_cast<int>(std::strlen(c.text))));
      // Switched back before the ink checks, since a failing ASSERT leaves the test at once.
      compat::SetDrawingFastPaths(true);
      SelectObject(dc, m_oldFont);
      DeleteObject(m_font);
      // The font is already gone; without this, TearDown would deselect and delete it a second
      // time.
      m_font = nullptr;
      InkBox ink = Ink();
      ASSERT_GT(ink.count, 0) << "the glyph vanished";
      // Turned text doesn't fill the box to the right of and below the start point, so only level
      // text is held to it.
      if (c.escapement == 0) {
        EXPECT_GE(ink.left, 40);
        EXPECT_GE(ink.top, 60);
        EXPECT_LE(ink.right, 40 + size.cx);
        EXPECT_LT(ink.bottom, 60 + size.cy);
      }
      int longest = 0;
      for (int y = ink.top; y <= ink.bottom; ++y)
        for (int x = ink.left, run = 0; x <= ink.right; ++x) {
          run = Px(x, y) != kBackground ? run + 1 : 0;
          longest = std::max(longest, run);
        }
      EXPECT_GE(longest, c.minRun) << Picture(80, 80);
    }
  }
}

TEST_F(TextTest, AlignmentMovesTheTextAroundTheReferencePoint) {
  UseFont(-16);
  SIZE size{};
  GetTextExtentPoint32(dc, "电力", 4, &size);
  // Makes (100, 60) the lower right corner of the text, so ink must lie within one measured width
  // to the left and one height above.
  SetTextAlign(dc, TA_RIGHT | TA_BOTTOM);
  TextOut(dc, 100, 60, "电力", 4);
  InkBox ink = Ink();
  EXPECT_LE(ink.right, 100);
  EXPECT_GE(ink.left, 100 - size.cx);
  EXPECT_LE(ink.bottom, 60);
  EXPECT_GE(ink.top, 60 - size.cy);
}

TEST_F(TextTest, OpaqueBackgroundFillsTheTextCell) {
  UseFont(-16);
  // Undoes the transparent mode from SetUp, so the cell behind the glyph is painted as well.
  SetBkMode(dc, OPAQUE);
  SetBkColor(dc, RGB(0, 0, 255));
  SIZE size{};
  GetTextExtentPoint32(dc, "A", 1, &size);
  TextOut(dc, 10, 10, "A", 1);
  EXPECT_EQ(Px(10, 10), 0x0000FFu);
  // The far corner of the cell is the last painted pixel; the column after it must be untouched.
  EXPECT_EQ(Px(10 + size.cx - 1, 10 + size.cy - 1), 0x0000FFu);
  EXPECT_EQ(Px(10 + size.cx, 10), kBackground);
}

TEST_F(TextTest, EscapementNineHundredRunsUpward) {
  // 900 tenths of a degree is a quarter turn. Six characters of 16 pixels make a column about 96
  // high and 16 wide, which fits above the start at row 110.
  UseFont(-16, 900);
  const char* text = "电力监控系统";
  TextOut(dc, 40, 110, text, static_cast<int>(std::strlen(text)));
  InkBox ink = Ink();
  ASSERT_GT(ink.count, 40);
  EXPECT_GT(ink.Height(), 2 * ink.Width()) << "rotated text is taller than wide";
  EXPECT_LE(ink.bottom, 110) << "the start point stays fixed and the text runs up";
  EXPECT_GE(ink.left, 40 - 1);
}

TEST_F(TextTest, DrawTextCalcRectGrowsWithTheText) {
  UseFont(-12);
  RECT shortRect{0, 0, 0, 0}, longRect{0, 0, 0, 0};
  // With one line, the returned height is the height of a line, which the wrapping checks below
  // use as their unit.
  int h1 = DrawText(dc, "电压", -1, &shortRect, DT_CALCRECT | DT_SINGLELINE);
  DrawText(dc, "电压电流功率因数", -1, &longRect, DT_CALCRECT | DT_SINGLELINE);
  EXPECT_GT(h1, 0);
  EXPECT_GT(longRect.right, shortRect.right);
  EXPECT_EQ(longRect.bottom, shortRect.bottom);
  EXPECT_EQ(Ink().count, 0) << "DT_CALCRECT draws nothing";
  // Word wrapping in a narrow rectangle adds lines; CJK text breaks between characters.
  RECT wrapped{0, 0, 40, 0};
  // Eight characters of about 12 pixels need 96 pixels. Only three fit into 40, so at least three
  // lines are wanted.
  int h2 = DrawText(dc, "电压电流功率因数", -1, &wrapped, DT_CALCRECT | DT_WORDBREAK);
  EXPECT_GE(h2, 3 * h1);
  EXPECT_LE(wrapped.right, 40);
  RECT words{0, 0, 30, 0};
  // The height must be a whole number of lines; the check after it makes sure there is more than
  // one.
  EXPECT_EQ(DrawText(dc, "ab cd ef gh", -1, &words, DT_CALCRECT | DT_WORDBREAK) % h1, 0);
  EXPECT_GT(words.bottom, h1);
}

TEST_F(TextTest, DrawTextCentresAndClipsToItsRectangle) {
  UseFont(-16);
  RECT r{50, 20, 150, 60};
  DrawText(dc, "电站", -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  InkBox ink = Ink();
  ASSERT_GT(ink.count, 10);
  // The rectangle's centre is (100, 40). Glyphs don't sit evenly within their cells, so the ink
  // may be off by a few pixels.
  EXPECT_NEAR((ink.left + ink.right) / 2.0, 100, 4);
  EXPECT_NEAR((ink.top + ink.bottom) / 2.0, 40, 5);
  surface.Fill(kBackground);
  // At 30 pixels wide it can't hold even two full characters, so the text must be shortened or
  // cut.
  RECT narrow{10, 70, 40, 100};
  DrawText(dc, "电压电流功率因数", -1, &narrow, DT_LEFT | DT_SINGLELINE | DT_END_ELLIPSIS);
  ink = Ink();
  EXPECT_GT(ink.count, 0);
  EXPECT_LT(ink.right, 40) << "nothing beyond the rectangle";
  surface.Fill(kBackground);
  DrawText(dc, "&File", -1, &narrow, DT_SINGLELINE);
  RECT measuredPrefix{0, 0, 0, 0}, measuredPlain{0, 0, 0, 0};
  // The ampersand marks the next letter instead of showing itself, so both texts must measure the
  // same.
  DrawText(dc, "&File", -1, &measuredPrefix, DT_CALCRECT | DT_SINGLELINE);
  DrawText(dc, "File", -1, &measuredPlain, DT_CALCRECT | DT_SINGLELINE);
  EXPECT_EQ(measuredPrefix.right, measuredPlain.right) << "the prefix character is not shown";
}

TEST_F(TextTest, TextIntoAPathCanBeStrokedAndFilled) {
  // A large glyph gives the outline and the filling enough pixels to be told from a stray mark.
  UseFont(-40, 0, "黑体");
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
  HGDIOBJ oldPen = SelectObject(dc, pen);
  ASSERT_TRUE(BeginPath(dc));
  TextOut(dc, 10, 10, "电", 2);
  ASSERT_TRUE(EndPath(dc));
  EXPECT_EQ(Ink().count, 0) << "nothing drawn while recording";
  ASSERT_TRUE(StrokePath(dc));
  InkBox outline = Ink();
  EXPECT_GT(outline.count, 60);
  EXPECT_GT(outline.Width(), 15);
  EXPECT_FALSE(StrokePath(dc)) << "the path is used up";
  surface.Fill(kBackground);
  HBRUSH brush = CreateSolidBrush(RGB(0, 0, 255));
  HGDIOBJ oldBrush = SelectObject(dc, brush);
  // Stroking consumed the first path, so the text is recorded again before it can be filled.
  BeginPath(dc);
  TextOut(dc, 10, 10, "电", 2);
  EndPath(dc);
  FillPath(dc);
  EXPECT_GT(Ink().count, outline.count / 2);
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  DeleteObject(brush);
  DeleteObject(pen);
}

TEST_F(TextTest, LatinFacesFallBackToTheCjkFaceForChineseCharacters) {
  UseFont(-16, 0, "Arial");
  SIZE latin{}, mixed{};
  GetTextExtentPoint32(dc, "AB", 2, &latin);
  // Four bytes: two letters and one character. The difference in width is what the character adds,
  // which should be near the 16 pixels of the font height.
  GetTextExtentPoint32(dc, "AB电", 4, &mixed);
  EXPECT_GT(mixed.cx - latin.cx, 10) << "the Chinese character has a full-width glyph";
  TextOut(dc, 10, 10, "电", 2);
  EXPECT_GT(Ink().count, 20);
}

TEST_F(TextTest, EachFaceMeasuresAsItsOwnFamilyWhateverFacesCameBefore) {
  // More faces than the lookups kept, some twice, some differing only in case or pitch: each
  // measures as the face looked up afresh (the general route) does.
  struct Case {
    const char* face;
    BYTE pitchAndFamily;
  };
  const Case cases[] = {{"宋体", 0},          {"Courier New", 0},  {"Arial", 0},        {"Times New Roman", 0},
                        {"courier new", 0},   {"Lucida Console", FIXED_PITCH},           {"Lucida Console", 0},
                        {"MS Serif", FF_ROMAN}, {"MS Sans Serif", 0}, {"SimHei", 0},   {"DejaVu Sans Mono", 0},
                        {"Georgia", FF_ROMAN},  {"Georgia", 0},     {"Roman", 0},        {"Verdana", 0},
                        {"Tahoma", 0},        {"Consolas", FIXED_PITCH}, {"Garamond", FF_ROMAN}, {"宋体", 0},
                        {"Courier New", 0},   {"Times New Roman", 0}, {"Arial", 0}};
  // Narrow and wide letters together, so a fixed-pitch face and a proportional one give clearly
  // different widths.
  const char text[] = "iiWW mm 12";
  // The second round asks for each face again after the whole list has passed through the lookups.
  for (int round = 0; round < 2; ++round) {
    for (const Case& c : cases) {
      SIZE measured[2] = {};
      // Slot 0 takes the size with the shortcuts on, slot 1 the size from the general route. The
      // font is created anew for each, so neither size comes from a handle used before.
      for (bool fast : {true, false}) {
        compat::SetDrawingFastPaths(fast);
        LOGFONTA lf{};
        lf.lfHeight = -15;
        lf.lfPitchAndFamily = c.pitchAndFamily;
        std::strcpy(lf.lfFaceName, c.face);
        HFONT font = CreateFontIndirect(&lf);
        HGDIOBJ old = SelectObject(dc, font);
        GetTextExtentPoint32(dc, text, static_cast<int>(std::strlen(text)), &measured[fast ? 0 : 1]);
        SelectObject(dc, old);
        DeleteObject(font);
      }
      compat::SetDrawingFastPaths(true);
      EXPECT_EQ(measured[0].cx, measured[1].cx) << c.face << " pitch " << int(c.pitchAndFamily);
      EXPECT_EQ(measured[0].cy, measured[1].cy) << c.face << " pitch " << int(c.pitchAndFamily);
    }
  }
}

TEST_F(TextTest, MetricsFollowTheFontHeight) {
  // Positive, unlike the other tests: the height then includes the internal leading and must come
  // back unchanged as tmHeight.
  UseFont(20);
  TEXTMETRIC tm{};
  ASSERT_TRUE(GetTextMetrics(dc, &tm));
  EXPECT_EQ(tm.tmHeight, 20) << "a positive height is the cell height";
  EXPECT_EQ(tm.tmAscent + tm.tmDescent, tm.tmHeight);
  EXPECT_GT(tm.tmAveCharWidth, 0);
  char face[LF_FACESIZE];
  GetTextFace(dc, sizeof face, face);
  EXPECT_STREQ(face, "宋体");
}

// Callback for the enumeration: param carries the address of the caller's vector, which must stay
// alive until the enumeration returns. Other font types are skipped, and returning 1 asks for the
// next font; 0 would stop the listing early.
int CALLBACK CollectFace(const LOGFONTA* lf, const TEXTMETRICA*, DWORD type, LPARAM param) {
  if (type == TRUETYPE_FONTTYPE) reinterpret_cast<std::vector<std::string>*>(param)->push_back(lf->lfFaceName);
  return 1;
}

TEST_F(TextTest, EnumFontFamiliesListsTheChineseFaces) {
  std::vector<std::string> faces;
  LOGFONTA filter{};
  // DEFAULT_CHARSET sets no limit on the character set, so Chinese and Latin faces can both turn
  // up in one pass.
  filter.lfCharSet = DEFAULT_CHARSET;
  EnumFontFamiliesEx(dc, &filter, CollectFace, reinterpret_cast<LPARAM>(&faces), 0);
  EXPECT_NE(std::find(faces.begin(), faces.end(), std::string("宋体")), faces.end());
  EXPECT_NE(std::find(faces.begin(), faces.end(), std::string("Arial")), faces.end());
}

}  // namespace

// A damaged display can ask for fonts no glyph could have; they draw nothing, leave nothing behind
// (the leak check of the test run would report it) and do not spoil the faces for later text.
TEST_F(TextTest, AbsurdFontWidthsDrawNothingAndSpoilNothing) {
  // Includes the largest 32-bit value and its negative, where scaling in 32 bits would overflow,
  // and 20000 as a far smaller width that must still draw nothing.
  for (LONG width : {1000000L, 2147483647L, -2147483647L, 20000L}) {
    LOGFONTA lf{};
    lf.lfHeight = -16;
    lf.lfWidth = width;
    lf.lfCharSet = GB2312_CHARSET;
    std::strcpy(lf.lfFaceName, "宋体");
    HFONT font = CreateFontIndirect(&lf);
    // Creating the font succeeds even so; the width shows its effect only when text is measured or
    // drawn.
    ASSERT_NE(font, nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    SIZE size{};
    GetTextExtentPoint32(dc, "母线", 4, &size);
    TextOut(dc, 10, 10, "母线", 4);
    EXPECT_EQ(Ink().count, 0) << width;
    SelectObject(dc, old);
    DeleteObject(font);
  }
  // The same face as the absurd fonts, so anything they left behind for that face would show up
  // here.
  UseFont(-16);
  TextOut(dc, 10, 10, "母线", 4);
  EXPECT_GT(Ink().count, 20) << "ordinary text still draws";
}

namespace {

// Glyphs as large as a font allows, on a small window: the work (the rasterisers' own counter)
// follows the window's pixels, not the glyphs' size, and the visible part is the glyph's outline
// filled, with and without the drawing shortcuts.
TEST_F(TextTest, GlyphsAsLargeAsAFontAllowsFollowTheVisiblePixels) {
  constexpr int kSide = 96;
  surface.Resize(kSide, kSide, kBackground);
  // The surface has a new size, so the DC is made again with a visible area to match, and the
  // modes that SetUp chose have to be set once more.
  DeleteDC(dc);
  dc = compat::CreateSurfaceDC(&surface, POINT{0, 0}, RECT{0, 0, kSide, kSide});
  SetBkMode(dc, TRANSPARENT);
  // The same blue as the brush below, so drawn text and filled outline can be compared pixel by
  // pixel.
  SetTextColor(dc, RGB(0, 0, 255));
  // Strokes that overlap within a glyph would cut holes into the filled outline under ALTERNATE.
  SetPolyFillMode(dc, WINDING);
  // differ: pixels that may part from the filled outline (the two rasterisers sample edges their
  // own way; the stretched font's bars are a pixel or two thick and may land a row apart).
  const struct {
    // The start points are negative or far off, so the small window looks into the middle of a
    // glyph thousands of pixels high.
    LONG height, width;
    int escapement, x, y;
    const char* text;
    int differ;
  } cases[] = {
      {-2000, 0, 0, -700, -1200, "电", kSide},   {-2000, 0, 0, -300, -900, "H", kSide},
      {-5000, 0, 0, -1500, -2500, "电", kSide},  {-8000, 0, 0, -1000, -2000, "田", kSide},
      {-3000, 0, 450, -900, 900, "电", kSide},   {0, 7600, 0, -3000, 0, "text", 4 * kSide},
  };
  const bool fastBefore = compat::DrawingFastPaths();
  // Totals over all cases, counted only on the fast pass. The final checks want at least 2304
  // pixels of each kind, so a window that is all ink or all background can't pass for a match.
  int inked = 0, clear = 0;
  for (const auto& c : cases) {
    LOGFONTA lf{};
    lf.lfHeight = c.height;
    lf.lfWidth = c.width;
    lf.lfEscapement = lf.lfOrientation = c.escapement;
    lf.lfCharSet = GB2312_CHARSET;
    std::strcpy(lf.lfFaceName, "宋体");
    HFONT font = CreateFontIndirect(&lf);
    HGDIOBJ oldFont = SelectObject(dc, font);
    const std::string what = std::to_string(c.height) + " x " + std::to_string(c.width) + " " + c.text;
    // The outline of the same text filled: what the window should show.
    HBRUSH brush = CreateSolidBrush(RGB(0, 0, 255));
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    surface.Fill(kBackground);
    BeginPath(dc);
    TextOut(dc, c.x, c.y, c.text, static_cast<int>(std::strlen(c.text)));
    EndPath(dc);
    FillPath(dc);
    // A copy by value, since the same surface is wiped and drawn on again for both routes.
    const compat::PixelSurface expected = surface;
    SelectObject(dc, oldBrush);
    DeleteObject(brush);
    for (bool fast : {true, false}) {
      compat::SetDrawingFastPaths(fast);
      surface.Fill(kBackground);
      // The counter is read before and after, so only the work of this one call is measured.
      const unsigned long long before = compat::RasterWorkCount();
      TextOut(dc, c.x, c.y, c.text, static_cast<int>(std::strlen(c.text)));
      const unsigned long long work = compat::RasterWorkCount() - before;
      const unsigned long long glyphs = std::strlen(c.text);
      // At most 384 units per byte of text: 768 for a two-byte character and 1536 for "text". Work
      // that grew with glyphs thousands of pixels high would go far past that.
      EXPECT_LE(work, 4 * kSide * glyphs) << what << (fast ? " fast" : " plain");
      int differ = 0;
      for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
          differ += Px(x, y) != expected.GetPixel(x, y);
          if (fast) (Px(x, y) == kBackground ? clear : inked) += 1;
        }
      EXPECT_LE(differ, c.differ) << what << (fast ? " fast" : " plain") << "\n" << Picture(kSide, kSide);
    }
    SelectObject(dc, oldFont);
    DeleteObject(font);
  }
  // Puts back the setting found at the start, whatever it was.
  compat::SetDrawingFastPaths(fastBefore);
  EXPECT_GT(inked, kSide * kSide / 4) << "the glyphs cross the window";
  EXPECT_GT(clear, kSide * kSide / 4);
}

}  // namespace
