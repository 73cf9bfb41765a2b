// Drawing with coordinates far outside the surface (a damaged or hostile display): every call
// finishes with work in proportion to the surface, draws the visible part where it belongs and
// nothing elsewhere. The work is read from the rasterisers' own counter, not from a clock.
#include "gdi_test_support.h"

#include <climits>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kHuge = 1000000000;

// More than enough for any one call on a 64x48 surface; billions when a call walks the off-surface part.
constexpr unsigned long long kWorkBound = 20000;

int Neg(int v) { return v == INT_MIN ? INT_MAX : -v; }

class ExtremeCoordinatesTest : public SurfaceTest {
 protected:
  // Runs draw and checks that it stayed within the work bound.
  void Bounded(const std::string& what, const std::function<void()>& draw) {
    surface.Fill(kBackground);
    unsigned long long before = compat::RasterWorkCount();
    draw();
    unsigned long long work = compat::RasterWorkCount() - before;
    EXPECT_LE(work, kWorkBound) << what << ": " << work << " rows, spans or steps";
  }

  int Count(std::uint32_t colour) const {
    int n = 0;
    for (int y = 0; y < surface.Height(); ++y)
      for (int x = 0; x < surface.Width(); ++x) n += Px(x, y) == colour;
    return n;
  }
};

TEST_F(ExtremeCoordinatesTest, EveryPrimitiveFinishesWithBoundedWork) {
  ScopedObject brush(dc, CreateSolidBrush(RGB(255, 0, 0)));
  const int ends[] = {kHuge, -kHuge, INT_MAX, INT_MIN};
  LOGBRUSH lb{BS_SOLID, RGB(0, 0, 255), 0};
  DWORD user[] = {3, 2};
  const std::vector<std::pair<std::string, HPEN>> pens = {
      {"thin", CreatePen(PS_SOLID, 1, RGB(0, 0, 255))},
      {"dashed", CreatePen(PS_DASH, 1, RGB(0, 0, 255))},
      {"wide", CreatePen(PS_SOLID, 5, RGB(0, 0, 255))},
      {"wide dashed", ExtCreatePen(PS_GEOMETRIC | PS_DASH | PS_ENDCAP_SQUARE | PS_JOIN_MITER, 4, &lb, 0, nullptr)},
      {"user style", ExtCreatePen(PS_COSMETIC | PS_USERSTYLE, 1, &lb, 2, user)},
  };
  for (const auto& [penName, pen] : pens) {
    ASSERT_NE(pen, nullptr) << penName;
    HGDIOBJ old = SelectObject(dc, pen);
    for (int a : ends)
      for (int b : ends) {
        const std::string at = penName + " " + std::to_string(a) + "," + std::to_string(b);
        POINT poly[] = {{a, b}, {10, 10}, {b, a}, {Neg(a) / 2, 30}, {20, b}};
        INT counts[] = {3, 2};
        Bounded("line " + at, [&] {
          MoveToEx(dc, a, b, nullptr);
          LineTo(dc, b, a);
          LineTo(dc, 5, 5);
        });
        Bounded("polyline " + at, [&] { Polyline(dc, poly, 5); });
        Bounded("polygon " + at, [&] { Polygon(dc, poly, 5); });
        Bounded("polypolygon " + at, [&] { PolyPolygon(dc, poly, counts, 2); });
        Bounded("rectangle " + at, [&] { Rectangle(dc, a, b, Neg(a), 20); });
        // Curves are many short segments; two pens cover their stroking paths.
        if (penName != "dashed" && penName != "wide dashed") continue;
        Bounded("ellipse " + at, [&] { Ellipse(dc, a, b, b, a); });
        Bounded("round rect " + at, [&] { RoundRect(dc, a, b, 30, 30, a, b); });
        Bounded("arc " + at, [&] { Arc(dc, a, b, b, a, 0, 0, 40, 40); });
        Bounded("pie " + at, [&] { Pie(dc, a, b, b, a, a, 0, 0, b); });
        Bounded("chord " + at, [&] { Chord(dc, a, b, 10, 10, a, 0, 0, b); });
        Bounded("bezier " + at, [&] {
          POINT bz[] = {{a, b}, {b, a}, {a, a}, {10, 20}};
          PolyBezier(dc, bz, 4);
        });
        Bounded("path " + at, [&] {
          BeginPath(dc);
          Polygon(dc, poly, 5);
          EndPath(dc);
          StrokeAndFillPath(dc);
        });
      }
    SelectObject(dc, old);
    DeleteObject(pen);
  }
}

TEST_F(ExtremeCoordinatesTest, RegionsBlitsGradientsAndTextFinishWithBoundedWork) {
  HBRUSH brush = CreateSolidBrush(RGB(255, 0, 0));
  const int ends[] = {kHuge, -kHuge, INT_MAX, INT_MIN};
  HDC memory = CreateCompatibleDC(dc);
  HBITMAP bitmap = CreateCompatibleBitmap(dc, 16, 16);
  HGDIOBJ oldBitmap = SelectObject(memory, bitmap);
  for (int a : ends)
    for (int b : ends) {
      const std::string at = std::to_string(a) + "," + std::to_string(b);
      POINT poly[] = {{a, b}, {10, 10}, {b, a}};
      Bounded("polygon region " + at, [&] {
        HRGN r = CreatePolygonRgn(poly, 3, WINDING);
        ASSERT_NE(r, nullptr);
        FillRgn(dc, r, brush);
        PaintRgn(dc, r);
        InvertRgn(dc, r);
        FrameRgn(dc, r, brush, 2, 2);
        PtInRegion(r, 10, 10);
        RECT probe{0, 0, 20, 20};
        RectInRegion(r, &probe);
        OffsetRgn(r, a, b);
        SelectClipRgn(dc, r);
        Rectangle(dc, 0, 0, 60, 40);
        SelectClipRgn(dc, nullptr);
        DeleteObject(r);
      });
      Bounded("elliptic regions " + at, [&] {
        HRGN e = CreateEllipticRgn(a, b, b, a);
        HRGN rr = CreateRoundRectRgn(a, b, 40, 40, a, b);
        HRGN rect = CreateRectRgn(a, b, b, a);
        FillRgn(dc, e, brush);
        FillRgn(dc, rr, brush);
        FillRgn(dc, rect, brush);
        OffsetRgn(rect, a, b);
        DeleteObject(e);
        DeleteObject(rr);
        DeleteObject(rect);
      });
      Bounded("blits " + at, [&] {
        BitBlt(dc, a, b, b, a, memory, 0, 0, SRCCOPY);
        StretchBlt(dc, a, b, b, a, memory, 0, 0, 16, 16, SRCCOPY);
        StretchBlt(dc, 0, 0, 30, 30, dc, a, b, b, a, SRCCOPY);
        PatBlt(dc, a, b, b, a, PATCOPY);
        RECT r{a, b, b, a};
        FillRect(dc, &r, brush);
        FrameRect(dc, &r, brush);
        InvertRect(dc, &r);
        DrawFocusRect(dc, &r);
      });
      Bounded("gradients " + at, [&] {
        TRIVERTEX v[] = {{a, b, 0xFF00, 0, 0, 0}, {b, a, 0, 0, 0xFF00, 0}, {10, 40, 0, 0xFF00, 0, 0}};
        GRADIENT_RECT rect{0, 1};
        GRADIENT_TRIANGLE tri{0, 1, 2};
        GradientFill(dc, v, 3, &rect, 1, GRADIENT_FILL_RECT_H);
        GradientFill(dc, v, 3, &rect, 1, GRADIENT_FILL_RECT_V);
        GradientFill(dc, v, 3, &tri, 1, GRADIENT_FILL_TRIANGLE);
      });
      Bounded("text " + at, [&] {
        SetBkMode(dc, OPAQUE);
        TextOut(dc, a, b, "far", 3);
        RECT r{a, b, b, a};
        ExtTextOut(dc, a, 10, ETO_OPAQUE | ETO_CLIPPED, &r, "far", 3, nullptr);
      });
    }
  SelectObject(memory, oldBitmap);
  DeleteObject(bitmap);
  DeleteDC(memory);
  DeleteObject(brush);
}

TEST_F(ExtremeCoordinatesTest, PartlyVisibleShapesDrawTheirVisiblePartExactly) {
  ScopedObject brush(dc, CreateSolidBrush(RGB(255, 0, 0)));
  const int W = surface.Width(), H = surface.Height();
  // Lines whose ends are far off but whose visible part is known: a horizontal, a vertical and the diagonal.
  struct LineCase {
    POINT from, to;
    std::function<bool(int, int)> on;
  } lines[] = {
      {{-kHuge, 20}, {kHuge, 20}, [](int, int y) { return y == 20; }},
      {{INT_MIN, 20}, {INT_MAX, 20}, [](int, int y) { return y == 20; }},
      {{30, INT_MAX}, {30, INT_MIN}, [](int x, int) { return x == 30; }},
      {{INT_MIN, INT_MIN}, {INT_MAX, INT_MAX}, [](int x, int y) { return x == y; }},
      {{-kHuge, -kHuge}, {kHuge, kHuge}, [](int x, int y) { return x == y; }},
  };
  for (const char* style : {"thin", "dashed"}) {
    bool dashed = std::string(style) == "dashed";
    ScopedObject pen(dc, CreatePen(dashed ? PS_DASH : PS_SOLID, 1, RGB(0, 0, 255)));
    SetBkMode(dc, TRANSPARENT);
    for (const LineCase& c : lines) {
      surface.Fill(kBackground);
      MoveToEx(dc, c.from.x, c.from.y, nullptr);
      LineTo(dc, c.to.x, c.to.y);
      int drawn = 0;
      for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
          bool ink = Px(x, y) == kBlue;
          drawn += ink;
          if (!c.on(x, y)) {
            ASSERT_FALSE(ink) << style << " pixel off the line at " << x << "," << y;
          } else if (!dashed) {
            ASSERT_TRUE(ink) << "visible pixel missing at " << x << "," << y;
          }
        }
      EXPECT_GT(drawn, 0) << style;
    }
  }
  // Filled shapes that cover the whole surface, or a known half of it.
  SelectObject(dc, GetStockObject(NULL_PEN));
  surface.Fill(kBackground);
  Rectangle(dc, INT_MIN, INT_MIN, INT_MAX, INT_MAX);
  EXPECT_EQ(Count(kRed), W * H);
  surface.Fill(kBackground);
  Ellipse(dc, -kHuge, -kHuge, kHuge, kHuge);
  EXPECT_EQ(Count(kRed), W * H);
  surface.Fill(kBackground);
  POINT half[] = {{INT_MIN, INT_MIN}, {INT_MAX, INT_MIN}, {INT_MAX, 24}, {INT_MIN, 24}};
  Polygon(dc, half, 4);
  EXPECT_EQ(Count(kRed), W * 24);
  for (int x = 0; x < W; ++x) {
    EXPECT_EQ(Px(x, 23), kRed);
    EXPECT_EQ(Px(x, 24), kBackground);
  }
  // A huge region filled, and used as the clip: the same half.
  surface.Fill(kBackground);
  HRGN r = CreatePolygonRgn(half, 4, ALTERNATE);
  HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
  FillRgn(dc, r, blue);
  EXPECT_EQ(Count(kBlue), W * 24);
  EXPECT_TRUE(PtInRegion(r, 5, 5));
  EXPECT_FALSE(PtInRegion(r, 5, 30));
  surface.Fill(kBackground);
  SelectClipRgn(dc, r);
  Rectangle(dc, 0, 0, W + 1, H + 1);
  SelectClipRgn(dc, nullptr);
  EXPECT_EQ(Count(kRed), W * 24);
  DeleteObject(r);
  DeleteObject(blue);
  // A wide pen on a far-reaching horizontal line: its band of rows, right across.
  surface.Fill(kBackground);
  ScopedObject wide(dc, CreatePen(PS_SOLID, 5, RGB(0, 0, 255)));
  MoveToEx(dc, -kHuge, 20, nullptr);
  LineTo(dc, kHuge, 20);
  for (int x = 0; x < W; ++x)
    for (int y = 0; y < H; ++y) ASSERT_EQ(Px(x, y) == kBlue, y >= 18 && y <= 22) << x << "," << y;
}

TEST_F(ExtremeCoordinatesTest, ClippedDashedLineKeepsThePatternOfTheWholeLine) {
  // The same dashed line drawn from a near start and from a far start one dash period back gives
  // the same pixels on the surface: the pattern's phase survives the skipped part.
  ScopedObject pen(dc, CreatePen(PS_DASH, 1, RGB(0, 0, 255)));
  SetBkMode(dc, TRANSPARENT);
  MoveToEx(dc, -24, 10, nullptr);
  LineTo(dc, 60, 10);
  std::string near = Picture(64, 12);
  const int period = 24;  // dash 18 + gap 6
  surface.Fill(kBackground);
  MoveToEx(dc, -24 - period * 5000000, 10, nullptr);
  LineTo(dc, 60, 10);
  EXPECT_EQ(Picture(64, 12), near);
}

}  // namespace
