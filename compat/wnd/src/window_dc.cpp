// CClientDC, CWindowDC and CPaintDC.
#include "compat/wnd/window_dc.h"

// Ties a device context to the life of a C++ object: constructors obtain and attach it,
// destructors detach it and give it back for the same window, a null CWnd standing for a null
// handle.
IMPLEMENT_DYNAMIC(CClientDC, CDC)
IMPLEMENT_DYNAMIC(CWindowDC, CDC)
IMPLEMENT_DYNAMIC(CPaintDC, CDC)

CClientDC::CClientDC(CWnd* pWnd) : m_hWnd(pWnd ? pWnd->m_hWnd : nullptr) { Attach(::GetDC(m_hWnd)); }

CClientDC::~CClientDC() {
  HDC dc = Detach();
  if (dc != nullptr) ::ReleaseDC(m_hWnd, dc);
}

CWindowDC::CWindowDC(CWnd* pWnd) : m_hWnd(pWnd ? pWnd->m_hWnd : nullptr) { Attach(::GetWindowDC(m_hWnd)); }

CWindowDC::~CWindowDC() {
  HDC dc = Detach();
  if (dc != nullptr) ::ReleaseDC(m_hWnd, dc);
}

CPaintDC::CPaintDC(CWnd* pWnd) : m_hWnd(pWnd ? pWnd->m_hWnd : nullptr) { Attach(::BeginPaint(m_hWnd, &m_ps)); }

CPaintDC::~CPaintDC() {
  // EndPaint gets the PAINTSTRUCT that BeginPaint filled, so m_ps must keep its contents in
  // between.
  Detach();
  ::EndPaint(m_hWnd, &m_ps);
}
