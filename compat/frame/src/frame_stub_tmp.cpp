// TEMPORARY: a minimal frame layout until the frame library lands; removed on merge.
#include "compat/frame/control_bar.h"

// Gives CFrameWnd a small layout in which child windows take their share of the client area and
// one child receives the rest. OnSize lays out at once through RecalcLayout, while
// DelayRecalcLayout only sets a flag that the next RecalcLayout clears.
IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
  ON_WM_SIZE()
  ON_COMMAND_EX(ID_VIEW_STATUS_BAR, OnBarCheck)
  ON_UPDATE_COMMAND_UI(ID_VIEW_STATUS_BAR, OnUpdateControlBarMenu)
  ON_COMMAND_EX(ID_VIEW_TOOLBAR, OnBarCheck)
  ON_UPDATE_COMMAND_UI(ID_VIEW_TOOLBAR, OnUpdateControlBarMenu)
END_MESSAGE_MAP()

void CompatRepositionBars(CWnd* pWnd, UINT nIDLeftOver, CRect* pLeft) {
  AFX_SIZEPARENT_PARAMS layout{};
  CRect client;
  pWnd->GetClientRect(&client);
  layout.rect = client;
  layout.bStretch = TRUE;
  layout.hDWP = reinterpret_cast<HDWP>(1);
  HWND leftOver = nullptr;
  for (HWND child = ::GetWindow(pWnd->m_hWnd, GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT)) {
    if (static_cast<UINT>(::GetDlgCtrlID(child)) == nIDLeftOver) {
      // Only remembered here and sized after the loop, because the rectangle is final only once
      // the other children have answered, wherever this child stands in the z-order.
      leftOver = child;
      continue;
    }
    ::SendMessage(child, WM_SIZEPARENT, 0, reinterpret_cast<LPARAM>(&layout));
  }
  // pLeft receives the remainder even when no child has the id nIDLeftOver.
  if (pLeft != nullptr) *pLeft = layout.rect;
  if (leftOver != nullptr) {
    CRect rect(layout.rect);
    ::SetWindowPos(leftOver, nullptr, rect.left, rect.top, rect.Width(), rect.Height(), SWP_NOZORDER);
  }
}

void CFrameWnd::RecalcLayout(BOOL) {
  m_bLayoutPending = FALSE;
  CompatRepositionBars(this, AFX_IDW_PANE_FIRST, &m_rectClientLeft);
}

void CFrameWnd::DelayRecalcLayout(BOOL) { m_bLayoutPending = TRUE; }

void CFrameWnd::OnSize(UINT nType, int cx, int cy) {
  CWnd::OnSize(nType, cx, cy);
  RecalcLayout();
}
