// Drag feedback against a full redraw, per frame, on a 1920x1080 canvas showing a 10,000-object
// display of several kinds on two layers. A move carries 1,000 selected objects: each frame erases
// and draws 1,000 outlines. A rotation turns one object among them. The full redraw renders the
// whole display and paints the window, as a feedback that repainted would have to. Reports
// "xor_fps", "redraw_fps" and "ratio" (xor_fps / redraw_fps).
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <random>

#include "Drafton/ViewWnd.h"
#include "afxwin.h"
#include "compat/wnd/message_api.h"
#include "compat/wnd/messages.h"
#include "compat/wnd/virtual_keys.h"
#include "graph/Ellipse.h"
#include "graph/EllipseArc.h"
#include "graph/FeatureLayer.h"
#include "graph/PolyLine.h"
#include "graph/Polygon.h"
#include "graph/RectObj.h"
#include "graph/TextObj.h"
#include "graph/VGGraph.h"
#include "ViewWndTestPeer.h"

namespace {

constexpr int kObjects = 10000;
constexpr int kSelected = 1000;
constexpr int kWidth = 1920, kHeight = 1080;

class Frame : public CWnd {
 public:
  Frame() {
    static const char* const kClass = []() {
      WNDCLASS wc = {};
      wc.lpfnWndProc = ::DefWindowProc;
      wc.lpszClassName = "DraftonDragBenchFrame";
      RegisterClass(&wc);
      return "DraftonDragBenchFrame";
    }();
    CreateEx(0, kClass, "frame", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, kHeight, nullptr, nullptr, nullptr);
  }
  ~Frame() override {
    if (m_hWnd) DestroyWindow();
  }
};

template <class T>
T* Styled(T* obj, COLORREF line) {
  obj->SetObjectStatus(OBJECT_STATUS_NORMAL);
  obj->SetDispMode(1);
  obj->GetLineStyle().m_color = line;
  return obj;
}

// Objects spread over the visible world, every fourth one on the second layer.
void Build(CVGGraph& graph) {
  graph.NewPic(99, "bench");
  graph.AddLayer("base", LAYER_TYPE_FEATURE, 0, 0);
  graph.AddLayer("devices", LAYER_TYPE_FEATURE, 300, 0);
  graph.SetWorkLayer("base");
  std::mt19937 random(60);
  for (int i = 0; i < kObjects; ++i) {
    const double x = static_cast<double>(random() % (kWidth - 80)) - kWidth / 2 + 20;
    const double y = static_cast<double>(random() % (kHeight - 60)) - kHeight / 2 + 20;
    const COLORREF line = RGB(random() % 256, random() % 256, random() % 256);
    CBaseObj* obj = nullptr;
    switch (i % 6) {
      case 0: obj = Styled(new CRectObj(FRECT{x, y, x + 40, y + 25}), line); break;
      case 1: obj = Styled(new CEllipse(CFRect(x, y, x + 30, y + 30)), line); break;
      case 2: {
        auto* poly = Styled(new CPolyLine(), line);
        FPOINT pts[3] = {{x, y}, {x + 20, y + 30}, {x + 45, y}};
        poly->SetLineData(pts, 3);
        obj = poly;
        break;
      }
      case 3: {
        auto* polygon = Styled(new CPolygon(), line);
        FPOINT pts[4] = {{x, y}, {x + 30, y}, {x + 35, y + 20}, {x + 5, y + 20}};
        polygon->SetLineData(pts, 4);
        obj = polygon;
        break;
      }
      case 4: obj = Styled(new CEllipseArc(CFRect(x, y, x + 30, y + 20)), line); break;
      default: {
        auto* text = Styled(new CTextObj(CFRect(x, y, x + 60, y + 20)), line);
        text->SetText("开关");
        obj = text;
        break;
      }
    }
    if (i % 4 == 3) obj->SetFeatureType(300);
    graph.AddAObject(obj);
  }
  graph.ReCalcMapBound();
}

struct Scene {
  Scene() {
    Build(graph);
    CViewWndTestPeer::SetDisplay(canvas, &graph);
    canvas.Create("画面", CRect(0, 0, kWidth, kHeight), &frame, 0);
    canvas.ShowGrid(FALSE);
    canvas.AttachWndMap(0);
    compat::PumpPendingMessages();
  }
  CBaseObj* Object(int i) {
    const CEasyList* objects = graph.GetWorkLayer()->GetObjects();
    return static_cast<CBaseObj*>(objects->GetNth(i % objects->GetListLen()));
  }
  CPoint Client(CFPoint world) {
    CPoint out;
    canvas.GetGraphGUI()->MapToClient(&world, &out);
    return out;
  }
  // The selection tool's press (and release) at a client point: on a selected object it picks the
  // selection up, and the next press would drop it.
  void Press(CPoint at) {
    canvas.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
    canvas.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
  }
  // Esc puts the pick-up down where it was.
  void PutDown() { canvas.SendMessage(WM_KEYDOWN, VK_ESCAPE, 0); }
  Frame frame;
  CVGGraph graph;
  CViewWnd canvas;
};

double Seconds(std::chrono::steady_clock::time_point from) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

// Frames of feedback at pointer points around start, then as many full redraws.
void Measure(benchmark::State& state, Scene& scene, CPoint start) {
  double xor_seconds = 0, redraw_seconds = 0;
  long frames = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < 20; ++i) {
      const CPoint at(start.x + 3 * (i % 40), start.y + 2 * (i % 25));
      scene.canvas.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(at.x, at.y));
    }
    xor_seconds += Seconds(t0);
    t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < 20; ++i) {
      scene.canvas.RedrawAll();
      scene.canvas.UpdateWindow();
    }
    redraw_seconds += Seconds(t0);
    frames += 20;
  }
  const double xor_fps = frames / xor_seconds, redraw_fps = frames / redraw_seconds;
  state.counters["xor_fps"] = xor_fps;
  state.counters["redraw_fps"] = redraw_fps;
  state.counters["ratio"] = xor_fps / redraw_fps;
}

void BM_MoveOfAThousand(benchmark::State& state) {
  Scene scene;
  CEasyList selection;
  for (int i = 0; i < kSelected; ++i) selection.AddLast(scene.Object(i * 7));
  CViewWndTestPeer::SelectObjectList(scene.canvas, &selection);
  selection.DelAll(nullptr);
  // Picked up by the middle of the first selected object, a rectangle: a move of the selection.
  const CPoint press = scene.Client(scene.Object(0)->GetObjectRect().CenterPoint());
  scene.Press(press);
  Measure(state, scene, press);
  scene.PutDown();
}
BENCHMARK(BM_MoveOfAThousand)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_RotationOfOne(benchmark::State& state) {
  Scene scene;
  CBaseObj* rect = scene.Object(0);
  CViewWndTestPeer::SelectSingleObject(scene.canvas, rect);
  // Picked up by its turn handle.
  scene.Press(scene.Client(rect->GetHandlePos(4)));
  const CPoint at = scene.Client(rect->GetObjectRect().CenterPoint());
  Measure(state, scene, CPoint(at.x + 60, at.y - 40));
  scene.PutDown();
}
BENCHMARK(BM_RotationOfOne)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
