// The caret's state.
#include "compat/wnd/caret_api.h"

#include <mutex>

#include "compat/wnd/window_api.h"

namespace {

// Keeps the single caret of the process in g_caret, with g_caretMutex guarding each access.
// CreateCaret sets owner and size, ShowCaret and HideCaret move a counter, SetCaretPos stores a
// place, and CaretOwner turns it all into a visibility flag and a rectangle. A null owner means
// there is no caret: showing, hiding and moving then fail.
struct Caret {
  HWND owner = nullptr;
  int width = 0;
  int height = 0;
  POINT position{0, 0};
  int hidden = 1;  // a new caret is hidden until shown
};

std::mutex g_caretMutex;
Caret g_caret;

}  // namespace

BOOL CreateCaret(HWND window, HBITMAP /*bitmap*/, int width, int height) {
  if (!IsWindow(window)) return FALSE;
  std::lock_guard<std::mutex> lock(g_caretMutex);
  g_caret = Caret{};
  g_caret.owner = window;
  // A size of zero or less becomes 1, so the rectangle CaretOwner builds is not empty.
  g_caret.width = width > 0 ? width : 1;
  g_caret.height = height > 0 ? height : 1;
  return TRUE;
}

BOOL DestroyCaret() {
  std::lock_guard<std::mutex> lock(g_caretMutex);
  bool had = g_caret.owner != nullptr;
  g_caret = Caret{};
  return had ? TRUE : FALSE;
}

BOOL ShowCaret(HWND window) {
  std::lock_guard<std::mutex> lock(g_caretMutex);
  if (g_caret.owner == nullptr || (window != nullptr && window != g_caret.owner)) return FALSE;
  // The count stops at 0, so surplus shows are not saved up against later hides.
  if (g_caret.hidden > 0) --g_caret.hidden;
  return TRUE;
}

BOOL HideCaret(HWND window) {
  std::lock_guard<std::mutex> lock(g_caretMutex);
  if (g_caret.owner == nullptr || (window != nullptr && window != g_caret.owner)) return FALSE;
  // Hides add up: two of them on a visible caret need two shows.
  ++g_caret.hidden;
  return TRUE;
}

BOOL SetCaretPos(int x, int y) {
  std::lock_guard<std::mutex> lock(g_caretMutex);
  if (g_caret.owner == nullptr) return FALSE;
  g_caret.position = POINT{x, y};
  return TRUE;
}

BOOL GetCaretPos(LPPOINT point) {
  if (point == nullptr) return FALSE;
  std::lock_guard<std::mutex> lock(g_caretMutex);
  *point = g_caret.position;
  return TRUE;
}

UINT GetCaretBlinkTime() { return 530; }

namespace compat {

HWND CaretOwner(bool* visible, RECT* rect) {
  std::lock_guard<std::mutex> lock(g_caretMutex);
  if (g_caret.owner != nullptr && !IsWindow(g_caret.owner)) g_caret = Caret{};  // its window is gone
  if (visible) *visible = g_caret.owner != nullptr && g_caret.hidden == 0;
  if (rect) {
    *rect = RECT{g_caret.position.x, g_caret.position.y, g_caret.position.x + g_caret.width,
                 g_caret.position.y + g_caret.height};
  }
  return g_caret.owner;
}

}  // namespace compat
