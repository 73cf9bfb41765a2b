// The cost of fitting: 1,000 symbol objects of one symbol against the library's picture of that
// symbol drawn 1,000 times as it stands. fit_ratio is the first time over the second.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "afxgdi.h"
#include "compat/wnd/window_api.h"
#include "compat/wnd/window_class.h"
#include "graph/Global.h"
#include "graph/LinkNode.h"
#include "graph/ObjContainer.h"
#include "graph/PointObj.h"
#include "graph/SymbolLib.h"
#include "graph/TransDriver.h"

namespace {

// A scene puts one symbol into the global library and creates many objects that refer to it by
// number. One path draws those objects, the other draws the library's picture directly the same
// number of times. Two benchmarks time the paths separately, and a third runs both in each
// iteration and compares their sums. Since the library is shared by the whole process, each scene
// empties it on entry and exit.
constexpr int kSize = 1000;
constexpr int kObjects = 1000;

CRectObj* Filled(const FRECT& rect, COLORREF colour) {
  auto* box = new CRectObj(rect);
  box->SetObjectStatus(OBJECT_STATUS_NORMAL);
  box->SetDispMode(1);
  box->GetBrushStyle().m_color = colour;
  box->GetBrushStyle().m_hollowFlag = 0;
  return box;
}

// A window-sized world, a library with one switch-like symbol, and the objects that show it.
struct Scene {
  Scene() {
    window = CreateWindow(AfxRegisterWndClass(0), "bench", WS_POPUP, 0, 0, kSize, kSize, nullptr, nullptr, nullptr,
                          nullptr);
    driver.AttachWnd(window);
    driver.SetPage(nullptr);
    driver.SetPara(CFPoint(kSize / 2.0, kSize / 2.0), 1.0);
    dc.Attach(compat::CreateSurfaceDC(&surface, POINT{0, 0}, RECT{0, 0, kSize, kSize}));
    CGlobal::m_IsPaintFlag = 0;

    auto* picture = new CObjContainer(CFRect(0, 0, 0, 0));
    picture->AddObj(Filled(FRECT{0, 0, 40, 100}, RGB(200, 0, 0)), "");
    picture->AddObj(Filled(FRECT{40, 20, 100, 80}, RGB(0, 0, 200)), "");
    picture->AddObj(Filled(FRECT{10, 40, 90, 60}, RGB(0, 200, 0)), "");
    // The two link nodes are centred on (50, 0) and (50, 100), the middle of the picture's top and
    // bottom edges.
    picture->AddObj(new CLinkNode(CFRect(45, -5, 55, 5)), "");
    picture->AddObj(new CLinkNode(CFRect(45, 95, 55, 105)), "");
    picture->FinishAdd();
    // Clears symbols left from before, so the lookup by number below is made in a library holding
    // just this picture.
    g_SymLib.Empty();
    g_SymLib.AddSymbolObject("开关", "断路器", picture);
    library = g_SymLib.GetSymbolObject(1001, 0, 0);

    for (int i = 0; i < kObjects; ++i) {
      // The picture's own size, so that both loops fill the same pixels and differ by the fitting.
      const double x = (i % 9) * 100.0;
      // Places the objects on a 9 by 9 grid: i = 100 gives x = 100 and y = 200, since 100 / 9 = 11
      // and 11 % 9 = 2. The largest origin is 800, so all boxes end by 900, inside the surface.
      // With 81 cells for 1,000 objects, each cell is drawn 12 or 13 times.
      const double y = ((i / 9) % 9) * 100.0;
      auto object = std::make_unique<CPointObj>(CFRect(x, y, x + 100, y + 100));
      object->SetSymbolInfo(1001, 0, 0);
      object->SetObjectStatus(OBJECT_STATUS_NORMAL);
      objects.push_back(std::move(object));
    }
  }
  ~Scene() {
    // The symbol objects go before the library they refer to is emptied.
    objects.clear();
    g_SymLib.Empty();
    DeleteDC(dc.Detach());
    DestroyWindow(window);
  }

  void DrawSymbols() {
    for (auto& object : objects) object->Draw(&dc, &driver);
  }
  void DrawDirect() {
    // Every draw lands on the same spot, because the picture keeps its own coordinates.
    for (int i = 0; i < kObjects; ++i) library->Draw(&dc, &driver);
  }

  compat::PixelSurface surface{kSize, kSize, 0xFFFFFF};
  HWND window = nullptr;
  CTransDriver driver;
  CDC dc;
  // Points into the global library, which this scene empties but never deletes through this
  // pointer.
  CBaseObj* library = nullptr;
  std::vector<std::unique_ptr<CPointObj>> objects;
};

void SymbolObjects(benchmark::State& state) {
  Scene scene;
  for (auto _ : state) scene.DrawSymbols();
  state.SetItemsProcessed(state.iterations() * kObjects);
}

void LibraryGroupDirectly(benchmark::State& state) {
  Scene scene;
  for (auto _ : state) scene.DrawDirect();
  state.SetItemsProcessed(state.iterations() * kObjects);
}

void FittingCost(benchmark::State& state) {
  Scene scene;
  using Clock = std::chrono::steady_clock;
  Clock::duration symbols{};
  Clock::duration direct{};
  for (auto _ : state) {
    const auto start = Clock::now();
    scene.DrawSymbols();
    const auto middle = Clock::now();
    scene.DrawDirect();
    // The middle reading ends the first span and starts the second, so no time between them is
    // lost.
    symbols += middle - start;
    direct += Clock::now() - middle;
  }
  state.counters["fit_ratio"] =
      direct.count() > 0 ? static_cast<double>(symbols.count()) / static_cast<double>(direct.count()) : 0.0;
}

}  // namespace

BENCHMARK(SymbolObjects)->Unit(benchmark::kMillisecond);
BENCHMARK(LibraryGroupDirectly)->Unit(benchmark::kMillisecond);
BENCHMARK(FittingCost)->Unit(benchmark::kMillisecond);
