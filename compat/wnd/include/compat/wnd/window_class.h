// Window classes: a name, a window procedure, class styles, a cursor and a background brush.
#pragma once

#include "compat/wnd/messages.h"

typedef WORD ATOM;

struct WNDCLASS {
  UINT style;
  WNDPROC lpfnWndProc;
  int cbClsExtra;
  int cbWndExtra;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  HBRUSH hbrBackground;
  LPCSTR lpszMenuName;
  LPCSTR lpszClassName;
};
typedef WNDCLASS WNDCLASSA;
typedef WNDCLASS* LPWNDCLASS;

// Class names compare without regard to ASCII case. Registering a name twice fails (0).
ATOM RegisterClass(const WNDCLASS* windowClass);
BOOL UnregisterClass(LPCSTR className, HINSTANCE instance);
BOOL GetClassInfo(HINSTANCE instance, LPCSTR className, WNDCLASS* windowClass);
int GetClassName(HWND window, LPSTR className, int maxCount);
ULONG_PTR GetClassLongPtr(HWND window, int index);
ULONG_PTR SetClassLongPtr(HWND window, int index, LONG_PTR value);
inline DWORD GetClassLong(HWND window, int index) { return static_cast<DWORD>(GetClassLongPtr(window, index)); }
inline DWORD SetClassLong(HWND window, int index, LONG value) {
  return static_cast<DWORD>(SetClassLongPtr(window, index, value));
}

// A class with these attributes and the default window procedure; the same attributes give the
// same name. The returned name stays valid for the life of the process.
LPCSTR AfxRegisterWndClass(UINT classStyle, HCURSOR cursor = nullptr, HBRUSH background = nullptr,
                           HICON icon = nullptr);
BOOL AfxRegisterClass(WNDCLASS* windowClass);

// Classes registered by the class library itself.
#define AFX_WND_CLASS "AfxWnd"
#define AFX_WNDFRAMEORVIEW_CLASS "AfxFrameOrView"
#define AFX_WNDMDIFRAME_CLASS "AfxMDIFrame"
#define AFX_WNDCONTROLBAR_CLASS "AfxControlBar"
