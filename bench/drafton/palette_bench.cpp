// What an engineer feels on every scroll step and folder change: the palette repaints its whole
// item area. A toolbox folder of 60 symbols in a 200 x 600 palette (copies fitted and drawn,
// captions, one blit) against the same 60 library pictures drawn straight into a memory DC at
// the cells' sizes. paint_ratio is the first time over the second, measured in the same run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "Drafton/Palette.h"
#include "afxgdi.h"
#include "graph/FeatureManage.h"
#include "graph/ObjContainer.h"
#include "graph/RectObj.h"
#include "graph/SymbolLib.h"
#include "graph/TransDriver.h"

namespace {

// Draws the same symbols through the palette window and directly into a memory DC, and compares
// the times. Scene prepares both sides: it writes a toolbox configuration, fills the global symbol
// library, selects the toolbox folder in a palette, and keeps a fitted copy of each picture for
// the direct side. Each benchmark builds its own Scene outside the timed loop. KVROOT, the feature
// manager and the symbol library are shared by the whole process, so only one Scene should exist
// at a time.
constexpr int kSymbols = 60;

CRectObj* Box(const FRECT& rect, COLORREF colour) {
  auto* box = new CRectObj(rect);
  box->SetObjectStatus(OBJECT_STATUS_NORMAL);
  box->SetDispMode(1);
  box->GetBrushStyle().m_color = colour;
  box->GetBrushStyle().m_hollowFlag = 0;
  return box;
}

struct Scene {
  Scene() {
    // The process id keeps parallel runs apart. Scenes of one process reuse the same folder, which
    // the destructor removes each time.
    root = std::filesystem::temp_directory_path() / ("drafton-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "cfg" / "graphset");
    setenv("KVROOT", root.c_str(), 1);
    // Has to be on disk before g_FeatureMan.Load. The one kind listed, 253, is also the number the
    // symbols are fetched by further down.
    std::ofstream(root / "cfg" / "graphset" / "Draftonbox.ini")
        << "[全局定义]\n自定义工具箱个数=1\n[工具箱]\n箱0=开关量\n[开关量]\n种类数=1\n种类0=253\n";
    g_FeatureMan.Load();
    g_SymLib.Empty();
    for (int i = 0; i < kSymbols; ++i) {
      // Starts with an empty rectangle. The three boxes added below together span 0,0 to 100,100,
      // and FinishAdd follows once all are in.
      auto* picture = new CObjContainer(CFRect(0, 0, 0, 0));
      picture->AddObj(Box(FRECT{0, 0, 40, 100}, RGB(200, 0, 0)), "");
      picture->AddObj(Box(FRECT{40, 20, 100, 80}, RGB(0, 0, 200)), "");
      picture->AddObj(Box(FRECT{10, 40, 90, 60}, RGB(0, 200, 0)), "");
      picture->FinishAdd();
      g_SymLib.AddSymbolObject("状态量", ("开关" + std::to_string(i)).c_str(), picture);
    }
    parent = CreateWindow(AfxRegisterWndClass(0), "bench", WS_POPUP | WS_VISIBLE, 0, 0, 240, 640, nullptr, nullptr,
                          nullptr, nullptr);
    palette.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 600), CWnd::FromHandle(parent), 0xF013, 0x3FC);
    palette.AddFolder("一般图元", PALETTE_GENERAL);
    palette.AddFolder("复合图元", PALETTE_COMPOUND);
    palette.AddFolder("开关量", 0);
    // Folders count from 0, so 2 is 开关量, the one with the symbols.
    palette.SetSelFolder(2);

    // The direct side: each picture fitted once to its cell's drawing rectangle, into a memory DC.
    window = CreateWindow(AfxRegisterWndClass(0), "direct", WS_POPUP, 0, 0, 200, 600, nullptr, nullptr, nullptr,
                          nullptr);
    driver.AttachWnd(window);
    driver.SetPage(nullptr);
    // 100,300 is the middle of the 200 x 600 window.
    driver.SetPara(CFPoint(100, 300), 1.0);
    CClientDC screen(CWnd::FromHandle(window));
    memory.CreateCompatibleDC(&screen);
    bitmap.CreateCompatibleBitmap(&screen, 200, 600);
    // A new memory DC holds only a 1 x 1 bitmap, so drawing needs this one selected first.
    memory.SelectObject(&bitmap);
    for (int i = 0; i < kSymbols; ++i) {
      CBaseObj* own = g_SymLib.GetSymbolObject(253, static_cast<short>(i), 0);
      // Fitting changes the size, so it is done on a copy and the library's picture keeps its own.
      std::unique_ptr<CBaseObj> copy(own->Clone());
      // Only the first 24 cells are used, over and over: symbol 30 lands in cell 6. The cells come
      // from the palette, so its folder must be selected by now.
      const CRect cell = palette.GetItemRect(i % 24);
      // Leaves 8 pixels at each side, 3 above and 13 below: a cell of 60 x 60 gives a drawing area
      // of 44 x 44.
      CRect inner(cell.left + 8, cell.top + 3, cell.right - 8, cell.bottom - 13);
      CFRect d;
      driver.ClientToMap(&inner, &d);
      static_cast<CObjContainer*>(copy.get())->ChangeSize(copy->GetObjectRect(), d);
      fitted.push_back(std::move(copy));
    }
  }
  // Copies and windows go before the library and the feature manager are emptied.
  ~Scene() {
    fitted.clear();
    palette.DestroyWindow();
    DestroyWindow(parent);
    DestroyWindow(window);
    g_SymLib.Empty();
    g_FeatureMan.Close();
    std::filesystem::remove_all(root);
  }

  void PaintPalette() {
    palette.Invalidate();
    // Invalidate only marks the area; UpdateWindow makes the window paint at once, so the work
    // falls inside the timed call.
    palette.UpdateWindow();
  }
  void DrawDirect() {
    // Wipes the last frame, so each pass starts from the same white ground; the fill is part of
    // the direct time.
    memory.FillSolidRect(0, 0, 200, 600, RGB(255, 255, 255));
    for (auto& picture : fitted) picture->Draw(&memory, &driver);
  }

  std::filesystem::path root;
  HWND parent = nullptr, window = nullptr;
  CGfxOutBarCtrl palette;
  CTransDriver driver;
  CDC memory;
  CBitmap bitmap;
  std::vector<std::unique_ptr<CBaseObj>> fitted;
};

void PaletteFolderPaint(benchmark::State& state) {
  Scene scene;
  for (auto _ : state) scene.PaintPalette();
}

void LibraryPicturesDirectly(benchmark::State& state) {
  Scene scene;
  for (auto _ : state) scene.DrawDirect();
  state.SetItemsProcessed(state.iterations() * kSymbols);
}

void PaintRatio(benchmark::State& state) {
  Scene scene;
  using Clock = std::chrono::steady_clock;
  Clock::duration paint{};
  Clock::duration direct{};
  for (auto _ : state) {
    const auto start = Clock::now();
    scene.PaintPalette();
    // One reading ends the first span and starts the second, so no time is lost between them.
    const auto middle = Clock::now();
    scene.DrawDirect();
    paint += middle - start;
    direct += Clock::now() - middle;
  }
  // Total over total: 12 ms of palette painting against 8 ms of direct drawing gives 1.5.
  state.counters["paint_ratio"] =
      direct.count() > 0 ? static_cast<double>(paint.count()) / static_cast<double>(direct.count()) : 0.0;
}

}  // namespace

BENCHMARK(PaletteFolderPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(LibraryPicturesDirectly)->Unit(benchmark::kMillisecond);
BENCHMARK(PaintRatio)->Unit(benchmark::kMillisecond);
