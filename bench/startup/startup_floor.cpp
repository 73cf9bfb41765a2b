// The floors of the start-up bench. Each loads the symbol library, opens each display named on the
// command line and draws it whole through the display library at the size of its window (the
// display's own client rectangle, the monitor's size when it has none), then opens the marker file,
// which the bench watches as the moment the screen is drawn, and ends.
//   startup_floor view MARKER SYMBOLS MONITOR_WIDTH MONITOR_HEIGHT DISPLAY...
//       a window per display with the library's view controller (CGraphGUI) bound to it, zoomed to
//       everything and painted into the window: what a program showing the displays does at least
//   startup_floor bare MARKER SYMBOLS MONITOR_WIDTH MONITOR_HEIGHT DISPLAY...
//       no window: the document drawn straight into one 32-bit image per display
//   startup_floor --hold READY      (waits for a signal after making READY: holds a log-in)
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "afxgdi.h"
#include "afxwin.h"
#include "compat/sys/heap_start.h"
#include "graph/GraphGUI.h"
#include "graph/SymbolLib.h"
#include "graph/TransDriver.h"
#include "graph/VGGraph.h"

namespace {

struct Shown {
  std::unique_ptr<CVGGraph> graph;
  HWND window = nullptr;
  std::unique_ptr<CGraphGUI> view;
  CDC dc;
  HBITMAP bitmap = nullptr;
  HGDIOBJ displaced = nullptr;
};

HBITMAP MakeImage(int width, int height) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  return CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
}

CRect WindowRect(CVGGraph& graph, int monitorWidth, int monitorHeight) {
  CRect page = graph.GetClientRect();
  page.NormalizeRect();
  if (page.Width() <= 1 || page.Height() <= 1) page = CRect(0, 0, monitorWidth, monitorHeight);
  page.OffsetRect(-page.left, -page.top);
  return page;
}

bool DrawInWindow(Shown& shown, int monitorWidth, int monitorHeight) {
  const CRect page = WindowRect(*shown.graph, monitorWidth, monitorHeight);
  shown.window = CreateWindow(AfxRegisterWndClass(0), "floor", WS_POPUP | WS_VISIBLE, 0, 0, page.Width(),
                              page.Height(), nullptr, nullptr, nullptr, nullptr);
  if (shown.window == nullptr) return false;
  shown.view = std::make_unique<CGraphGUI>();
  shown.view->AttachWnd(shown.window);
  shown.view->AttachMap(shown.graph.get());
  shown.view->InitMemDC(nullptr);
  if (!shown.view->hasInitMem()) return false;
  shown.view->ZoomAll();
  HDC target = GetDC(shown.window);
  shown.view->BitBlt2DC(CDC::FromHandle(target), page);
  ReleaseDC(shown.window, target);
  ValidateRect(shown.window, nullptr);
  return true;
}

bool Draw(Shown& shown, int monitorWidth, int monitorHeight) {
  CVGGraph& graph = *shown.graph;
  CRect page = WindowRect(graph, monitorWidth, monitorHeight);
  shown.bitmap = MakeImage(page.Width(), page.Height());
  if (shown.bitmap == nullptr || !shown.dc.CreateCompatibleDC(nullptr)) return false;
  shown.displaced = shown.dc.SelectObject(static_cast<HGDIOBJ>(shown.bitmap));
  // The whole display fits the window, as a view's zoom to everything shows it.
  CTransDriver map;
  map.SetPage(&page);
  CFRect bound = graph.GetMapBound();
  bound.NormalizeRect();
  if (bound.Width() < 1e-12 || bound.Height() < 1e-12) bound = CFRect(0, 0, page.Width(), page.Height());
  const double scale = std::max(bound.Width() / page.Width(), bound.Height() / page.Height());
  map.SetPara(CFPoint((bound.left + bound.right) / 2, (bound.top + bound.bottom) / 2), scale);
  const COLORREF background = static_cast<COLORREF>(graph.GetBKGColor());
  shown.dc.FillSolidRect(&page, background);
  CRgn region;
  region.CreateRectRgnIndirect(&page);
  graph.DrawPic(&shown.dc, &map, region);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--hold") {
    if (FILE* ready = std::fopen(argv[2], "w")) std::fclose(ready);
    for (;;) pause();
  }
  const std::string mode = argc > 1 ? argv[1] : "";
  if (argc < 7 || (mode != "view" && mode != "bare")) {
    std::fprintf(stderr, "usage: startup_floor view|bare MARKER SYMBOLS MONITOR_WIDTH MONITOR_HEIGHT DISPLAY...\n");
    return 2;
  }
  ++argv;
  --argc;
  // Set up as the window programs' start sets up their process, so that the floor differs from them
  // in the work only.
  compat::PrepareStartUpHeap(compat::kStartUpHeapBytes);
  const int monitorWidth = std::atoi(argv[3]), monitorHeight = std::atoi(argv[4]);
  g_SymLib.SetLoadPath(argv[2]);
  if (g_SymLib.Load() == 0) {
    std::fprintf(stderr, "startup_floor: the symbol library %s cannot be read\n", argv[2]);
    return 1;
  }
  std::vector<std::unique_ptr<Shown>> shown;
  for (int i = 5; i < argc; ++i) {
    auto one = std::make_unique<Shown>();
    one->graph = std::make_unique<CVGGraph>();
    if (one->graph->OpenPic(argv[i]) != OPENPIC_OK ||
        !(mode == "view" ? DrawInWindow(*one, monitorWidth, monitorHeight) : Draw(*one, monitorWidth, monitorHeight))) {
      std::fprintf(stderr, "startup_floor: %s cannot be opened and drawn\n", argv[i]);
      return 1;
    }
    shown.push_back(std::move(one));
  }
  // Drawn: the bench sees the marker opened.
  if (FILE* marker = std::fopen(argv[1], "rb")) std::fclose(marker);
  for (auto& one : shown) {
    if (one->view) one->view->Close();
    if (one->window) DestroyWindow(one->window);
    if (one->bitmap) {
      one->dc.SelectObject(one->displaced);
      DeleteObject(one->bitmap);
    }
  }
  return 0;
}
