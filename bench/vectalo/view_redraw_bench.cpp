// A full redraw of a 10,000-object display in a 1920x1080 view against the same primitives
// (rectangles, ellipses, polylines and texts, same colours and widths, antialiasing off) drawn
// straight through cairo on a 1920x1080 image surface in the same run, each timed by the thread's
// CPU time. Reports "redraw_ratio" (view redraw time / cairo time) and "pan_ratio" (one pan step /
// one full redraw).
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cmath>
#include <ctime>
#include <random>
#include <type_traits>
#include <vector>

#include "compat/wnd/window_api.h"
#include "graph/Ellipse.h"
#include "graph/FeatureLayer.h"
#include "graph/GraphGUI.h"
#include "graph/PolyLine.h"
#include "graph/RectObj.h"
#include "graph/TextObj.h"
#include "graph/VGGraph.h"

namespace {

constexpr int kObjects = 10000;
constexpr int kWidth = 1920, kHeight = 1080;

struct Prim {
  int kind;  // 0 rectangle, 1 ellipse, 2 polyline, 3 text
  FPOINT points[3];
  FRECT rect;
  COLORREF line, fill;
};

template <class T>
T* Styled(T* obj, COLORREF line, COLORREF fill) {
  obj->SetObjectStatus(OBJECT_STATUS_NORMAL);
  obj->SetDispMode(1);
  obj->GetLineStyle().m_color = line;
  // A text keeps the box of a new text object, without a frame: cairo draws its glyphs only.
  if constexpr (!std::is_same_v<T, CTextObj>) obj->GetLineStyle().m_width = 1;
  if constexpr (!std::is_base_of_v<CBaseLine, T> && !std::is_same_v<T, CTextObj>) {
    obj->GetBrushStyle().m_color = fill;
    obj->GetBrushStyle().m_hollowFlag = 0;
  } else {
    (void)fill;
  }
  return obj;
}

void BuildDisplay(CVGGraph& graph, std::vector<Prim>& prims) {
  graph.NewPic(99, nullptr);
  graph.AddLayer("work", LAYER_TYPE_FEATURE, 0, 0);
  graph.SetWorkLayer("work");
  std::mt19937 random(4242);
  for (int i = 0; i < kObjects; ++i) {
    const double x = random() % 10000, y = random() % 10000;
    const COLORREF line = RGB(random() % 256, random() % 256, random() % 256);
    const COLORREF fill = RGB(random() % 256, random() % 256, random() % 256);
    Prim prim{i % 4, {{x, y}, {x + 10, y + 30}, {x + 40, y}}, FRECT{x, y, x + 20, y + 10}, line, fill};
    CBaseObj* obj;
    switch (prim.kind) {
      case 0: obj = Styled(new CRectObj(prim.rect), line, fill); break;
      case 1:
        prim.rect = FRECT{x, y, x + 15, y + 15};
        obj = Styled(new CEllipse(CFRect(prim.rect)), line, fill);
        break;
      case 2: {
        auto* polyline = Styled(new CPolyLine(), line, fill);
        polyline->SetLineData(prim.points, 3);
        obj = polyline;
        break;
      }
      default: {
        prim.rect = FRECT{x, y, x + 60, y + 20};
        auto* text = Styled(new CTextObj(CFRect(prim.rect)), line, fill);
        text->SetText("开关");
        obj = text;
        break;
      }
    }
    if (graph.AddAObject(obj))
      prims.push_back(prim);
    else
      obj->Delete();
  }
}

void Colour(cairo_t* cr, COLORREF c) {
  cairo_set_source_rgb(cr, GetRValue(c) / 255.0, GetGValue(c) / 255.0, GetBValue(c) / 255.0);
}

// The same primitives at the view's client positions.
void DrawWithCairo(cairo_t* cr, CGraphGUI& view, const std::vector<Prim>& prims) {
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_set_line_width(cr, 1);
  for (const Prim& p : prims) {
    CFRect world(p.rect);
    CRect r;
    view.MapToClient(&world, &r);
    switch (p.kind) {
      case 0:
        cairo_rectangle(cr, r.left + 0.5, r.top + 0.5, r.Width(), r.Height());
        Colour(cr, p.fill);
        cairo_fill_preserve(cr);
        Colour(cr, p.line);
        cairo_stroke(cr);
        break;
      case 1:
        cairo_save(cr);
        cairo_translate(cr, (r.left + r.right) / 2.0, (r.top + r.bottom) / 2.0);
        cairo_scale(cr, std::max(1, r.Width()) / 2.0, std::max(1, r.Height()) / 2.0);
        cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
        cairo_restore(cr);
        Colour(cr, p.fill);
        cairo_fill_preserve(cr);
        Colour(cr, p.line);
        cairo_stroke(cr);
        break;
      case 2: {
        CFPoint points[3] = {CFPoint(p.points[0].x, p.points[0].y), CFPoint(p.points[1].x, p.points[1].y),
                             CFPoint(p.points[2].x, p.points[2].y)};
        CPoint client[3];
        view.MapToClient(points, client, 3);
        cairo_move_to(cr, client[0].x + 0.5, client[0].y + 0.5);
        for (int i = 1; i < 3; ++i) cairo_line_to(cr, client[i].x + 0.5, client[i].y + 0.5);
        Colour(cr, p.line);
        cairo_stroke(cr);
        break;
      }
      default:
        cairo_set_font_size(cr, std::max(1, r.Height()));
        cairo_move_to(cr, r.left, r.bottom);
        Colour(cr, p.line);
        cairo_show_text(cr, "\xe5\xbc\x80\xe5\x85\xb3");
        break;
    }
  }
}

// The thread's CPU time: on a shared machine the wall clock also counts the waits for a core, which
// swing far more than the drawing does.
double Now() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

double Seconds(double start) { return Now() - start; }

void RedrawAgainstCairo(benchmark::State& state) {
  CVGGraph graph;
  std::vector<Prim> prims;
  BuildDisplay(graph, prims);
  HWND window = CreateWindow(AfxRegisterWndClass(0), "bench", WS_POPUP, 0, 0, kWidth, kHeight, nullptr, nullptr,
                             nullptr, nullptr);
  CGraphGUI view;
  graph.BuildQuadTree();  // as an opened display has
  view.AttachWnd(window);
  view.AttachMap(&graph);
  view.InitMemDC(nullptr);
  view.DrawMapExtent(graph.GetMapBound());
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
  cairo_t* cr = cairo_create(surface);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  double redraw = 0, direct = 0, pan = 0;
  for (auto _ : state) {
    double start = Now();
    view.ReDraw(0);
    const double once = Seconds(start);
    redraw += once;
    start = Now();
    DrawWithCairo(cr, view, prims);
    cairo_surface_flush(surface);
    direct += Seconds(start);
    CPoint from(0, 0), to(10, 0);
    start = Now();
    view.Pan(from, to, 0);
    pan += Seconds(start);
    state.SetIterationTime(once);
  }
  state.counters["redraw_ratio"] = direct > 0 ? redraw / direct : 0;
  state.counters["pan_ratio"] = redraw > 0 ? pan / redraw : 0;
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  view.Close();
  DestroyWindow(window);
}

BENCHMARK(RedrawAgainstCairo)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// One kind of object (or all four in turn) at screen size: 5,000 objects over a 1920x1080 world
// shown at one pixel per unit, so ellipses are 16 pixels across and texts 20 pixels high. Reports
// "ratio" (view redraw time / the same primitives through cairo).
constexpr int kKindObjects = 5000;

void BuildKindDisplay(CVGGraph& graph, std::vector<Prim>& prims, int onlyKind) {
  graph.NewPic(99, nullptr);
  graph.AddLayer("work", LAYER_TYPE_FEATURE, 0, 0);
  graph.SetWorkLayer("work");
  std::mt19937 random(777);
  for (int i = 0; i < kKindObjects; ++i) {
    const double x = random() % (kWidth - 80), y = random() % (kHeight - 40);
    const COLORREF line = RGB(random() % 256, random() % 256, random() % 256);
    const COLORREF fill = RGB(random() % 256, random() % 256, random() % 256);
    const int kind = onlyKind < 0 ? i % 4 : onlyKind;
    Prim prim{kind, {{x, y}, {x + 10, y + 30}, {x + 40, y}}, FRECT{x, y, x + 20, y + 10}, line, fill};
    CBaseObj* obj;
    switch (kind) {
      case 0: obj = Styled(new CRectObj(prim.rect), line, fill); break;
      case 1:
        prim.rect = FRECT{x, y, x + 16, y + 16};
        obj = Styled(new CEllipse(CFRect(prim.rect)), line, fill);
        break;
      case 2: {
        auto* polyline = Styled(new CPolyLine(), line, fill);
        polyline->SetLineData(prim.points, 3);
        obj = polyline;
        break;
      }
      default: {
        prim.rect = FRECT{x, y, x + 60, y + 20};
        auto* text = Styled(new CTextObj(CFRect(prim.rect)), line, fill);
        text->SetText("开关");
        obj = text;
        break;
      }
    }
    if (graph.AddAObject(obj))
      prims.push_back(prim);
    else
      obj->Delete();
  }
}

void KindAgainstCairo(benchmark::State& state) {
  CVGGraph graph;
  std::vector<Prim> prims;
  BuildKindDisplay(graph, prims, static_cast<int>(state.range(0)));
  HWND window = CreateWindow(AfxRegisterWndClass(0), "bench", WS_POPUP, 0, 0, kWidth, kHeight, nullptr, nullptr,
                             nullptr, nullptr);
  CGraphGUI view;
  graph.BuildQuadTree();
  view.AttachWnd(window);
  view.AttachMap(&graph);
  view.InitMemDC(nullptr);
  view.DrawMapExtent(CFRect(0, 0, kWidth, kHeight));
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
  cairo_t* cr = cairo_create(surface);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  double redraw = 0, direct = 0;
  for (auto _ : state) {
    double start = Now();
    view.ReDraw(0);
    const double once = Seconds(start);
    redraw += once;
    start = Now();
    DrawWithCairo(cr, view, prims);
    cairo_surface_flush(surface);
    direct += Seconds(start);
    state.SetIterationTime(once);
  }
  state.counters["ratio"] = direct > 0 ? redraw / direct : 0;
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  view.Close();
  DestroyWindow(window);
}

// -1: all four kinds; 1: ellipses; 3: texts.
BENCHMARK(KindAgainstCairo)->Arg(-1)->Arg(1)->Arg(3)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
