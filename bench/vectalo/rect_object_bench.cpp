// 10,000 filled, outlined rectangle objects drawn on a 1920x1080 surface at one pixel per world unit,
// against the same rectangles drawn straight through the GDI layer (pens and brushes made once, as
// the drawing bench makes them) and through cairo. Times are the thread's CPU time: on a shared
// machine the wall clock also counts the waits for a core. Reports "object_over_gdi" (the objects'
// time over the GDI calls') and "gdi_over_cairo"; the objects and the GDI calls must leave the same
// pixels, or the run fails.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <algorithm>
#include <ctime>
#include <map>
#include <memory>
#include <random>
#include <vector>

#include "afxgdi.h"
#include "compat/wnd/window_api.h"
#include "compat/wnd/window_class.h"
#include "graph/Global.h"
#include "graph/RectObj.h"
#include "graph/TransDriver.h"

namespace {

// A scene makes random rectangles once and keeps them in two forms: objects in world coordinates,
// and device boxes with ready pens and brushes. The benchmark first draws the objects and the GDI
// calls on separate fresh surfaces and stops if the pixels differ. Only then does it time the
// objects, the GDI calls and cairo in turn within each iteration, each on a surface of its own.
constexpr int kWidth = 1920, kHeight = 1080;
constexpr int kRects = 10000;

double ThreadSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Corners are inclusive: a box from 10 to 30 covers 21 pixels, which is why the drawing code below
// adds one.
struct Box {
  CRect device;  // inclusive corners, as the object's outline runs through them
  COLORREF pen, brush;
};

// The objects, their device boxes through the view's mapping, and a surface DC for each side.
class RectScene {
 public:
  RectScene() {
    m_window = CreateWindow(AfxRegisterWndClass(0), "bench", WS_POPUP, 0, 0, kWidth, kHeight, nullptr, nullptr,
                            nullptr, nullptr);
    m_driver.AttachWnd(m_window);
    m_driver.SetPage(nullptr);
    m_driver.SetPara(CFPoint(kWidth / 2.0, kHeight / 2.0), 1.0);
    CGlobal::m_IsPaintFlag = 0;
    std::mt19937 random(7);
    for (int i = 0; i < kRects; ++i) {
      // x is at most 1799 and the width at most 109, so the right edge stays within 1908 of 1920;
      // likewise the bottom stays within 1068 of 1080. No rectangle is clipped by the surface.
      const double x = random() % (kWidth - 120), y = random() % (kHeight - 120);
      const double w = 10 + random() % 100, h = 10 + random() % 100;
      const COLORREF pen = RGB(random() % 256, random() % 256, random() % 256);
      const COLORREF brush = RGB(random() % 256, random() % 256, random() % 256);
      auto object = std::make_unique<CRectObj>(FRECT{x, y, x + w, y + h});
      object->SetObjectStatus(OBJECT_STATUS_NORMAL);
      object->GetLineStyle().m_color = pen;
      object->GetLineStyle().m_width = 1;
      object->GetBrushStyle().m_color = brush;
      object->GetBrushStyle().m_hollowFlag = 0;
      CFRect world(x, y, x + w, y + h);
      CRect device;
      // Uses the same driver that the objects draw through, so the GDI boxes get the same rounding
      // as the objects.
      m_driver.MapToClient(&world, &device);
      device.NormalizeRect();
      m_boxes.push_back(Box{device, pen, brush});
      m_pens.push_back(Pen(pen));
      m_brushes.push_back(Brush(brush));
      m_objects.push_back(std::move(object));
    }
  }
  ~RectScene() {
    // The two maps own the GDI handles, one per colour. The vectors may hold the same handle
    // several times, so deleting through them could free it twice.
    for (auto& p : m_penByColour) DeleteObject(p.second);
    for (auto& b : m_brushByColour) DeleteObject(b.second);
    DestroyWindow(m_window);
  }

  void DrawObjects(CDC& dc) {
    for (auto& object : m_objects) object->Draw(&dc, &m_driver);
  }
  void DrawWithGdi(HDC dc) {
    for (size_t i = 0; i < m_boxes.size(); ++i) {
      const CRect& b = m_boxes[i].device;
      SelectObject(dc, m_pens[i]);
      SelectObject(dc, m_brushes[i]);
      // Rectangle leaves out the right and bottom edges it is given, so one is added to reach the
      // inclusive corner.
      Rectangle(dc, b.left, b.top, b.right + 1, b.bottom + 1);
    }
    // Puts stock objects back so that none of the scene's pens or brushes is still selected when
    // the scene deletes them.
    SelectObject(dc, GetStockObject(BLACK_PEN));
    SelectObject(dc, GetStockObject(WHITE_BRUSH));
  }
  void DrawWithCairo(cairo_t* cr) const {
    cairo_set_line_width(cr, 1);
    for (const Box& box : m_boxes) {
      const CRect& b = box.device;
      Colour(cr, box.brush);
      // The fill covers whole pixels: for left 10 and right 30 the width is 20 + 1 = 21.
      cairo_rectangle(cr, b.left, b.top, b.Width() + 1, b.Height() + 1);
      cairo_fill(cr);
      Colour(cr, box.pen);
      // A one-unit line is centred on its path, so the half-pixel shift puts it on whole pixels:
      // the path from 10.5 to 30.5 covers columns 10 and 30.
      cairo_rectangle(cr, b.left + 0.5, b.top + 0.5, b.Width(), b.Height());
      cairo_stroke(cr);
    }
  }

 private:
  static void Colour(cairo_t* cr, COLORREF c) {
    cairo_set_source_rgb(cr, GetRValue(c) / 255.0, GetGValue(c) / 255.0, GetBValue(c) / 255.0);
  }
  HPEN Pen(COLORREF c) {
    auto it = m_penByColour.find(c);
    // The assignment belongs to the last branch only: a known colour returns its handle, a new one
    // creates the pen, stores it and returns it.
    return it != m_penByColour.end() ? it->second : m_penByColour[c] = CreatePen(PS_SOLID, 1, c);
  }
  HBRUSH Brush(COLORREF c) {
    auto it = m_brushByColour.find(c);
    return it != m_brushByColour.end() ? it->second : m_brushByColour[c] = CreateSolidBrush(c);
  }

  HWND m_window = nullptr;
  CTransDriver m_driver;
  std::vector<std::unique_ptr<CRectObj>> m_objects;
  std::vector<Box> m_boxes;
  std::vector<HPEN> m_pens;
  std::vector<HBRUSH> m_brushes;
  std::map<COLORREF, HPEN> m_penByColour;
  std::map<COLORREF, HBRUSH> m_brushByColour;
};

struct SurfaceDc {
  // Declared before the DC, so the surface exists when the DC is made on it and is destroyed after
  // it.
  compat::PixelSurface surface{kWidth, kHeight, 0xFFFFFF};
  CDC dc;
  SurfaceDc() { dc.Attach(compat::CreateSurfaceDC(&surface, POINT{0, 0}, RECT{0, 0, kWidth, kHeight})); }
  ~SurfaceDc() { DeleteDC(dc.Detach()); }
};

bool SamePixels(const compat::PixelSurface& a, const compat::PixelSurface& b) {
  for (int y = 0; y < kHeight; ++y)
    if (!std::equal(a.ReadRow(y), a.ReadRow(y) + kWidth, b.ReadRow(y))) return false;
  return true;
}

void RectObjectsAgainstGdi(benchmark::State& state) {
  RectScene scene;
  {
    // These surfaces are used for the comparison only; the timed loops start on new ones.
    SurfaceDc objects, gdi;
    scene.DrawObjects(objects.dc);
    scene.DrawWithGdi(gdi.dc.m_hDC);
    if (!SamePixels(objects.surface, gdi.surface)) {
      state.SkipWithError("the objects and the GDI calls drew different pixels");
      return;
    }
  }
  SurfaceDc objects, gdi;
  compat::PixelSurface cairoPixels(kWidth, kHeight, 0xFFFFFF);
  // cairo draws directly into this surface's rows, four bytes per pixel, so a row is 1920 * 4 =
  // 7680 bytes. The surface must outlive the cairo target.
  cairo_surface_t* target = cairo_image_surface_create_for_data(
      reinterpret_cast<unsigned char*>(cairoPixels.AllRows()), CAIRO_FORMAT_RGB24, kWidth, kHeight, kWidth * 4);
  cairo_t* cr = cairo_create(target);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  double objectTime = 0, gdiTime = 0, cairoTime = 0;
  for (auto _ : state) {
    double start = ThreadSeconds();
    scene.DrawObjects(objects.dc);
    const double once = ThreadSeconds() - start;
    objectTime += once;
    start = ThreadSeconds();
    scene.DrawWithGdi(gdi.dc.m_hDC);
    gdiTime += ThreadSeconds() - start;
    start = ThreadSeconds();
    scene.DrawWithCairo(cr);
    // Finishes any drawing cairo still has pending, so that it is counted in cairo's time.
    cairo_surface_flush(target);
    cairoTime += ThreadSeconds() - start;
    state.SetIterationTime(once);
  }
  state.counters["object_over_gdi"] = gdiTime > 0 ? objectTime / gdiTime : 0;
  state.counters["gdi_over_cairo"] = cairoTime > 0 ? gdiTime / cairoTime : 0;
  cairo_destroy(cr);
  cairo_surface_destroy(target);
}

BENCHMARK(RectObjectsAgainstGdi)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
