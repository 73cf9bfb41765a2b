// Children addressed by id, window placement and flashing.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "compat/wnd/paint_api.h"
#include "window_manager.h"

using namespace compat::wnd;

// Reaches a dialog's children by id and saves, restores and flashes windows. The item calls look
// the child up with GetDlgItem and pass on to the plain window call, giving 0 or FALSE when there
// is no such child. The integer pair goes through the text pair, so a number lives only as the
// item's text. GetWindowPlacement reads the window state under Mutex(), while SetWindowPlacement
// goes through the public calls without taking it here.
LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND item = GetDlgItem(dialog, id);
  return item ? SendMessage(item, message, wParam, lParam) : 0;
}

BOOL SetDlgItemText(HWND dialog, int id, LPCSTR text) {
  HWND item = GetDlgItem(dialog, id);
  return item ? SetWindowText(item, text) : FALSE;
}

UINT GetDlgItemText(HWND dialog, int id, LPSTR text, int maxCount) {
  // Emptied before the lookup, so a missing item leaves an empty string, not the caller's old
  // bytes.
  if (text != nullptr && maxCount > 0) text[0] = '\0';
  HWND item = GetDlgItem(dialog, id);
  return item ? static_cast<UINT>(GetWindowText(item, text, maxCount)) : 0;
}

BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned) {
  char text[16];
  if (isSigned) {
    std::snprintf(text, sizeof text, "%d", static_cast<int>(value));
  } else {
    std::snprintf(text, sizeof text, "%u", value);
  }
  return SetDlgItemText(dialog, id, text);
}

UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned) {
  // Set first so that each early return reports failure; a returned 0 alone could also be a real
  // zero.
  if (translated) *translated = FALSE;
  char text[64] = {};
  if (GetDlgItemText(dialog, id, text, sizeof text) == 0) return 0;
  const char* start = text;
  while (*start == ' ') ++start;
  if (*start == '\0' || (!isSigned && *start == '-')) return 0;
  char* end = nullptr;
  // strtoll sets errno on overflow but never clears it, so a stale ERANGE would reject a good
  // number.
  errno = 0;
  long long number = std::strtoll(start, &end, 10);
  while (end && *end == ' ') ++end;
  if (end == start || (end && *end != '\0') || errno == ERANGE) return 0;
  // The 64-bit value is checked before narrowing: 3000000000 passes unsigned but fails signed, and
  // a signed -1 returns as 0xFFFFFFFF.
  if (isSigned ? (number < INT32_MIN || number > INT32_MAX) : (number < 0 || number > UINT32_MAX)) return 0;
  if (translated) *translated = TRUE;
  return static_cast<UINT>(number);
}

BOOL GetWindowPlacement(HWND handle, WINDOWPLACEMENT* placement) {
  if (placement == nullptr) return FALSE;
  std::lock_guard<std::mutex> lock(Mutex());
  Window* window = FindLocked(handle);
  if (window == nullptr) return FALSE;
  placement->length = sizeof(WINDOWPLACEMENT);
  placement->flags = 0;
  // Maximized and minimized win over visibility, so a hidden maximized window reports
  // SW_SHOWMAXIMIZED, not SW_HIDE.
  placement->showCmd = (window->style & WS_MAXIMIZE)   ? SW_SHOWMAXIMIZED
                       : (window->style & WS_MINIMIZE) ? SW_SHOWMINIMIZED
                       : (window->style & WS_VISIBLE)  ? SW_SHOWNORMAL
                                                       : SW_HIDE;
  placement->ptMinPosition = POINT{-1, -1};
  placement->ptMaxPosition = POINT{-1, -1};
  placement->rcNormalPosition = window->hasNormalRect ? window->normalRect : window->rect;
  return TRUE;
}

BOOL SetWindowPlacement(HWND handle, const WINDOWPLACEMENT* placement) {
  if (placement == nullptr || !IsWindow(handle)) return FALSE;
  const RECT& normal = placement->rcNormalPosition;
  if (IsZoomed(handle) || IsIconic(handle)) ShowWindow(handle, SW_RESTORE);
  SetWindowPos(handle, nullptr, normal.left, normal.top, normal.right - normal.left, normal.bottom - normal.top,
               SWP_NOZORDER | SWP_NOACTIVATE);
  // Shown last, so a maximize or minimize follows the move to the normal rectangle.
  ShowWindow(handle, static_cast<int>(placement->showCmd));
  return TRUE;
}

BOOL FlashWindow(HWND handle, BOOL /*invert*/) {
  // Nobody watches a headless screen blink; the caption is redrawn as the state suggests.
  if (!IsWindow(handle)) return FALSE;
  RedrawWindow(handle, nullptr, nullptr, RDW_FRAME);
  return GetActiveWindow() == handle;
}
