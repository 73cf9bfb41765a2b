// Painting: the update region of each window, WM_ERASEBKGND and WM_PAINT, device contexts of
// windows, and snapshots of a window or of the screen as PNG.
#pragma once

#include "compat/wnd/messages.h"

struct PAINTSTRUCT {
  HDC hdc;
  BOOL fErase;
  RECT rcPaint;
  BOOL fRestore;
  BOOL fIncUpdate;
  BYTE rgbReserved[32];
};
typedef PAINTSTRUCT* LPPAINTSTRUCT;

#define RDW_INVALIDATE 0x0001
#define RDW_INTERNALPAINT 0x0002
#define RDW_ERASE 0x0004
#define RDW_VALIDATE 0x0008
#define RDW_NOINTERNALPAINT 0x0010
#define RDW_NOERASE 0x0020
#define RDW_NOCHILDREN 0x0040
#define RDW_ALLCHILDREN 0x0080
#define RDW_UPDATENOW 0x0100
#define RDW_ERASENOW 0x0200
#define RDW_FRAME 0x0400
#define RDW_NOFRAME 0x0800

#define DCX_WINDOW 0x00000001L
#define DCX_CACHE 0x00000002L
#define DCX_CLIPCHILDREN 0x00000008L
#define DCX_CLIPSIBLINGS 0x00000010L
#define DCX_PARENTCLIP 0x00000020L
// Drawing through a window whose updates are locked (drag bands over a locked frame).
#define DCX_LOCKWINDOWUPDATE 0x00000400L

// The update region is kept as the smallest rectangle holding every invalidated part.
BOOL InvalidateRect(HWND window, LPCRECT rect, BOOL erase);
BOOL ValidateRect(HWND window, LPCRECT rect);
// Regions count with their bounding box.
BOOL InvalidateRgn(HWND window, HRGN region, BOOL erase);
BOOL ValidateRgn(HWND window, HRGN region);
BOOL GetUpdateRect(HWND window, LPRECT rect, BOOL erase);
// Sends WM_PAINT at once when the window has something to paint.
BOOL UpdateWindow(HWND window);
BOOL RedrawWindow(HWND window, LPCRECT rect, HRGN region, UINT flags);
// One window at a time: while locked it keeps its update region but is not painted.
BOOL LockWindowUpdate(HWND window);

HDC BeginPaint(HWND window, LPPAINTSTRUCT paint);
BOOL EndPaint(HWND window, const PAINTSTRUCT* paint);
// GetDC, GetWindowDC and ReleaseDC are the drawing layer's; they reach each window's surface
// through the window layer. GetDCEx takes DCX_WINDOW and ignores the clip region.
HDC GetDCEx(HWND window, HRGN clip, DWORD flags);

namespace compat {
class PixelSurface;

// What a window shows (its own pixels with its visible children over them), or the whole virtual
// screen composed from the visible top-level windows in z-order over the desktop colour.
bool CaptureWindow(HWND window, PixelSurface& out);
void CaptureScreen(PixelSurface& out);
// The window's own pixels (and those of its children over them), as PNG at a UTF-8 path.
bool SaveWindowPng(HWND window, const char* utf8Path);
// The screen composed from the visible top-level windows in z-order, as PNG.
bool SaveScreenPng(const char* utf8Path);
// One monitor's part of that screen (index into the monitor layout, 0 the primary), as PNG; false
// for an index outside the layout.
bool SaveMonitorPng(int monitor, const char* utf8Path);
}  // namespace compat
