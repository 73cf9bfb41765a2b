// CMiniDockFrameWnd: the floating frame of a bar, sized around it and sizing it in turn.
#include <algorithm>

#include "compat/frame/mini_dock_frame.h"
#include "compat/wnd/screen.h"
#include "compat/wnd/window_class.h"

// Gives one control bar a popup window of its own. Create makes the window and a floating dock bar
// inside it, the caller docks the bar there, and FitToBar then sizes the window around the bar.
// Later resizes run the other way: OnSize has LayoutBar ask the bar for a layout that suits the
// new client area. m_bFitting keeps the two directions apart.
IMPLEMENT_DYNAMIC(CMiniDockFrameWnd, CWnd)

BEGIN_MESSAGE_MAP(CMiniDockFrameWnd, CWnd)
  ON_WM_SIZE()
  ON_WM_CLOSE()
END_MESSAGE_MAP()

namespace {
constexpr DWORD kFloatStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_CLIPCHILDREN;
constexpr DWORD kFloatExStyle = WS_EX_TOOLWINDOW;
}  // namespace

CMiniDockFrameWnd::CMiniDockFrameWnd() = default;

CMiniDockFrameWnd::~CMiniDockFrameWnd() { DestroyWindow(); }

BOOL CMiniDockFrameWnd::Create(CFrameWnd* pDockSite, CControlBar* pBar, CPoint point, DWORD dwStyle) {
  m_pDockSite = pDockSite;
  CString title;
  if (pBar != nullptr && pBar->m_hWnd != nullptr) pBar->GetWindowText(title);
  if (!CreateEx(kFloatExStyle, AFX_WNDFRAMEORVIEW_CLASS, title, kFloatStyle, point.x, point.y, 80, 40,
                pDockSite != nullptr ? pDockSite->GetSafeHwnd() : nullptr, nullptr)) {
    return FALSE;
  }
  if (!m_wndDockBar.Create(this, WS_CHILD | WS_VISIBLE | (dwStyle & CBRS_ALIGN_ANY), AFX_IDW_DOCKBAR_FLOAT)) {
    DestroyWindow();
    return FALSE;
  }
  // Replaces the style that Create stored, which lacks CBRS_FLOATING because the call above did
  // not pass it.
  m_wndDockBar.m_dwStyle = (dwStyle & CBRS_ALIGN_ANY) | CBRS_FLOATING;
  return TRUE;
}

// Null until a bar is docked and again once it has left, so callers must check the result.
CControlBar* CMiniDockFrameWnd::GetBar() const {
  for (const auto& row : m_wndDockBar.Rows()) {
    if (!row.empty()) return row.front();
  }
  return nullptr;
}

void CMiniDockFrameWnd::FitToBar() {
  CControlBar* bar = GetBar();
  if (bar == nullptr) return;
  CSize size = bar->CalcDynamicLayout(-1, LM_HORZ | LM_MRUWIDTH);
  CRect rect(0, 0, std::max<int>(size.cx, 1), std::max<int>(size.cy, 1));
  ::AdjustWindowRectEx(&rect, GetStyle(), FALSE, GetExStyle());
  // AdjustWindowRectEx moves the left and top of rect below zero, so only its width and height are
  // used; the position comes from the window as it stands.
  CRect now;
  GetWindowRect(&now);
  // SetWindowPos sends WM_SIZE before it returns. Without the flag, OnSize would commit this size
  // to the bar as if the user had dragged the border.
  m_bFitting = TRUE;
  SetWindowPos(nullptr, now.left, now.top, rect.Width(), rect.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
  m_bFitting = FALSE;
  // OnSize ignored the resize above, so the dock bar and the bar are placed here.
  LayoutBar(FALSE);
}

void CMiniDockFrameWnd::LayoutBar(BOOL bCommit) {
  CControlBar* bar = GetBar();
  CRect client;
  GetClientRect(&client);
  m_wndDockBar.SetWindowPos(nullptr, 0, 0, client.Width(), client.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
  if (bar == nullptr) return;
  CSize size;
  if (bCommit) {
    // The height first (the bar keeps it), then the width, which the bar commits.
    CSize tall = bar->CalcDynamicLayout(client.Height(), LM_HORZ | LM_LENGTHY);
    size = bar->CalcDynamicLayout(client.Width(), LM_HORZ | LM_COMMIT);
    size.cy = tall.cy;
  } else {
    size = bar->CalcDynamicLayout(-1, LM_HORZ | LM_MRUWIDTH);
  }
  // The bar is cut to the client area: a bar 300 wide in a client 250 wide gets 250.
  bar->SetWindowPos(nullptr, 0, 0, std::min<int>(size.cx, client.Width()), std::min<int>(size.cy, client.Height()),
                    SWP_NOZORDER | SWP_NOACTIVATE);
}

void CMiniDockFrameWnd::OnSize(UINT nType, int cx, int cy) {
  CWnd::OnSize(nType, cx, cy);
  // A size that comes before Create has made the dock bar has nothing to lay out.
  if (m_bFitting || m_wndDockBar.m_hWnd == nullptr) return;
  LayoutBar(TRUE);
}

void CMiniDockFrameWnd::OnClose() {
  CControlBar* bar = GetBar();
  if (bar != nullptr && m_pDockSite != nullptr) {
    // Closing only hides: the bar stays docked in this frame, so ShowControlBar can bring both
    // back.
    m_pDockSite->ShowControlBar(bar, FALSE, FALSE);
  } else {
    ShowWindow(SW_HIDE);
  }
}

// The frame that floats a bar makes its mini frame with new; the window ends its life.
void CMiniDockFrameWnd::PostNcDestroy() { delete this; }
