// Display templates (*.svt): header, class-version block, then objects framed by shape code and
// length, read into an area and each drawn once so that damaged geometry reaches the drawing code.
#include "afxgdi.h"
#include "compat/wnd/window_api.h"
#include "compat/wnd/window_class.h"
#include "fuzz_support.h"
#include "Velloc/KVSVMTemplate.h"
#include "graph/BaseObj.h"
#include "graph/TransDriver.h"

#include <cstdint>

namespace {

constexpr int kSize = 64;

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
  fuzz::InputFile input(data, size, ".svt");
  CKVSVMTemplate templ;
  templ.SetTemplatePara(CRect(5, 5, 60, 60), nullptr, 0);
  if (templ.OpenDocument(input.Path()) != 1) return 0;
  POSITION pos = templ.GetSVMObjlist().GetHeadPosition();
  while (pos != nullptr) {
    CBaseObj* object = CKVSVMTemplate::ObjectAt(templ.GetSVMObjlist().GetNext(pos));
    if (canvas->ready) object->Draw(&canvas->dc, &canvas->driver);
  }
  return 0;
}
