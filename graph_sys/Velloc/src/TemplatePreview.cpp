// The preview pane. Its template lives beside the window in a registry keyed by the handle and
// goes with WM_NCDESTROY. The objects are fitted with a tenth of margin and drawn as the runtime
// draws them.
#include "TemplatePreview.h"

#include <map>
#include <memory>
#include <mutex>

#include "Velloc/KVSVMTemplate.h"
#include "afxgdi.h"
#include "compat/wnd/message_api.h"
#include "compat/wnd/paint_api.h"
#include "compat/wnd/window_api.h"
#include "compat/wnd/window_class.h"
#include "graph/BaseObj.h"
#include "graph/Global.h"
#include "graph/TransDriver.h"

namespace velloc {
namespace {

constexpr char kPaneClass[] = "KVVellocPreview";

// Guards g_shown only. Paint holds it just for the lookup and then uses the bare pointer, so an
// entry must stay in place while its pane is painting.
std::mutex g_lock;
std::map<HWND, std::unique_ptr<CKVSVMTemplate>> g_shown;

void Paint(HWND pane) {
  PAINTSTRUCT ps;
  HDC hdc = BeginPaint(pane, &ps);
  RECT client{};
  GetClientRect(pane, &client);
  CDC dc;
  dc.Attach(hdc);
  dc.FillSolidRect(&client, RGB(255, 255, 255));
  dc.Draw3dRect(&client, RGB(128, 128, 128), RGB(128, 128, 128));
  CKVSVMTemplate* shown = nullptr;
  {
    std::lock_guard<std::mutex> hold(g_lock);
    auto found = g_shown.find(pane);
    if (found != g_shown.end()) shown = found->second.get();
  }
  const CObList* list = shown ? &shown->GetSVMObjlist() : nullptr;
  if (list != nullptr && list->GetCount() > 0 && client.right > 4 && client.bottom > 4) {
    // The union of the objects' boxes, fitted with a tenth of margin.
    POSITION pos = list->GetHeadPosition();
    // Starting from the first object's box instead of a zero rectangle keeps the origin out of the
    // extent.
    CFRect extent = CKVSVMTemplate::ObjectAt(list->GetNext(pos))->GetPosition(0);
    while (pos != nullptr) {
      CFRect r = CKVSVMTemplate::ObjectAt(list->GetNext(pos))->GetPosition(0);
      extent.left = std::min(extent.left, r.left);
      extent.top = std::min(extent.top, r.top);
      extent.right = std::max(extent.right, r.right);
      extent.bottom = std::max(extent.bottom, r.bottom);
    }
    // The floor of 1.0 keeps the scale above zero when all boxes collapse to a point.
    double width = std::max(extent.right - extent.left, 1.0);
    double height = std::max(extent.bottom - extent.top, 1.0);
    // World units per pixel; the larger ratio wins so both axes fit. An extent of 400 x 100 in a
    // 200 x 100 pane gives ratios 2 and 1, so scale 2.2, and the width fills about 182 pixels.
    double scale = std::max(width / client.right, height / client.bottom) * 1.1;
    CTransDriver driver;
    // The flag is global to the drawing code, so it is put back even when the driver set-up fails
    // and nothing is drawn.
    int savedFlag = CGlobal::m_IsPaintFlag;
    CGlobal::m_IsPaintFlag = 0;
    if (driver.AttachWnd(pane) == 1 && driver.SetPage(nullptr) == 1 &&
        driver.SetPara(CFPoint((extent.left + extent.right) / 2, (extent.top + extent.bottom) / 2), scale) == 1) {
      pos = list->GetHeadPosition();
      while (pos != nullptr) CKVSVMTemplate::ObjectAt(list->GetNext(pos))->Draw(&dc, &driver);
    }
    CGlobal::m_IsPaintFlag = savedFlag;
  }
  // The DC belongs to BeginPaint and EndPaint, so dc must let go of it before its destructor runs.
  dc.Detach();
  EndPaint(pane, &ps);
}

LRESULT CALLBACK PaneProc(HWND pane, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT:
      Paint(pane);
      return 0;
    // Claims the erase as done, since Paint fills the whole client area; this avoids flicker.
    case WM_ERASEBKGND:
      return 1;
    // Windows may reuse a handle value, so an entry left behind could turn up in a later pane.
    case WM_NCDESTROY: {
      std::lock_guard<std::mutex> hold(g_lock);
      g_shown.erase(pane);
      break;
    }
    default:
      break;
  }
  return DefWindowProc(pane, message, wParam, lParam);
}

bool RegisterPane() {
  // Runs once; a failed registration is remembered too and is not tried again.
  static const bool registered = [] {
    WNDCLASS wc{};
    wc.lpfnWndProc = PaneProc;
    wc.lpszClassName = kPaneClass;
    return RegisterClass(&wc) != 0;
  }();
  return registered;
}

}  // namespace

HWND CreatePreviewPane(HWND parent, const RECT& rect, int id) {
  if (!RegisterPane()) return nullptr;
  return CreateWindowEx(0, kPaneClass, "", WS_CHILD | WS_VISIBLE, rect.left, rect.top, rect.right - rect.left,
                        rect.bottom - rect.top, parent, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), nullptr,
                        nullptr);
}

// The file is read before the lock is taken. A failed read also drops the template shown before.
int SetPreviewPath(HWND pane, const char* path) {
  auto shown = std::make_unique<CKVSVMTemplate>();
  bool ok = path != nullptr && *path != '\0' && shown->OpenDocument(path) == 1;
  {
    std::lock_guard<std::mutex> hold(g_lock);
    if (ok) g_shown[pane] = std::move(shown);
    else g_shown.erase(pane);
  }
  // The lock must be released by here: UpdateWindow can run Paint before it returns, and Paint
  // takes the same non-recursive mutex.
  InvalidateRect(pane, nullptr, TRUE);
  UpdateWindow(pane);
  return ok ? 1 : 0;
}

}  // namespace velloc
