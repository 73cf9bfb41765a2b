/*
 * Wraps window checks and stock cursors, testing a handle before it is used.
 */
#include "common/WindowCalls.h"

#include "compat/wnd/cursor_api.h"
#include "compat/wnd/window_api.h"

namespace vectalo {

bool WindowExists(HWND hWnd) { return hWnd != nullptr && ::IsWindow(hWnd); }

// For a null or dead handle GetClientRect is not called, and rect keeps its old content.
bool ReadClientRect(HWND hWnd, RECT* rect) { return WindowExists(hWnd) && ::GetClientRect(hWnd, rect); }

// A null instance selects the system's shared cursors, which the caller must not destroy.
HCURSOR LoadSystemCursor(SystemCursor cursor) {
  switch (cursor) {
    case SystemCursor::SizeNeSw:
      return ::LoadCursor(nullptr, IDC_SIZENESW);
    case SystemCursor::SizeNwSe:
      return ::LoadCursor(nullptr, IDC_SIZENWSE);
    case SystemCursor::SizeAll:
      return ::LoadCursor(nullptr, IDC_SIZEALL);
    case SystemCursor::UpArrow:
      return ::LoadCursor(nullptr, IDC_UPARROW);
    case SystemCursor::Cross:
      return ::LoadCursor(nullptr, IDC_CROSS);
  }
  return nullptr;
}

}  // namespace vectalo
