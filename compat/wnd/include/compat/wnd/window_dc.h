// Device contexts of windows as objects: CClientDC (the client area), CWindowDC (the whole
// window) and CPaintDC (BeginPaint/EndPaint around a WM_PAINT handler). Each gives its DC back
// when it goes out of scope.
#pragma once

#include "compat/gdi/cdc.h"
#include "compat/wnd/wnd.h"

class CClientDC : public CDC {
  DECLARE_DYNAMIC(CClientDC)

 public:
  explicit CClientDC(CWnd* pWnd);
  ~CClientDC() override;

 protected:
  HWND m_hWnd;
};

class CWindowDC : public CDC {
  DECLARE_DYNAMIC(CWindowDC)

 public:
  explicit CWindowDC(CWnd* pWnd);
  ~CWindowDC() override;

 protected:
  HWND m_hWnd;
};

class CPaintDC : public CDC {
  DECLARE_DYNAMIC(CPaintDC)

 public:
  explicit CPaintDC(CWnd* pWnd);
  ~CPaintDC() override;

  PAINTSTRUCT m_ps{};

 protected:
  HWND m_hWnd;
};
