// Draws per second of a 120 x 40 button and of a 200 x 200 dial meter, each against a rectangle
// object of the same size. Every button draw builds its memory DC and renders the face pixel by
// pixel; the meter draws its dial afresh.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "afxgdi.h"
#include "compat/wnd/window_api.h"
#include "compat/wnd/window_class.h"
#include "graph/ButtonObj.h"
#include "graph/Global.h"
#include "graph/MeterObj.h"
#include "graph/RectObj.h"
#include "graph/TransDriver.h"

namespace {

// Each benchmark builds its own canvas, sets up one object, and hands both to a shared loop that
// draws the object repeatedly at the same place. A button is paired with a rectangle of its size,
// and a meter with another, so the rates can be compared in pairs.
constexpr int kSize = 300;

// The window serves the coordinate mapping, while the drawing goes to the separate pixel surface
// behind the DC.
struct Canvas {
  Canvas() {
    window = CreateWindow(AfxRegisterWndClass(0), "bench", WS_POPUP, 0, 0, kSize, kSize, nullptr, nullptr, nullptr,
                          nullptr);
    driver.AttachWnd(window);
    driver.SetPage(nullptr);
    // Centring on (150, 150) at scale 1 makes world units match pixels, so the button's box from
    // 10 to 130 is 120 pixels wide.
    driver.SetPara(CFPoint(kSize / 2.0, kSize / 2.0), 1.0);
    dc.Attach(compat::CreateSurfaceDC(&surface, POINT{0, 0}, RECT{0, 0, kSize, kSize}));
    CGlobal::m_IsPaintFlag = 0;
  }
  ~Canvas() {
    // Detaching first leaves the CDC without a handle, so its own destructor, which runs later,
    // does not delete it again.
    DeleteDC(dc.Detach());
    DestroyWindow(window);
  }
  compat::PixelSurface surface{kSize, kSize, 0xFFFFFF};
  HWND window = nullptr;
  CTransDriver driver;
  CDC dc;
};

template <class T>
void DrawLoop(benchmark::State& state, T& object, Canvas& canvas) {
  object.SetObjectStatus(OBJECT_STATUS_NORMAL);
  for (auto _ : state) object.Draw(&canvas.dc, &canvas.driver);
  // kIsRate divides the number of draws by the measured time.
  state.counters["draws_per_second"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                          benchmark::Counter::kIsRate);
}

void BM_Button120x40(benchmark::State& state) {
  Canvas canvas;
  CButtonObj button(FRECT{10, 10, 130, 50});
  STRUCT_BUTTONOBJINFO info = button.GetObjectInfo();
  std::snprintf(info.szText, sizeof info.szText, "%s", "合闸");
  button.SetObjectInfo(info);
  DrawLoop(state, button, canvas);
}

void BM_Rect120x40(benchmark::State& state) {
  Canvas canvas;
  CRectObj rect(FRECT{10, 10, 130, 50});
  // Clears the hollow flag so that the rectangle's interior is painted too.
  rect.GetBrushStyle().m_hollowFlag = 0;
  DrawLoop(state, rect, canvas);
}

void BM_Meter200x200(benchmark::State& state) {
  Canvas canvas;
  CMeterObj meter(FRECT{10, 10, 210, 210});
  meter.SetColorTick(1);
  DrawLoop(state, meter, canvas);
}

void BM_Rect200x200(benchmark::State& state) {
  Canvas canvas;
  CRectObj rect(FRECT{10, 10, 210, 210});
  rect.GetBrushStyle().m_hollowFlag = 0;
  DrawLoop(state, rect, canvas);
}

}  // namespace

BENCHMARK(BM_Button120x40);
BENCHMARK(BM_Rect120x40);
BENCHMARK(BM_Meter200x200);
BENCHMARK(BM_Rect200x200);
