// Dragging a picture of an image list: a copy of the picture taken at BeginDrag, shown by a
// topmost pop-up that takes no input, placed at the pointer less the hot spot. Positions given
// to DragEnter and DragMove are client points of the window named at DragEnter (screen points
// without one). One drag at a time in the process, as there is one pointer.
#include <mutex>

#include "cmn_common.h"

namespace compat::cmn {
namespace {

// Moves one pop-up window about the screen for an image list drag. BeginDrag ends a drag still
// going, draws the chosen picture into a list of its own and creates the pop-up hidden. DragEnter
// shows it, DragMove, DragShowNolock and DragLeave move, show or hide it, and EndDrag destroys it
// together with the list. They share one DragState under g_dragMutex, and the calls that need the
// pop-up return FALSE when there is none.
constexpr char kDragClass[] = "CompatDragImage";
// BeginDrag paints this colour behind the picture, and ImageList_AddMasked then makes the pixels
// that have it transparent.
constexpr COLORREF kKey = RGB(255, 0, 255);

struct DragState {
  HIMAGELIST copy = nullptr;
  POINT hotSpot{};
  HWND window = nullptr;
  HWND lock = nullptr;
  bool shown = false;
};

std::recursive_mutex g_dragMutex;  // window calls made under it may paint the window at once
DragState& Drag() {
  // Allocated once and never deleted, so it stays usable while static objects are torn down at
  // exit.
  static auto* drag = new DragState;
  return *drag;
}

LRESULT CALLBACK DragWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_NCHITTEST:
      // The picture lies under the pointer, so hit tests have to pass through it to the window
      // below.
      return HTTRANSPARENT;
    case WM_MOUSEACTIVATE:
      return MA_NOACTIVATE;
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT paint{};
      HDC dc = ::BeginPaint(window, &paint);
      RECT client{};
      ::GetClientRect(window, &client);
      ::FillRect(dc, &client, ::GetSysColorBrush(COLOR_WINDOW));
      HIMAGELIST copy = nullptr;
      {
        std::lock_guard<std::recursive_mutex> lock(g_dragMutex);
        copy = Drag().copy;
      }
      if (copy) ::ImageList_Draw(copy, 0, dc, 0, 0, ILD_NORMAL);
      ::EndPaint(window, &paint);
      return 0;
    }
    default:
      return ::DefWindowProc(window, message, wParam, lParam);
  }
}

void RegisterDragClass() {
  WNDCLASS existing{};
  // A later drag finds the class already there; registering the same name twice would fail.
  if (::GetClassInfo(nullptr, kDragClass, &existing)) return;
  WNDCLASS windowClass{};
  windowClass.style = CS_GLOBALCLASS | CS_SAVEBITS;
  windowClass.lpfnWndProc = DragWindowProc;
  windowClass.lpszClassName = kDragClass;
  ::RegisterClass(&windowClass);
}

POINT ToScreen(HWND lock, POINT point) {
  // A null or destroyed window leaves the point as it is, in screen coordinates.
  if (lock && ::IsWindow(lock)) ::ClientToScreen(lock, &point);
  return point;
}

// A pointer at (100, 80) with hot spot (8, 8) puts the corner at (92, 72). The show flag follows
// drag.shown, so a move while the picture is hidden does not bring it back.
void Place(DragState& drag, POINT screen) {
  if (drag.window == nullptr) return;
  ::SetWindowPos(drag.window, HWND_TOPMOST, screen.x - drag.hotSpot.x, screen.y - drag.hotSpot.y, 0, 0,
                 SWP_NOSIZE | SWP_NOACTIVATE | (drag.shown ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
}

}  // namespace
}  // namespace compat::cmn

using compat::cmn::Drag;
using compat::cmn::g_dragMutex;

BOOL CImageList::BeginDrag(int nImage, CPoint ptHotSpot) {
  int cx = 0, cy = 0;
  if (m_hImageList == nullptr || nImage < 0 || nImage >= GetImageCount() ||
      !::ImageList_GetIconSize(m_hImageList, &cx, &cy)) {
    return FALSE;
  }
  // Frees the window and copy of an earlier drag, whose handles would be overwritten and lost
  // below.
  EndDrag();
  // The picture is copied: the caller may delete its list while the drag goes on.
  HDC screen = ::GetDC(nullptr);
  HDC memory = ::CreateCompatibleDC(screen);
  HBITMAP bitmap = ::CreateCompatibleBitmap(screen, cx, cy);
  HGDIOBJ old = ::SelectObject(memory, bitmap);
  HBRUSH key = ::CreateSolidBrush(compat::cmn::kKey);
  RECT all{0, 0, cx, cy};
  ::FillRect(memory, &all, key);
  ::DeleteObject(key);
  ::ImageList_Draw(m_hImageList, nImage, memory, 0, 0, ILD_NORMAL);
  ::SelectObject(memory, old);
  ::DeleteDC(memory);
  ::ReleaseDC(nullptr, screen);
  HIMAGELIST copy = ::ImageList_Create(cx, cy, ILC_COLOR32 | ILC_MASK, 1, 1);
  ::ImageList_AddMasked(copy, bitmap, compat::cmn::kKey);
  ::DeleteObject(bitmap);

  compat::cmn::RegisterDragClass();
  HWND window = ::CreateWindowEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_TRANSPARENT, compat::cmn::kDragClass, "",
                                 WS_POPUP, 0, 0, cx, cy, nullptr, nullptr, nullptr, nullptr);
  std::lock_guard<std::recursive_mutex> lock(g_dragMutex);
  Drag().copy = copy;
  Drag().hotSpot = ptHotSpot;
  Drag().window = window;
  Drag().lock = nullptr;
  // Stays hidden until DragEnter gives it a position. If the window could not be made, the copy is
  // still stored, and the next EndDrag frees it.
  Drag().shown = false;
  return window != nullptr;
}

void PASCAL CImageList::EndDrag() {
  HWND window = nullptr;
  HIMAGELIST copy = nullptr;
  {
    std::lock_guard<std::recursive_mutex> lock(g_dragMutex);
    window = Drag().window;
    copy = Drag().copy;
    // The handles are taken out and the state reset under the lock, so a second call finds nulls,
    // and a paint during DestroyWindow finds no list to draw.
    Drag() = compat::cmn::DragState{};
  }
  if (window && ::IsWindow(window)) ::DestroyWindow(window);
  if (copy) ::ImageList_Destroy(copy);
}

BOOL PASCAL CImageList::DragEnter(CWnd* pWndLock, CPoint point) {
  std::lock_guard<std::recursive_mutex> lock(g_dragMutex);
  compat::cmn::DragState& drag = Drag();
  if (drag.window == nullptr) return FALSE;
  drag.lock = pWndLock ? pWndLock->GetSafeHwnd() : nullptr;
  drag.shown = true;
  compat::cmn::Place(drag, compat::cmn::ToScreen(drag.lock, point));
  return TRUE;
}

BOOL PASCAL CImageList::DragMove(CPoint pt) {
  std::lock_guard<std::recursive_mutex> lock(g_dragMutex);
  compat::cmn::DragState& drag = Drag();
  if (drag.window == nullptr) return FALSE;
  compat::cmn::Place(drag, compat::cmn::ToScreen(drag.lock, pt));
  return TRUE;
}

BOOL PASCAL CImageList::DragShowNolock(BOOL bShow) {
  std::lock_guard<std::recursive_mutex> lock(g_dragMutex);
  compat::cmn::DragState& drag = Drag();
  if (drag.window == nullptr) return FALSE;
  drag.shown = bShow != FALSE;
  ::ShowWindow(drag.window, drag.shown ? SW_SHOWNOACTIVATE : SW_HIDE);
  return TRUE;
}

BOOL PASCAL CImageList::DragLeave(CWnd*) {
  std::lock_guard<std::recursive_mutex> lock(g_dragMutex);
  compat::cmn::DragState& drag = Drag();
  if (drag.window == nullptr) return FALSE;
  // Window and copy are kept, so another DragEnter can bring the same picture back.
  drag.shown = false;
  ::ShowWindow(drag.window, SW_HIDE);
  drag.lock = nullptr;
  return TRUE;
}
