// The drawing shortcuts against the general route: random scenes (seeded) drawn once with the
// shortcuts on and once with them off must leave identical pixels.
#include "gdi_test_support.h"

#include "compat/gdi/drawing_speed.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kW = 56, kH = 44;  // the usual scene: small, so that every shape meets the edges

// Turns the shortcuts to a setting for a scope and back on afterwards.
class FastPathsSetting {
 public:
  explicit FastPathsSetting(bool on) { compat::SetDrawingFastPaths(on); }
  ~FastPathsSetting() { compat::SetDrawingFastPaths(true); }
};

const char* const kTexts[] = {"110kV 变电站", "1#主变 35kV", "Ig", "母线 A 段", "开关分闸", "W", "iiiiil", "电",
                              "1-2 一=_", "-"};
const char* const kFaces[] = {"宋体", "Arial", "黑体", "Courier New"};

class Scene {
 public:
  explicit Scene(unsigned seed, int width = kW, int height = kH) : m_random(seed), m_w(width), m_h(height) {}

  // Draws the scene on a fresh DC over surface; source is the surface blits read from.
  void Draw(compat::PixelSurface& surface, compat::PixelSurface& source) {
    HDC dc = compat::CreateSurfaceDC(&surface, POINT{Int(-3, 3), Int(-3, 3)}, VisibleRect());
    HDC from = compat::CreateSurfaceDC(&source, POINT{0, 0}, RECT{0, 0, source.Width(), source.Height()});
    std::vector<HGDIOBJ> made;
    auto keep = [&](HGDIOBJ object) {
      made.push_back(object);
      return object;
    };
    Mapping(dc);
    Clip(dc);
    SetROP2(dc, Chance(40) ? R2_COPYPEN : Int(1, 16));
    SetBkMode(dc, Chance(50) ? OPAQUE : TRANSPARENT);
    SetBkColor(dc, Color());
    SetTextColor(dc, Color());
    SetPolyFillMode(dc, Chance(50) ? ALTERNATE : WINDING);
    SelectObject(dc, keep(MakePen()));
    HGDIOBJ brush = MakeBrush();
    if (brush) SelectObject(dc, keep(brush));
    else SelectObject(dc, GetStockObject(NULL_BRUSH));
    int count = Int(1, 4);
    for (int i = 0; i < count; ++i) Primitive(dc, from, keep);
    SelectObject(dc, GetStockObject(BLACK_PEN));
    SelectObject(dc, GetStockObject(WHITE_BRUSH));
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    for (HGDIOBJ object : made) DeleteObject(object);
    DeleteDC(from);
    DeleteDC(dc);
  }

 private:
  int Int(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(m_random); }
  bool Chance(int percent) { return Int(0, 99) < percent; }
  COLORREF Color() {
    static const COLORREF kColors[] = {RGB(0, 0, 0), RGB(255, 255, 255), RGB(255, 0, 0), RGB(0, 128, 255)};
    return Chance(50) ? kColors[Int(0, 3)] : RGB(Int(0, 255), Int(0, 255), Int(0, 255));
  }
  int X() { return Int(-20, m_w + 20); }
  int Y() { return Int(-20, m_h + 20); }
  POINT Point() { return POINT{X(), Y()}; }

  RECT VisibleRect() {
    if (Chance(60)) return RECT{0, 0, m_w, m_h};
    return RECT{Int(-5, 20), Int(-5, 15), Int(30, m_w + 5), Int(25, m_h + 5)};
  }

  void Mapping(HDC dc) {
    int kind = Int(0, 9);
    if (kind < 6) return;
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowExtEx(dc, Int(1, 4) * (Chance(20) ? -1 : 1), Int(1, 4), nullptr);
    SetViewportExtEx(dc, Int(1, 4), Int(1, 4) * (Chance(20) ? -1 : 1), nullptr);
    SetWindowOrgEx(dc, Int(-5, 5), Int(-5, 5), nullptr);
    SetViewportOrgEx(dc, Int(-5, 5), Int(-5, 5), nullptr);
  }

  void Clip(HDC dc) {
    int kind = Int(0, 3);
    if (kind == 0) return;
    HRGN region = CreateRectRgn(Int(-5, 25), Int(-5, 20), Int(20, m_w + 5), Int(15, m_h + 5));
    if (kind >= 2) {
      HRGN other = kind == 2 ? CreateRectRgn(X(), Y(), X(), Y()) : CreateEllipticRgn(X(), Y(), X(), Y());
      CombineRgn(region, region, other, Int(RGN_AND, RGN_DIFF));
      DeleteObject(other);
    }
    SelectClipRgn(dc, region);
    DeleteObject(region);
  }

  HGDIOBJ MakePen() {
    static const int kStyles[] = {PS_SOLID, PS_SOLID, PS_SOLID, PS_DASH, PS_DOT, PS_INSIDEFRAME, PS_NULL};
    int style = kStyles[Int(0, 6)];
    int width = Chance(60) ? Int(0, 1) : Int(2, 5);
    if (Chance(15)) {
      LOGBRUSH lb{BS_SOLID, Color(), 0};
      UINT caps[] = {PS_ENDCAP_ROUND, PS_ENDCAP_SQUARE, PS_ENDCAP_FLAT};
      UINT joins[] = {PS_JOIN_ROUND, PS_JOIN_BEVEL, PS_JOIN_MITER};
      return ExtCreatePen(PS_GEOMETRIC | static_cast<UINT>(style == PS_NULL ? PS_SOLID : style) | caps[Int(0, 2)] |
                              joins[Int(0, 2)],
                          static_cast<DWORD>(Int(1, 5)), &lb, 0, nullptr);
    }
    return CreatePen(style, width, Color());
  }

  HGDIOBJ MakeBrush() {
    int kind = Int(0, 9);
    if (kind < 5) return CreateSolidBrush(Color());
    if (kind < 8) return CreateHatchBrush(Int(HS_HORIZONTAL, HS_DIAGCROSS), Color());
    return nullptr;
  }

  // An axis-aligned box as four points, in any of the orders a caller may give them.
  std::vector<POINT> Box() {
    int l = X(), t = Y(), r = X(), b = Y();
    std::vector<POINT> p = {{l, t}, {r, t}, {r, b}, {l, b}};
    if (Chance(50)) p = {{l, t}, {l, b}, {r, b}, {r, t}};
    std::rotate(p.begin(), p.begin() + Int(0, 3), p.end());
    return p;
  }

  template <class Keep>
  void Primitive(HDC dc, HDC from, Keep keep) {
    switch (Int(0, 14)) {
      case 0:
      case 1: Rectangle(dc, X(), Y(), X(), Y()); break;
      case 2: Ellipse(dc, X(), Y(), X(), Y()); break;
      case 3: {
        std::vector<POINT> p = Chance(50) ? Box() : std::vector<POINT>();
        for (int i = Int(3, 9); p.empty() && i > 0; --i) p.push_back(Point());
        Polygon(dc, p.data(), static_cast<int>(p.size()));
        break;
      }
      case 4: {
        // Mostly level and upright runs, the way schematic lines are drawn.
        std::vector<POINT> p{Point()};
        for (int i = Int(1, 8); i > 0; --i) {
          POINT last = p.back();
          int kind = Int(0, 2);
          p.push_back(kind == 0 ? POINT{X(), last.y} : kind == 1 ? POINT{last.x, Y()} : Point());
        }
        Polyline(dc, p.data(), static_cast<int>(p.size()));
        break;
      }
      case 5: RoundRect(dc, X(), Y(), X(), Y(), Int(0, 20), Int(0, 20)); break;
      case 6: Pie(dc, X(), Y(), X(), Y(), X(), Y(), X(), Y()); break;
      case 7: {
        MoveToEx(dc, X(), Y(), nullptr);
        LineTo(dc, X(), Y());
        break;
      }
      case 8:
      case 9: Text(dc, keep); break;
      case 10: {
        static const DWORD kRops[] = {SRCCOPY, SRCCOPY, SRCCOPY, SRCAND, SRCINVERT, NOTSRCCOPY, MERGECOPY};
        int w = Int(-10, 40), h = Int(-10, 40);
        if (Chance(70)) BitBlt(dc, X(), Y(), w, h, from, Int(-10, 50), Int(-10, 50), kRops[Int(0, 6)]);
        else StretchBlt(dc, X(), Y(), w, h, from, Int(-10, 50), Int(-10, 50), w + Int(-1, 1), h, SRCCOPY);
        break;
      }
      case 11: {
        RECT r{X(), Y(), X(), Y()};
        HBRUSH b = CreateSolidBrush(Color());
        FillRect(dc, &r, b);
        DeleteObject(b);
        break;
      }
      case 13: Chord(dc, X(), Y(), X(), Y(), X(), Y(), X(), Y()); break;
      case 14: {
        SetArcDirection(dc, Chance(50) ? AD_COUNTERCLOCKWISE : AD_CLOCKWISE);
        Arc(dc, X(), Y(), X(), Y(), X(), Y(), X(), Y());
        break;
      }
      default: {
        static const DWORD kRops[] = {PATCOPY, PATINVERT, DSTINVERT, BLACKNESS, WHITENESS};
        PatBlt(dc, X(), Y(), Int(-10, 40), Int(-10, 40), kRops[Int(0, 4)]);
        break;
      }
    }
  }

  template <class Keep>
  void Text(HDC dc, Keep keep) {
    LOGFONTA lf{};
    lf.lfHeight = Chance(80) ? -Int(6, 20) : Int(7, 24);
    if (Chance(10)) lf.lfWidth = Int(4, 10);
    if (Chance(15)) lf.lfEscapement = Int(0, 3) * 300;
    lf.lfWeight = Chance(20) ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = Chance(10);
    lf.lfUnderline = Chance(10);
    lf.lfStrikeOut = Chance(5);
    std::strcpy(lf.lfFaceName, kFaces[Int(0, 3)]);
    SelectObject(dc, keep(CreateFontIndirect(&lf)));
    static const UINT kAligns[] = {TA_LEFT | TA_TOP, TA_CENTER | TA_BASELINE, TA_RIGHT | TA_BOTTOM};
    SetTextAlign(dc, kAligns[Int(0, 2)]);
    SetTextCharacterExtra(dc, Chance(80) ? 0 : Int(-1, 3));
    const char* text = kTexts[Int(0, 9)];
    int x = X(), y = Y();
    const int kind = Int(0, 9);
    if (kind < 5) {
      TextOut(dc, x, y, text, static_cast<int>(std::strlen(text)));
    } else if (kind < 8) {
      RECT r{X(), Y(), X(), Y()};
      static const UINT kOptions[] = {ETO_CLIPPED, ETO_OPAQUE, ETO_CLIPPED | ETO_OPAQUE};
      ExtTextOut(dc, x, y, kOptions[Int(0, 2)], &r, text, static_cast<UINT>(std::strlen(text)), nullptr);
    } else {
      // Cut by its rectangle unless told not to.
      RECT r{X(), Y(), X(), Y()};
      static const UINT kFormats[] = {DT_LEFT | DT_TOP, DT_CENTER | DT_VCENTER | DT_SINGLELINE,
                                      DT_RIGHT | DT_BOTTOM | DT_SINGLELINE, DT_CENTER | DT_WORDBREAK,
                                      DT_LEFT | DT_NOCLIP};
      DrawText(dc, text, -1, &r, kFormats[Int(0, 4)]);
    }
  }

  std::mt19937 m_random;
  int m_w, m_h;
};

compat::PixelSurface Backdrop(unsigned seed, int width = kW, int height = kH) {
  compat::PixelSurface s(width, height);
  std::mt19937 random(seed);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) s.SetPixel(x, y, (x / 8 + y / 8) % 2 ? 0x808080 : static_cast<std::uint32_t>(random()));
  return s;
}

// The first pixel where two surfaces differ, as text; empty when they are the same.
std::string FirstDifference(const compat::PixelSurface& a, const compat::PixelSurface& b) {
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x)
      if (a.GetPixel(x, y) != b.GetPixel(x, y)) {
        char text[96];
        std::snprintf(text, sizeof text, "(%d, %d): fast %06X, general %06X", x, y, a.GetPixel(x, y), b.GetPixel(x, y));
        return text;
      }
  return std::string();
}

TEST(FastPathsTest, RandomScenesMatchTheGeneralRoutePixelForPixel) {
  const size_t objectsBefore = compat::LiveGdiObjectCount();
  constexpr unsigned kScenes = 3000;
  int failures = 0;
  for (unsigned seed = 1; seed <= kScenes && failures < 5; ++seed) {
    compat::PixelSurface source = Backdrop(seed * 7919u);
    compat::PixelSurface fast = Backdrop(seed), general = Backdrop(seed);
    {
      FastPathsSetting on(true);
      Scene(seed).Draw(fast, source);
    }
    {
      FastPathsSetting off(false);
      Scene(seed).Draw(general, source);
    }
    std::string difference = FirstDifference(fast, general);
    if (!difference.empty()) {
      ++failures;
      ADD_FAILURE() << "scene " << seed << " differs at " << difference;
    }
  }
  EXPECT_EQ(compat::LiveGdiObjectCount(), objectsBefore) << "a GDI object leaked";
}

// Where the small cases below draw: a DC on the surface, or for a monochrome target a 1-bit bitmap
// copied onto the surface when the target goes; clipped by nothing (0), a rectangle (1) or an
// ellipse (2).
class ClippedTarget {
 public:
  ClippedTarget(compat::PixelSurface& surface, POINT origin, RECT visible, bool mono, int clip)
      : m_surfaceDc(compat::CreateSurfaceDC(&surface, origin, visible)), m_memory(CreateCompatibleDC(m_surfaceDc)) {
    if (mono) {
      m_bitmap = CreateBitmap(kW, kH, 1, 1, nullptr);
      m_oldBitmap = SelectObject(m_memory, m_bitmap);
    }
    m_region = clip == 1 ? CreateRectRgn(5, 3, 40, 30) : clip == 2 ? CreateEllipticRgn(0, 0, 50, 40) : nullptr;
    if (m_region) SelectClipRgn(Dc(), m_region);
  }
  ~ClippedTarget() {
    if (m_bitmap) {
      BitBlt(m_surfaceDc, 0, 0, kW, kH, m_memory, 0, 0, SRCCOPY);
      SelectObject(m_memory, m_oldBitmap);
      DeleteObject(m_bitmap);
    }
    if (m_region) DeleteObject(m_region);
    DeleteDC(m_memory);
    DeleteDC(m_surfaceDc);
  }
  ClippedTarget(const ClippedTarget&) = delete;
  ClippedTarget& operator=(const ClippedTarget&) = delete;

  HDC Dc() const { return m_bitmap ? m_memory : m_surfaceDc; }

 private:
  HDC m_surfaceDc;
  HDC m_memory;
  HBITMAP m_bitmap = nullptr;
  HGDIOBJ m_oldBitmap = nullptr;
  HRGN m_region = nullptr;
};

// Backgrounds are painted with PatBlt and a solid brush: on every kind of clip, with the extent
// mirrored or past the edges, on colour and monochrome targets, the shortcut leaves the general
// route's pixels.
TEST(FastPathsTest, SolidPatternCopiesMatchTheGeneralRoute) {
  struct Box {
    int x, y, w, h;
  };
  const Box boxes[] = {{4, 4, 30, 20}, {-10, -5, 90, 70}, {40, 30, -25, -18}, {0, 0, 0, 12}, {50, 40, 30, 30}};
  for (bool mono : {false, true}) {
    for (int clip = 0; clip < 3; ++clip) {
      for (const Box& box : boxes) {
        compat::PixelSurface results[2] = {Backdrop(7), Backdrop(7)};
        for (bool fastRoute : {true, false}) {
          FastPathsSetting setting(fastRoute);
          ClippedTarget target(results[fastRoute ? 0 : 1], POINT{2, 1}, RECT{0, 0, kW, kH}, mono, clip);
          HBRUSH brush = CreateSolidBrush(RGB(200, 120, 40));
          HGDIOBJ oldBrush = SelectObject(target.Dc(), brush);
          PatBlt(target.Dc(), box.x, box.y, box.w, box.h, PATCOPY);
          SelectObject(target.Dc(), oldBrush);
          DeleteObject(brush);
        }
        EXPECT_EQ(FirstDifference(results[0], results[1]), "")
            << (mono ? "mono " : "colour ") << "clip " << clip << " box " << box.x << "," << box.y << " " << box.w
            << "x" << box.h;
      }
    }
  }
}

// Grids of dots are set a pixel at a time: inside and outside every kind of clip, through a
// mapping and on colour and monochrome targets, the shortcut sets the general route's pixels and
// answers as it does.
TEST(FastPathsTest, SinglePixelsMatchTheGeneralRoute) {
  for (bool mono : {false, true}) {
    for (int clip = 0; clip < 3; ++clip) {
      std::vector<COLORREF> answers[2];
      compat::PixelSurface results[2] = {Backdrop(11), Backdrop(11)};
      for (bool fastRoute : {true, false}) {
        FastPathsSetting setting(fastRoute);
        ClippedTarget target(results[fastRoute ? 0 : 1], POINT{3, -2}, RECT{1, 1, kW - 2, kH - 1}, mono, clip);
        SetViewportOrgEx(target.Dc(), 2, 1, nullptr);
        for (int y = -4; y < kH + 4; ++y)
          for (int x = -4; x < kW + 4; ++x)
            answers[fastRoute ? 0 : 1].push_back(SetPixel(target.Dc(), x, y, RGB(x * 4, 200, y * 5)));
      }
      EXPECT_EQ(FirstDifference(results[0], results[1]), "") << (mono ? "mono" : "colour") << " clip " << clip;
      EXPECT_EQ(answers[0], answers[1]) << (mono ? "mono" : "colour") << " clip " << clip;
    }
  }
}

// Larger scenes, where shapes and wide strokes reach well across the surface and not only over its
// edges.
TEST(FastPathsTest, LargerScenesMatchTheGeneralRoutePixelForPixel) {
  constexpr int kWide = 230, kTall = 150;
  int failures = 0;
  for (unsigned seed = 1; seed <= 300 && failures < 5; ++seed) {
    compat::PixelSurface source = Backdrop(seed * 7919u, kWide, kTall);
    compat::PixelSurface fast = Backdrop(seed, kWide, kTall), general = Backdrop(seed, kWide, kTall);
    {
      FastPathsSetting on(true);
      Scene(seed, kWide, kTall).Draw(fast, source);
    }
    {
      FastPathsSetting off(false);
      Scene(seed, kWide, kTall).Draw(general, source);
    }
    std::string difference = FirstDifference(fast, general);
    if (!difference.empty()) {
      ++failures;
      ADD_FAILURE() << "scene " << seed << " differs at " << difference;
    }
  }
}

// The same screen-sized work the displays do: many boxes and labels on one surface, where the
// shortcuts take the whole rows.
TEST(FastPathsTest, AFullDisplayOfBoxesLinesAndLabelsMatches) {
  auto draw = [](compat::PixelSurface& surface) {
    HDC dc = compat::CreateSurfaceDC(&surface, POINT{0, 0}, RECT{0, 0, surface.Width(), surface.Height()});
    LOGFONTA lf{};
    lf.lfHeight = -14;
    std::strcpy(lf.lfFaceName, "宋体");
    HFONT font = CreateFontIndirect(&lf);
    HGDIOBJ oldFont = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    std::mt19937 random(99);
    for (int i = 0; i < 300; ++i) {
      int x = static_cast<int>(random() % 600) - 20, y = static_cast<int>(random() % 400) - 20;
      SetROP2(dc, i % 7 == 0 ? R2_XORPEN : R2_COPYPEN);
      Rectangle(dc, x, y, x + static_cast<int>(random() % 90), y + static_cast<int>(random() % 60));
      POINT line[] = {{x, y}, {x + 50, y}, {x + 50, y + 30}, {x + 80, y + 45}};
      Polyline(dc, line, 4);
      TextOut(dc, x, y + 5, "110kV 变电站 1#主变", 19);
    }
    SelectObject(dc, oldFont);
    DeleteObject(font);
    DeleteDC(dc);
  };
  compat::PixelSurface fast(580, 380, 0xFFFFFF), general(580, 380, 0xFFFFFF);
  {
    FastPathsSetting on(true);
    draw(fast);
  }
  {
    FastPathsSetting off(false);
    draw(general);
  }
  EXPECT_EQ(FirstDifference(fast, general), "");
}

// Underlined and struck-out labels, whose lines the shortcut fills as boxes where the text lies on
// whole pixels: on whole pixels and between them (through a mapping), cut by the surface's edges
// and by a clip of one rectangle, upright and turned, drawn twice over (the second time from the
// kept glyphs), the pixels are the general route's.
TEST(FastPathsTest, UnderlinedAndStruckOutLabelsMatchTheGeneralRoute) {
  struct Case {
    LONG height;
    bool underline, strikeOut;
    int escapement;
    UINT align;
    POINT at;
    int scale;  // window extent over viewport extent: 3 puts positions between pixels
    bool clipped;
  };
  constexpr int kWide = 150, kTall = 70;
  const Case cases[] = {
      {-14, true, false, 0, TA_LEFT | TA_TOP, {3, 4}, 1, false},
      {-14, true, true, 0, TA_CENTER | TA_BASELINE, {75, 30}, 1, false},
      {-9, false, true, 0, TA_RIGHT | TA_BOTTOM, {100, 60}, 1, true},
      {-23, true, true, 0, TA_LEFT | TA_TOP, {-30, -6}, 1, false},
      {30, true, false, 0, TA_LEFT | TA_BASELINE, {125, 66}, 1, false},
      {-14, true, true, 0, TA_LEFT | TA_TOP, {8, 11}, 3, false},
      {-14, true, false, 0, TA_CENTER | TA_TOP, {226, 100}, 3, true},
      {-14, true, true, 900, TA_LEFT | TA_TOP, {20, 65}, 1, false},
  };
  for (const Case& c : cases) {
    compat::PixelSurface results[2] = {Backdrop(5, kWide, kTall), Backdrop(5, kWide, kTall)};
    for (bool fastRoute : {true, false}) {
      FastPathsSetting setting(fastRoute);
      HDC dc = compat::CreateSurfaceDC(&results[fastRoute ? 0 : 1], POINT{0, 0}, RECT{0, 0, kWide, kTall});
      if (c.scale != 1) {
        SetMapMode(dc, MM_ANISOTROPIC);
        SetWindowExtEx(dc, c.scale, c.scale, nullptr);
        SetViewportExtEx(dc, 1, 1, nullptr);
      }
      HRGN clip = c.clipped ? CreateRectRgn(30, 8, 90, 58) : nullptr;
      if (clip) SelectClipRgn(dc, clip);
      LOGFONTA lf{};
      lf.lfHeight = c.height;
      lf.lfUnderline = c.underline;
      lf.lfStrikeOut = c.strikeOut;
      lf.lfEscapement = lf.lfOrientation = c.escapement;
      std::strcpy(lf.lfFaceName, "宋体");
      HFONT font = CreateFontIndirect(&lf);
      HGDIOBJ oldFont = SelectObject(dc, font);
      SetBkMode(dc, TRANSPARENT);
      SetTextColor(dc, RGB(200, 30, 90));
      SetTextAlign(dc, c.align);
      for (int pass = 0; pass < 2; ++pass) TextOut(dc, c.at.x + pass, c.at.y, "1#主变 Ig", 9);
      SelectObject(dc, oldFont);
      DeleteObject(font);
      if (clip) DeleteObject(clip);
      DeleteDC(dc);
    }
    EXPECT_EQ(FirstDifference(results[0], results[1]), "") << "case " << &c - cases;
    EXPECT_NE(FirstDifference(results[0], Backdrop(5, kWide, kTall)), "") << "case " << &c - cases << " draws";
  }
}

}  // namespace

namespace {

// Many characters at several sizes drawn through a glyph cache far smaller than they need: the
// cache stays within its bound all along and the pixels are those of the uncached route.
TEST(GlyphCacheTest, StaysWithinItsBoundAndDrawsTheSame) {
  const size_t limitBefore = compat::GlyphCacheLimit();
  constexpr size_t kLimit = 48 * 1024;
  compat::SetGlyphCacheLimit(kLimit);
  // Every GBK character of the first rows of level-one hanzi: far more glyphs than the bound holds.
  std::string text;
  for (int lead = 0xB0; lead <= 0xB7; ++lead)
    for (int trail = 0xA1; trail <= 0xFE; ++trail) {
      text += static_cast<char>(lead);
      text += static_cast<char>(trail);
    }
  auto draw = [&](compat::PixelSurface& surface, size_t& peak) {
    HDC dc = compat::CreateSurfaceDC(&surface, POINT{0, 0}, RECT{0, 0, surface.Width(), surface.Height()});
    SetBkMode(dc, TRANSPARENT);
    for (int size = 10; size <= 22; size += 4) {
      LOGFONTA lf{};
      lf.lfHeight = -size;
      std::strcpy(lf.lfFaceName, "宋体");
      HFONT font = CreateFontIndirect(&lf);
      HGDIOBJ old = SelectObject(dc, font);
      for (size_t at = 0; at < text.size(); at += 40) {
        int row = static_cast<int>(at / 40);
        TextOut(dc, (row % 3) * 7, (row * size) % (surface.Height() - size), text.c_str() + at,
                static_cast<int>(std::min<size_t>(40, text.size() - at)));
        peak = std::max(peak, compat::GlyphCacheBytes());
      }
      SelectObject(dc, old);
      DeleteObject(font);
    }
    DeleteDC(dc);
  };
  compat::PixelSurface cached(460, 300, 0xFFFFFF), general(460, 300, 0xFFFFFF);
  size_t peak = 0, unused = 0;
  draw(cached, peak);
  {
    FastPathsSetting off(false);
    draw(general, unused);
  }
  compat::SetGlyphCacheLimit(limitBefore);
  EXPECT_GT(peak, kLimit / 2) << "the cache was used";
  EXPECT_LE(peak, kLimit);
  EXPECT_EQ(FirstDifference(cached, general), "");
}

}  // namespace

namespace {

// Arcs, chords, pies, ellipses and rounded rectangles far larger than the surface, which make only the
// points that can show: the same pixels as the general route, in every mode and with every kind of pen.
TEST(FastPathsTest, CurvesFarLargerThanTheSurfaceMatch) {
  struct Case {
    RECT box;
    POINT start, end;
    int kind;  // 0 arc, 1 chord, 2 pie, 3 ellipse, 4 rounded rectangle (start: the corner's width and height)
  };
  const Case cases[] = {
      {{-3000, -3000, 60, 45}, {60, 0}, {0, 45}, 0},                   // the quarter through the surface
      {{-50000, 40, 50000, 300000}, {50000, 100}, {-50000, 100}, 1},  // a nearly level top edge
      {{-100000, -100000, 100000, 100000}, {100000, 10}, {10, -100000}, 2},
      {{-100000, -100000, 100000, 100000}, {10, -100000}, {100000, 10}, 2},
      {{20, -400000, 400040, 400000}, {0, 0}, {0, 60}, 1},             // the left end just inside
      {{-7000, -7000, 7000, 7000}, {1, 0}, {1, 0}, 0},                 // the whole ellipse, nothing shows
      {{-70, -80, 7000, 9000}, {-70, 40}, {3000, -80}, 2},
      {{-100000, 20, 100000, 300000}, {0, 0}, {0, 0}, 3},
      {{30, -9000, 9000, 9000}, {0, 0}, {0, 0}, 3},
      {{-20000, -20000, 50, 40}, {40000, 40000}, {0, 0}, 4},          // one corner's curve through the surface
      {{-9000, 10, 9000, 90000}, {6000, 300}, {0, 0}, 4},             // a nearly level top edge with its corners off
      {{-100000, -100000, 100000, 100000}, {30000, 30000}, {0, 0}, 4},  // nothing shows
  };
  struct Pen {
    int style, width;
  };
  const Pen pens[] = {{PS_SOLID, 1}, {PS_SOLID, 5}, {PS_NULL, 1}, {PS_DOT, 1}};
  const int rops[] = {R2_COPYPEN, R2_XORPEN};
  int drawn = 0;
  for (const Case& c : cases)
    for (const Pen& p : pens)
      for (int rop : rops) {
        // Both arc directions, taken in turn.
        const int direction = (&c - cases + &p - pens) % 2 ? AD_COUNTERCLOCKWISE : AD_CLOCKWISE;
        {
          auto draw = [&](compat::PixelSurface& surface, bool fast) {
            FastPathsSetting setting(fast);
            HDC dc = compat::CreateSurfaceDC(&surface, POINT{0, 0}, RECT{0, 0, surface.Width(), surface.Height()});
            HPEN pen = CreatePen(p.style, p.width, RGB(200, 0, 40));
            HBRUSH brush = CreateSolidBrush(RGB(20, 90, 200));
            HGDIOBJ oldPen = SelectObject(dc, pen), oldBrush = SelectObject(dc, brush);
            SetROP2(dc, rop);
            SetArcDirection(dc, direction);
            const RECT& b = c.box;
            if (c.kind == 0) Arc(dc, b.left, b.top, b.right, b.bottom, c.start.x, c.start.y, c.end.x, c.end.y);
            if (c.kind == 1) Chord(dc, b.left, b.top, b.right, b.bottom, c.start.x, c.start.y, c.end.x, c.end.y);
            if (c.kind == 2) Pie(dc, b.left, b.top, b.right, b.bottom, c.start.x, c.start.y, c.end.x, c.end.y);
            if (c.kind == 3) Ellipse(dc, b.left, b.top, b.right, b.bottom);
            if (c.kind == 4) RoundRect(dc, b.left, b.top, b.right, b.bottom, c.start.x, c.start.y);
            SelectObject(dc, oldPen);
            SelectObject(dc, oldBrush);
            DeleteObject(pen);
            DeleteObject(brush);
            DeleteDC(dc);
          };
          compat::PixelSurface fast = Backdrop(7, 60, 45), general = Backdrop(7, 60, 45);
          draw(fast, true);
          draw(general, false);
          SCOPED_TRACE("case " + std::to_string(&c - cases) + " pen " + std::to_string(&p - pens) + " rop " +
                       std::to_string(rop) + " direction " + std::to_string(direction));
          EXPECT_EQ(FirstDifference(fast, general), "");
          if (!FirstDifference(fast, Backdrop(7, 60, 45)).empty()) ++drawn;
        }
      }
  EXPECT_GT(drawn, 20) << "the arcs reach the surface";
}

}  // namespace
