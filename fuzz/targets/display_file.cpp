// Display files: the class-version block (the writers' column tables), then display objects as a
// file holds them (shape code, then the object's part), each drawn once on a small canvas so that
// damaged geometry reaches the drawing code too.
#include "afxgdi.h"
#include "compat/wnd/window_api.h"
#include "compat/wnd/window_class.h"
#include "fuzz_support.h"
#include "graph/BaseObj.h"
#include "graph/ClassVersion.h"
#include "graph/ObjFactory.h"
#include "graph/TransDriver.h"

#include <cstdint>
#include <memory>

namespace {

constexpr int kSize = 64;
constexpr int kMaxObjects = 64;

struct Canvas {
  Canvas() : surface(kSize, kSize, 0xFFFFFF) {
    window = CreateWindow(AfxRegisterWndClass(0), "fuzz", WS_POPUP, 0, 0, kSize, kSize, nullptr, nullptr, nullptr,
                          nullptr);
    ready = window != nullptr && driver.AttachWnd(window) == 1 && driver.SetPage(nullptr) == 1 &&
            driver.SetPara(CFPoint(kSize / 2.0, kSize / 2.0), 1.0) == 1;
    dc.Attach(compat::CreateSurfaceDC(&surface, POINT{0, 0}, RECT{0, 0, kSize, kSize}));
  }
  HWND window = nullptr;
  CTransDriver driver;
  compat::PixelSurface surface;
  CDC dc;
  bool ready = false;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Canvas* canvas = new Canvas();  // kept for the life of the process
  std::FILE* file = fuzz::OpenStream(data, size);
  if (!file) return 0;
  if (RWClassVersionInfo(file, 0)) {
    for (int i = 0; i < kMaxObjects; ++i) {
      std::int32_t shape = 0;
      if (std::fread(&shape, sizeof shape, 1, file) != 1) break;
      std::unique_ptr<CBaseObj> object(NewPlenwickShape(shape));
      if (!object || !object->RWPicFile(file, 0)) break;
      if (canvas->ready) object->Draw(&canvas->dc, &canvas->driver);
    }
  }
  FreeClassVersionInfo();
  std::fclose(file);
  return 0;
}
