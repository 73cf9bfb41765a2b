// Drawing speed on a screen-sized surface, each workload drawn twice in the same run: through the
// GDI layer and straight through cairo (same shapes, colours and surface, antialiasing off). After
// the run a table gives each workload's time over cairo's, and the inverting modes' time over copy
// mode's. Run with --benchmark_repetitions=N to compare medians, and on a shared machine with
// --benchmark_enable_random_interleaving=true too, so that a change in the machine's load falls on
// both sides of a pair alike.
#include "afxgdi.h"

#include <benchmark/benchmark.h>
#include <cairo-ft.h>
#include <cairo.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

// Both canvases, the shape generators and the label positions take their limits from these two.
// Boxes needs minSize + spread to stay below the smaller of them, because it uses the difference
// as a divisor and later as the range of a corner.
constexpr int kWidth = 1920, kHeight = 1080;
// Opened by CairoText alone, by path; the GDI side asks for its face by name in Font.
constexpr const char* kCjkFont = "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc";

// ---- the workloads (fixed seeds: both sides draw the same shapes) ----

struct Shape {
  RECT box;
  COLORREF pen, brush;
};

// Picks the top left corner first and keeps minSize + spread free to the right and below, so a box
// can't leave the surface. With minSize 10 and spread 100, x is at most 1809 and the width at most
// 109, which puts the right edge at 1918 of 1920. The spread must be at least 1, since it is a
// divisor. The number of draws per shape is part of the workload: one more draw would change the
// shapes after it.
std::vector<Shape> Boxes(unsigned seed, int count, int minSize, int spread) {
  std::mt19937 random(seed);
  std::vector<Shape> out(static_cast<size_t>(count));
  for (Shape& s : out) {
    int x = random() % (kWidth - minSize - spread), y = random() % (kHeight - minSize - spread);
    s.box = RECT{x, y, x + minSize + static_cast<int>(random() % spread), y + minSize + static_cast<int>(random() % spread)};
    s.pen = RGB(random() % 256, random() % 256, random() % 256);
    s.brush = RGB(random() % 256, random() % 256, random() % 256);
  }
  return out;
}

// Builds random walks that stay on the surface. The random starting position is not stored itself:
// the first stored point is already one step away from it. Each step moves x and y independently
// by -step to +step.
std::vector<std::vector<POINT>> Walks(unsigned seed, int count, int points, int step) {
  std::mt19937 random(seed);
  std::vector<std::vector<POINT>> lines(static_cast<size_t>(count), std::vector<POINT>(static_cast<size_t>(points)));
  for (auto& line : lines) {
    int x = random() % kWidth, y = random() % kHeight;
    for (POINT& p : line) {
      // The cast keeps the sum signed, so a walk can step past the left edge and be brought back.
      // With x = 5, step = 20 and a draw of 0 the sum is 5 + 0 - 20 = -15, which clamp turns into
      // 0.
      x = std::clamp(x + static_cast<int>(random() % (2 * step + 1)) - step, 0, kWidth - 1);
      y = std::clamp(y + static_cast<int>(random() % (2 * step + 1)) - step, 0, kHeight - 1);
      p = POINT{x, y};
    }
  }
  return lines;
}

// Star-like polygons around random centres: concave, some edges crossing the fill rule's cases.
std::vector<std::vector<POINT>> Stars(unsigned seed, int count) {
  std::mt19937 random(seed);
  std::vector<std::vector<POINT>> out(static_cast<size_t>(count));
  for (auto& poly : out) {
    // The margin of 60 is larger than the longest radius below, 55 * 0.99 = 54.45, so no corner
    // falls outside the surface.
    int cx = 60 + random() % (kWidth - 120), cy = 60 + random() % (kHeight - 120);
    // Gives 5 to 12 tips, and so 10 to 24 points once the inner corners are added.
    int n = 5 + random() % 8;
    for (int i = 0; i < 2 * n; ++i) {
      // Even points are tips with a radius from 33 to 54.45, odd ones are notches from 9 to 14.85.
      // The two ranges don't meet, so the outline turns inward between neighbouring tips.
      double r = (i % 2 ? 15 : 55) * (0.6 + (random() % 40) / 100.0);
      // The 2 * n points share one full turn evenly: with n = 5 they lie 36 degrees apart, and the
      // last one stops a step short of the first, leaving the closing edge to the drawing call.
      double a = M_PI * i / n;
      poly.push_back(POINT{cx + static_cast<int>(std::lround(r * std::cos(a))), cy + static_cast<int>(std::lround(r * std::sin(a)))});
    }
  }
  return out;
}

// Made on the first call and kept, so the two sides of a pair walk the same vector and not merely
// equal ones. The same holds for the other workload functions here.
const std::vector<Shape>& RectWork() { static auto v = Boxes(7, 10000, 10, 100); return v; }
const std::vector<std::vector<POINT>>& PolylineWork() { static auto v = Walks(11, 2000, 50, 20); return v; }
const std::vector<std::vector<POINT>>& PolygonWork() { static auto v = Stars(13, 2000); return v; }
const std::vector<Shape>& EllipseWork() { static auto v = Boxes(17, 2000, 8, 80); return v; }
const std::vector<std::vector<POINT>>& WideWork() { static auto v = Walks(19, 2000, 10, 30); return v; }
// With a spread of 1 the random part of the size is always 0, so these boxes are exactly 64 by 64,
// the size of Tile.
const std::vector<Shape>& BlitWork() { static auto v = Boxes(23, 2000, 64, 1); return v; }
constexpr int kLabels = 1000;
// Scatters labels without a random generator, so both sides can compute the same place from the
// index. Label 100 lands at x = 3700 % 1720 = 260 and y = 2 + 5300 % 1056 = 22. The remainders
// leave at least 200 pixels to the right of the point and 23 rows from it down for the text.
POINT LabelAt(int i) { return POINT{(i * 37) % (kWidth - 200), 2 + (i * 53) % (kHeight - 24)}; }
const char* const kLabel = "110kV 变电站 1#主变";  // GBK

// ---- the GDI side ----

struct Canvas {
  // Must stay declared before dc: members are initialised in order, and dc is created from this
  // surface's address. On the way out the destructor body deletes dc while the surface still
  // exists.
  compat::PixelSurface surface{kWidth, kHeight, 0xFFFFFF};
  HDC dc = compat::CreateSurfaceDC(&surface, POINT{0, 0}, RECT{0, 0, kWidth, kHeight});
  ~Canvas() { DeleteDC(dc); }
};

// Pens and brushes made once: the workload is drawing, not object creation.
class GdiObjects {
 public:
  // Returns a cached pen for the colour and width, making it on the first request. The cache owns
  // the handle, so callers select it but must not delete it. The width is part of the key because
  // the wide lines use 3 where the other workloads use 1.
  HPEN Pen(COLORREF c, int width = 1) {
    auto key = std::make_pair(c, width);
    auto it = m_pens.find(key);
    if (it != m_pens.end()) return it->second;
    return m_pens[key] = CreatePen(PS_SOLID, width, c);
  }
  HBRUSH Brush(COLORREF c) {
    auto it = m_brushes.find(c);
    if (it != m_brushes.end()) return it->second;
    return m_brushes[c] = CreateSolidBrush(c);
  }
  ~GdiObjects() {
    for (auto& p : m_pens) DeleteObject(p.second);
    for (auto& b : m_brushes) DeleteObject(b.second);
  }

 private:
  std::map<std::pair<COLORREF, int>, HPEN> m_pens;
  std::map<COLORREF, HBRUSH> m_brushes;
};

// Lives until the program exits, so the handles kept in the static ShapeObjects stay usable from
// one benchmark to the next.
GdiObjects& Objects() {
  static GdiObjects objects;
  return objects;
}

// Each shape's pen and brush, looked up before the timing starts.
struct ShapeObjects {
  std::vector<HPEN> pens;
  std::vector<HBRUSH> brushes;
  // Fills both vectors in step with the shapes, so that index i means the same shape in all three.
  // It stores copies of the handles; GdiObjects keeps the ownership.
  explicit ShapeObjects(const std::vector<Shape>& shapes) {
    for (const Shape& s : shapes) {
      pens.push_back(Objects().Pen(s.pen));
      brushes.push_back(Objects().Brush(s.brush));
    }
  }
};

// Draws through a function pointer, which lets Rectangle and Ellipse share the loop because they
// take the same arguments. The objects must have been built from this same shapes vector, as they
// are matched by index. The selections stay inside the loop on purpose: they are the counterpart
// of the Source calls on the cairo side.
void GdiShapes(HDC dc, const std::vector<Shape>& shapes, const ShapeObjects& objects, BOOL (*draw)(HDC, int, int, int, int)) {
  for (size_t i = 0; i < shapes.size(); ++i) {
    const Shape& s = shapes[i];
    SelectObject(dc, objects.pens[i]);
    SelectObject(dc, objects.brushes[i]);
    draw(dc, s.box.left, s.box.top, s.box.right, s.box.bottom);
  }
}

void GdiRects(HDC dc) {
  static const ShapeObjects objects(RectWork());
  GdiShapes(dc, RectWork(), objects, Rectangle);
}
void GdiPolylines(HDC dc) {
  SelectObject(dc, Objects().Pen(RGB(200, 30, 30)));
  for (const auto& line : PolylineWork()) Polyline(dc, line.data(), static_cast<int>(line.size()));
}
// Sets no fill mode: GDI's default, ALTERNATE, is the even-odd rule that CairoPolygons asks for
// explicitly.
void GdiPolygons(HDC dc) {
  SelectObject(dc, Objects().Pen(RGB(20, 20, 20)));
  SelectObject(dc, Objects().Brush(RGB(30, 160, 90)));
  for (const auto& poly : PolygonWork()) Polygon(dc, poly.data(), static_cast<int>(poly.size()));
}
void GdiEllipses(HDC dc) {
  static const ShapeObjects objects(EllipseWork());
  GdiShapes(dc, EllipseWork(), objects, Ellipse);
}
void GdiWideLines(HDC dc) {
  SelectObject(dc, Objects().Pen(RGB(0, 90, 200), 3));
  for (const auto& line : WideWork()) Polyline(dc, line.data(), static_cast<int>(line.size()));
}

struct Font {
  HFONT font;
  explicit Font(int escapement = 0, bool underline = false) {
    LOGFONTA lf{};
    // A negative height asks GDI for the character height without the internal leading, so -14
    // corresponds to the 14-pixel scale that CairoText gives its font.
    lf.lfHeight = -14;
    // Both angles are in tenths of a degree, counterclockwise, so 900 is a quarter turn. They are
    // set alike so that the glyphs turn together with the baseline.
    lf.lfEscapement = lf.lfOrientation = escapement;
    lf.lfUnderline = underline;
    std::strcpy(lf.lfFaceName, "宋体");
    font = CreateFontIndirect(&lf);
  }
  ~Font() { DeleteObject(font); }
};

void GdiText(HDC dc) {
  static Font font;
  SelectObject(dc, font.font);
  // Leaves the background behind the letters alone, so only glyph pixels are painted, as
  // cairo_show_glyphs does.
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(0, 0, 0));
  int length = static_cast<int>(std::strlen(kLabel));
  for (int i = 0; i < kLabels; ++i) {
    POINT at = LabelAt(i);
    TextOut(dc, at.x, at.y, kLabel, length);
  }
}

// Upright labels turned a quarter (read from below) and underlined ones.
void GdiTurnedText(HDC dc) {
  static Font font(900);
  SelectObject(dc, font.font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(0, 0, 0));
  int length = static_cast<int>(std::strlen(kLabel));
  for (int i = 0; i < kLabels; ++i) {
    POINT at = LabelAt(i);
    // Swaps the coordinates of LabelAt, because this text runs upwards and needs its free room
    // above the point instead of to the right. Starting at 200 or lower down leaves 200 rows for
    // it. Label 100, at (260, 22), is drawn at x = 22 and y = 200 + 260 = 460. CairoTurnedLabels
    // repeats the formula, so the two must be changed together.
    TextOut(dc, at.y % (kWidth - 24), 200 + at.x % (kHeight - 200), kLabel, length);
  }
}
void GdiUnderlinedText(HDC dc) {
  static Font font(0, true);
  SelectObject(dc, font.font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(0, 0, 0));
  int length = static_cast<int>(std::strlen(kLabel));
  for (int i = 0; i < kLabels; ++i) {
    POINT at = LabelAt(i);
    TextOut(dc, at.x, at.y, kLabel, length);
  }
}

struct Tile {
  compat::PixelSurface pixels{64, 64, 0};
  HDC dc = compat::CreateSurfaceDC(&pixels, POINT{0, 0}, RECT{0, 0, 64, 64});
  Tile() {
    // Paints a gradient in the 0x00RRGGBB layout, red growing with x and green with y. The factor
    // 4 keeps both within one byte, as 63 * 4 = 252. The pixel at x = 10, y = 20 becomes 0x285080.
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) pixels.SetPixel(x, y, static_cast<std::uint32_t>(x * 4 << 16 | y * 4 << 8 | 0x80));
  }
  ~Tile() { DeleteDC(dc); }
};

void GdiBlits(HDC dc) {
  static Tile tile;
  // The size is given as 64 directly, matching both Tile and the boxes of BlitWork; the shapes'
  // colours play no part here.
  for (const Shape& s : BlitWork()) BitBlt(dc, s.box.left, s.box.top, 64, 64, tile.dc, 0, 0, SRCCOPY);
}

// A display's worth of mixed objects: boxes, lines, round symbols and labels.
void GdiMixed(HDC dc) {
  const auto& rects = RectWork();
  const auto& lines = PolylineWork();
  const auto& ellipses = EllipseWork();
  static Font font;
  static const ShapeObjects objects(RectWork());
  SelectObject(dc, font.font);
  SetBkMode(dc, TRANSPARENT);
  for (int i = 0; i < 500; ++i) {
    const Shape& r = rects[static_cast<size_t>(i)];
    SelectObject(dc, objects.pens[static_cast<size_t>(i)]);
    SelectObject(dc, objects.brushes[static_cast<size_t>(i)]);
    Rectangle(dc, r.box.left, r.box.top, r.box.right, r.box.bottom);
    const Shape& e = ellipses[static_cast<size_t>(i)];
    // Takes just the corner from the ellipse workload and fixes the size at 16 by 16, so the
    // result looks like a symbol and not a large shape.
    Ellipse(dc, e.box.left, e.box.top, e.box.left + 16, e.box.top + 16);
    const auto& line = lines[static_cast<size_t>(i)];
    Polyline(dc, line.data(), 10);
    POINT at = LabelAt(i);
    // The length counts bytes of GBK text: six for "110kV " and two for the one Chinese character
    // after it. The same text is in CairoText::shortGlyphs; cutting at 7 would split the
    // character.
    TextOut(dc, at.x, at.y, kLabel, 8);
  }
}

// ---- the cairo side ----

struct CairoCanvas {
  // The cairo surface below draws straight into these pixels without a copy, so this member has to
  // come first and outlive target and cr. It starts white, like the GDI canvas.
  compat::PixelSurface surface{kWidth, kHeight, 0xFFFFFF};
  cairo_surface_t* target = cairo_image_surface_create_for_data(
      reinterpret_cast<unsigned char*>(surface.AllRows()), CAIRO_FORMAT_RGB24, kWidth, kHeight, kWidth * 4);
  cairo_t* cr = cairo_create(target);
  // Covers lines and fills only. Glyphs take their antialiasing from the font options, which
  // CairoText sets separately.
  CairoCanvas() { cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE); }
  ~CairoCanvas() {
    cairo_destroy(cr);
    cairo_surface_destroy(target);
  }
};

// Scales the 0 to 255 channels to cairo's 0 to 1, so 200 becomes about 0.784.
void Source(cairo_t* cr, COLORREF c) {
  cairo_set_source_rgb(cr, GetRValue(c) / 255.0, GetGValue(c) / 255.0, GetBValue(c) / 255.0);
}

void CairoRects(cairo_t* cr) {
  cairo_set_line_width(cr, 1);
  for (const Shape& s : RectWork()) {
    const RECT& b = s.box;
    Source(cr, s.brush);
    cairo_rectangle(cr, b.left, b.top, b.right - b.left, b.bottom - b.top);
    cairo_fill(cr);
    Source(cr, s.pen);
    // Moves the outline in by half a pixel so that a one-pixel pen covers whole pixels. A box from
    // 10 to 20 is stroked from 10.5 to 19.5, which colours columns 10 and 19, the edges GDI draws
    // when right and bottom are exclusive. Without the shift the pen would straddle two columns.
    cairo_rectangle(cr, b.left + 0.5, b.top + 0.5, b.right - b.left - 1, b.bottom - b.top - 1);
    cairo_stroke(cr);
  }
}
// Adds the first count points as an open path through pixel centres and leaves stroking, filling
// or closing to the caller. The line needs at least one point, and count must not exceed its size.
void LinePath(cairo_t* cr, const std::vector<POINT>& line, size_t count) {
  cairo_move_to(cr, line[0].x + 0.5, line[0].y + 0.5);
  for (size_t i = 1; i < count; ++i) cairo_line_to(cr, line[i].x + 0.5, line[i].y + 0.5);
}
void CairoPolylines(cairo_t* cr) {
  cairo_set_line_width(cr, 1);
  Source(cr, RGB(200, 30, 30));
  for (const auto& line : PolylineWork()) {
    LinePath(cr, line, line.size());
    cairo_stroke(cr);
  }
}
void CairoPolygons(cairo_t* cr) {
  cairo_set_line_width(cr, 1);
  // Stays set for later iterations, which does no harm to other workloads because RunCairo gives
  // each run its own context.
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  for (const auto& poly : PolygonWork()) {
    LinePath(cr, poly, poly.size());
    // Adds the edge from the last point back to the first, which GDI's Polygon draws by itself.
    cairo_close_path(cr);
    Source(cr, RGB(30, 160, 90));
    // Keeps the path for the outline. A plain cairo_fill would clear it and leave the stroke with
    // nothing to draw.
    cairo_fill_preserve(cr);
    Source(cr, RGB(20, 20, 20));
    cairo_stroke(cr);
  }
}
void CairoEllipses(cairo_t* cr) {
  cairo_set_line_width(cr, 1);
  for (const Shape& s : EllipseWork()) {
    const RECT& b = s.box;
    cairo_save(cr);
    cairo_translate(cr, (b.left + b.right) / 2.0, (b.top + b.bottom) / 2.0);
    // Turns the unit circle into an ellipse through the centres of the border pixels. A box from
    // 100 to 121 has its centre at 110.5 and a radius of 10, so it reaches from 100.5 to 120.5.
    // The boxes are at least 8 wide and high, so the scale is never zero.
    cairo_scale(cr, (b.right - b.left - 1) / 2.0, (b.bottom - b.top - 1) / 2.0);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    // Points are transformed as they enter the path, and the path is not part of the saved state,
    // so the ellipse survives this call. Restoring before the stroke matters: under the scale the
    // pen would be stretched along with the shape.
    cairo_restore(cr);
    Source(cr, s.brush);
    cairo_fill_preserve(cr);
    Source(cr, s.pen);
    cairo_stroke(cr);
  }
}
void CairoWideLines(cairo_t* cr) {
  cairo_set_line_width(cr, 3);
  // GDI pens wider than one pixel made with CreatePen have round ends and joins, so cairo is set
  // to the same, which costs more than its default butt caps and mitred corners.
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  Source(cr, RGB(0, 90, 200));
  for (const auto& line : WideWork()) {
    LinePath(cr, line, line.size());
    cairo_stroke(cr);
  }
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
}

// The same face at the same size with one scaled font kept for the run, glyphs looked up once.
struct CairoText {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  cairo_font_face_t* fontFace = nullptr;
  cairo_scaled_font_t* font = nullptr;
  std::vector<cairo_glyph_t> glyphs, shortGlyphs;
  CairoText() {
    FT_Init_FreeType(&library);
    FT_New_Face(library, kCjkFont, 0, &face);
    // The cairo face refers to the FreeType face without owning it, so face and library have to
    // stay open as long as the font may be used.
    fontFace = cairo_ft_font_face_create_for_ft_face(face, 0);
    cairo_matrix_t size, identity;
    cairo_matrix_init_scale(&size, 14, 14);
    cairo_matrix_init_identity(&identity);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_NONE);
    // Rounds the advances to whole pixels, so that glyphs sit on the pixel grid.
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
    font = cairo_scaled_font_create(fontFace, &size, &identity, options);
    cairo_font_options_destroy(options);
    // Both lists are shaped here, before any label is drawn, so the conversion from UTF-8 is not
    // repeated per label. Passing u8 literals as const char* compiles only up to C++17.
    glyphs = Glyphs(u8"110kV 变电站 1#主变");
    shortGlyphs = Glyphs(u8"110kV 变");
  }
  std::vector<cairo_glyph_t> Glyphs(const char* utf8) const {
    cairo_glyph_t* list = nullptr;
    int n = 0;
    // The starting point (0, 14) puts the baseline 14 pixels below the point later passed to Show,
    // because GDI's default alignment takes the top of the text as its reference. A null list on
    // entry makes cairo allocate the array, which is freed below once it has been copied.
    cairo_scaled_font_text_to_glyphs(font, 0, 14, utf8, -1, &list, &n, nullptr, nullptr, nullptr);
    std::vector<cairo_glyph_t> out(list, list + n);
    cairo_glyph_free(list);
    return out;
  }
  // Moves the origin instead of the glyphs, so one shaped list serves a thousand places. The save
  // and restore pair keeps the translations from adding up.
  void Show(cairo_t* cr, const std::vector<cairo_glyph_t>& text, POINT at) const {
    cairo_save(cr);
    cairo_translate(cr, at.x, at.y);
    cairo_show_glyphs(cr, text.data(), static_cast<int>(text.size()));
    cairo_restore(cr);
  }
};

const CairoText& TextFace() {
  static CairoText* text = new CairoText();  // kept: cairo may hold the face at exit
  return *text;
}

void CairoLabels(cairo_t* cr) {
  const CairoText& text = TextFace();
  cairo_set_scaled_font(cr, text.font);
  cairo_set_source_rgb(cr, 0, 0, 0);
  for (int i = 0; i < kLabels; ++i) text.Show(cr, text.glyphs, LabelAt(i));
}

void CairoTurnedLabels(cairo_t* cr) {
  const CairoText& text = TextFace();
  cairo_set_scaled_font(cr, text.font);
  cairo_set_source_rgb(cr, 0, 0, 0);
  for (int i = 0; i < kLabels; ++i) {
    POINT at = LabelAt(i);
    cairo_save(cr);
    cairo_translate(cr, at.y % (kWidth - 24), 200 + at.x % (kHeight - 200));
    // The y axis points down and positive angles turn clockwise, so minus a quarter turn makes the
    // text run upwards, like GDI's escapement of 900.
    cairo_rotate(cr, -M_PI / 2);
    cairo_show_glyphs(cr, text.glyphs.data(), static_cast<int>(text.glyphs.size()));
    cairo_restore(cr);
  }
}
void CairoUnderlinedLabels(cairo_t* cr) {
  const CairoText& text = TextFace();
  cairo_set_scaled_font(cr, text.font);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_text_extents_t e;
  // Measured once before the loop, since the labels share one glyph list and so one width.
  cairo_scaled_font_glyph_extents(text.font, text.glyphs.data(), static_cast<int>(text.glyphs.size()), &e);
  for (int i = 0; i < kLabels; ++i) {
    POINT at = LabelAt(i);
    text.Show(cr, text.glyphs, at);
    cairo_rectangle(cr, at.x, at.y + 2, e.x_advance, 1);
    cairo_fill(cr);
  }
}

void CairoBlits(cairo_t* cr) {
  static Tile tile;
  // Wraps the tile's pixels without copying them, with 64 * 4 = 256 bytes to a row. It depends on
  // tile staying alive, which is why both are static.
  static cairo_surface_t* source = cairo_image_surface_create_for_data(
      reinterpret_cast<unsigned char*>(tile.pixels.AllRows()), CAIRO_FORMAT_RGB24, 64, 64, 64 * 4);
  // Replaces the destination pixels outright, the counterpart of SRCCOPY; the default operator is
  // set again after the loop.
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  for (const Shape& s : BlitWork()) {
    // The offset places the tile's own corner at the box corner. With the source left at the
    // origin, the rectangle would mostly sample outside the 64 by 64 tile.
    cairo_set_source_surface(cr, source, s.box.left, s.box.top);
    cairo_rectangle(cr, s.box.left, s.box.top, 64, 64);
    cairo_fill(cr);
  }
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
}

void CairoMixed(cairo_t* cr) {
  const auto& rects = RectWork();
  const auto& lines = PolylineWork();
  const auto& ellipses = EllipseWork();
  const CairoText& text = TextFace();
  cairo_set_line_width(cr, 1);
  cairo_set_scaled_font(cr, text.font);
  for (int i = 0; i < 500; ++i) {
    const Shape& r = rects[static_cast<size_t>(i)];
    const RECT& b = r.box;
    Source(cr, r.brush);
    cairo_rectangle(cr, b.left, b.top, b.right - b.left, b.bottom - b.top);
    cairo_fill(cr);
    Source(cr, r.pen);
    cairo_rectangle(cr, b.left + 0.5, b.top + 0.5, b.right - b.left - 1, b.bottom - b.top - 1);
    cairo_stroke(cr);
    const RECT& e = ellipses[static_cast<size_t>(i)].box;
    cairo_save(cr);
    // A 16-pixel box has its centre 8 in from the corner, and a radius of 7.5 takes the outline
    // through the centres of its first and last pixels.
    cairo_translate(cr, e.left + 8, e.top + 8);
    cairo_scale(cr, 7.5, 7.5);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
    Source(cr, r.brush);
    cairo_fill_preserve(cr);
    Source(cr, r.pen);
    cairo_stroke(cr);
    // No new source is set because the line uses the rectangle's pen colour, still current from
    // the ellipse's outline.
    LinePath(cr, lines[static_cast<size_t>(i)], 10);
    cairo_stroke(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    text.Show(cr, text.shortGlyphs, LabelAt(i));
  }
}

// ---- registration: each workload as a gdi/cairo pair ----

using GdiDraw = void (*)(HDC);
using CairoDraw = void (*)(cairo_t*);

// Times one GDI workload in the given drawing mode. The canvas is created outside the timed loop
// and is not cleared between iterations, so later ones draw over what is already there; RunCairo
// does the same.
void RunGdi(benchmark::State& state, GdiDraw draw, int rop) {
  Canvas canvas;
  SetROP2(canvas.dc, rop);
  for (auto _ : state) draw(canvas.dc);
  // Puts stock objects back before the canvas deletes its DC, so the cached pens, brushes and
  // fonts, which live on, are not left selected in it.
  SelectObject(canvas.dc, GetStockObject(BLACK_PEN));
  SelectObject(canvas.dc, GetStockObject(WHITE_BRUSH));
  SelectObject(canvas.dc, GetStockObject(SYSTEM_FONT));
}

void RunCairo(benchmark::State& state, CairoDraw draw) {
  CairoCanvas canvas;
  for (auto _ : state) draw(canvas.cr);
}

struct Workload {
  // The first part of the benchmark names: main adds "/gdi", "/cairo" or "/gdi_xor", and
  // RatioReporter builds the same strings to find the times. It must be unique, or one workload
  // would overwrite another's figures.
  const char* name;
  GdiDraw gdi;
  CairoDraw cairo;
  bool inverting;  // also timed in XOR mode against copy mode
};

// Drives both the registration in main and the rows of the final table, so a new workload needs
// just one more entry here.
const Workload kWorkloads[] = {
    {"rectangles", GdiRects, CairoRects, true},   {"polylines50", GdiPolylines, CairoPolylines, true},
    {"polygons", GdiPolygons, CairoPolygons, true}, {"ellipses", GdiEllipses, CairoEllipses, true},
    {"widelines3", GdiWideLines, CairoWideLines, true}, {"text14", GdiText, CairoLabels, false},
    {"text14turned", GdiTurnedText, CairoTurnedLabels, false},
    {"text14under", GdiUnderlinedText, CairoUnderlinedLabels, false},
    {"bitblt64", GdiBlits, CairoBlits, false},    {"mixed", GdiMixed, CairoMixed, false},
};

// Collects each run's CPU time per iteration (the median when repeated) and prints the ratios at the
// end. CPU time rather than wall time: on a shared machine the wall clock also counts the waits for
// a core, which swing far more than the drawing does.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // Passes the runs to the console first, so the usual output stays, then files the times by name.
  // With repetitions the single runs are skipped and the median aggregate is taken; without them
  // the one run counts.
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      // The name without an aggregate suffix such as "_median", which is what Finalize looks up.
      // Options like a fixed iteration count would add their own part to it, and the lookups would
      // then have to include that part.
      std::string name = run.run_name.str();
      if (run.run_type == Run::RT_Aggregate) {
        if (run.aggregate_name == "median") m_times[name] = run.GetAdjustedCPUTime();
      } else if (run.repetitions <= 1) {
        m_times[name] = run.GetAdjustedCPUTime();
      }
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\n%-14s %12s %12s\n", "workload", "gdi/cairo", "xor/copy");
    for (const Workload& w : kWorkloads) {
      // A time that is missing, because a filter left the benchmark out or the workload has no XOR
      // run, comes back as 0 and shows as a dash. With 12 ms for GDI, 8 ms for cairo and 18 ms for
      // XOR the row reads 1.50 and 1.50.
      double gdi = Time(std::string(w.name) + "/gdi"), cairo = Time(std::string(w.name) + "/cairo");
      double xorTime = Time(std::string(w.name) + "/gdi_xor");
      std::printf("%-14s", w.name);
      if (gdi > 0 && cairo > 0) std::printf(" %12.2f", gdi / cairo); else std::printf(" %12s", "-");
      if (gdi > 0 && xorTime > 0) std::printf(" %12.2f", xorTime / gdi); else std::printf(" %12s", "-");
      std::printf("\n");
    }
  }

 private:
  double Time(const std::string& name) const {
    auto it = m_times.find(name);
    return it == m_times.end() ? 0 : it->second;
  }
  std::map<std::string, double> m_times;
};

}  // namespace

int main(int argc, char** argv) {
  for (const Workload& w : kWorkloads) {
    // Copied into locals so that the lambdas hold the function pointers by value; they run later,
    // from RunSpecifiedBenchmarks, when this loop is over.
    GdiDraw gdi = w.gdi;
    CairoDraw cairo = w.cairo;
    benchmark::RegisterBenchmark((std::string(w.name) + "/gdi").c_str(),
                                 [gdi](benchmark::State& s) { RunGdi(s, gdi, R2_COPYPEN); })
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((std::string(w.name) + "/cairo").c_str(),
                                 [cairo](benchmark::State& s) { RunCairo(s, cairo); })
        ->Unit(benchmark::kMillisecond);
    if (w.inverting)
      benchmark::RegisterBenchmark((std::string(w.name) + "/gdi_xor").c_str(),
                                   [gdi](benchmark::State& s) { RunGdi(s, gdi, R2_XORPEN); })
          ->Unit(benchmark::kMillisecond);
  }
  benchmark::Initialize(&argc, argv);
  // Stops before anything is timed when an option is misspelt, so a run without the intended
  // settings isn't mistaken for a proper one.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
