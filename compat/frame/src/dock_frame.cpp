// The frame's side of docking: its dock bars, its list of bars, docking by code, floating,
// showing and hiding bars, and the bar commands of the View menu.
#include <algorithm>

#include "compat/frame/control_bar.h"
#include "compat/frame/dock_bar.h"
#include "compat/frame/mini_dock_frame.h"

namespace {

// Lets a frame window dock, float, show and hide its control bars. EnableDocking makes a dock bar
// for each side asked for, and DockBarOf finds it again by its child id, so the frame keeps no
// pointer to it. A bar that is docked or newly floated moves into a CDockBar, joins
// m_listControlBars if it had no dock site, and the frame is laid out again. That list serves the
// lookup by id, the idle updates and the bar commands of the menu.
struct DockSide {
  DWORD align;
  UINT id;
};
// The order the frame makes them in is the order they take space: top and bottom span the width.
constexpr DockSide kSides[] = {{CBRS_ALIGN_TOP, AFX_IDW_DOCKBAR_TOP},
                               {CBRS_ALIGN_BOTTOM, AFX_IDW_DOCKBAR_BOTTOM},
                               {CBRS_ALIGN_LEFT, AFX_IDW_DOCKBAR_LEFT},
                               {CBRS_ALIGN_RIGHT, AFX_IDW_DOCKBAR_RIGHT}};

// GetDlgItem may return a temporary wrapper that is no CDockBar, so the handle is looked up in the
// permanent map and the class is checked before the cast. Null means that the side has no dock
// bar.
CDockBar* DockBarOf(CFrameWnd* frame, UINT id) {
  CWnd* child = frame->GetDlgItem(static_cast<int>(id));
  if (child == nullptr) return nullptr;
  CWnd* permanent = CWnd::FromHandlePermanent(child->m_hWnd);
  if (permanent == nullptr || !permanent->IsKindOf(RUNTIME_CLASS(CDockBar))) return nullptr;
  return static_cast<CDockBar*>(permanent);
}

// A floating frame left without a bar goes away.
void DropEmptyFloatingFrame(CDockBar* dockBar) {
  // The dock bars of the frame's sides stay when empty. Destroying the mini frame's window also
  // deletes its object, through PostNcDestroy.
  if (dockBar == nullptr || !dockBar->IsFloatingDockBar() || dockBar->GetDockedCount() != 0) return;
  CWnd* mini = dockBar->GetParent();
  if (mini != nullptr) mini->DestroyWindow();
}

}  // namespace

void CFrameWnd::EnableDocking(DWORD dwDockStyle) {
  m_dwDockStyle |= dwDockStyle & CBRS_ALIGN_ANY;
  for (const DockSide& side : kSides) {
    // A side that already has its dock bar is passed over, so later calls can add sides without
    // making duplicates.
    if (!(dwDockStyle & side.align) || DockBarOf(this, side.id) != nullptr) continue;
    auto* dockBar = new CDockBar(FALSE);
    // Nothing here keeps the pointer, so the dock bar has to free itself along with its window.
    dockBar->m_bAutoDelete = TRUE;
    DWORD border = 0;
    if (side.align == CBRS_ALIGN_TOP) border = CBRS_BORDER_BOTTOM;
    if (!dockBar->Create(this, WS_CHILD | WS_VISIBLE | side.align | border, side.id)) {
      delete dockBar;
    }
  }
}

void CFrameWnd::DockControlBar(CControlBar* pBar, UINT nDockBarID, LPCRECT lpRect) {
  CDockBar* dockBar = nullptr;
  if (nDockBarID != 0) {
    dockBar = DockBarOf(this, nDockBarID);
  } else {
    // The first side the bar and the frame both accept.
    for (const DockSide& side : kSides) {
      if (!(pBar->m_dwDockStyle & side.align)) continue;
      // A side the bar accepts may not be enabled in the frame. For a bar that allows left and
      // right in a frame with only a right dock bar, left gives null and the search goes on to
      // right.
      dockBar = DockBarOf(this, side.id);
      if (dockBar != nullptr) break;
    }
  }
  if (dockBar == nullptr) return;
  DockControlBar(pBar, dockBar, lpRect);
}

void CFrameWnd::DockControlBar(CControlBar* pBar, CDockBar* pDockBar, LPCRECT lpRect) {
  if (pBar == nullptr || pDockBar == nullptr || pBar->m_hWnd == nullptr) return;
  // Read before docking, because CDockBar::DockControlBar takes the bar out of its old dock bar
  // and overwrites m_pDockBar.
  CDockBar* previous = pBar->m_pDockBar;
  if (pBar->m_pDockSite == nullptr) {
    pBar->m_pDockSite = this;
    AddControlBar(pBar);
  }
  pDockBar->DockControlBar(pBar, lpRect);
  // Only now has the bar left its old place, so the count of docked bars can show whether a
  // floating frame is empty.
  if (previous != nullptr && previous != pDockBar) DropEmptyFloatingFrame(previous);
  RecalcLayout();
}

void CFrameWnd::FloatControlBar(CControlBar* pBar, CPoint point, DWORD dwStyle) {
  if (pBar == nullptr || pBar->m_hWnd == nullptr) return;
  CDockBar* previous = pBar->m_pDockBar;
  if (previous != nullptr && previous->IsFloatingDockBar()) {
    // Already floating: the frame only moves.
    CWnd* mini = previous->GetParent();
    if (mini != nullptr) mini->SetWindowPos(nullptr, point.x, point.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    return;
  }
  auto* mini = new CMiniDockFrameWnd;
  if (!mini->Create(this, pBar, point, dwStyle)) {
    delete mini;
    return;
  }
  if (pBar->m_pDockSite == nullptr) {
    pBar->m_pDockSite = this;
    AddControlBar(pBar);
  }
  mini->m_wndDockBar.DockControlBar(pBar, nullptr);
  // The bar's parent is now the dock bar of the mini frame; the owner keeps it tied to this frame.
  pBar->SetOwner(this);
  // FitToBar finds the bar through the dock bar, so it does nothing unless the bar is docked
  // first.
  mini->FitToBar();
  // A hidden bar leaves its mini frame hidden until ShowControlBar shows both. SW_SHOWNA does not
  // take the activation from the current window.
  if (pBar->IsVisible()) mini->ShowWindow(SW_SHOWNA);
  RecalcLayout();
}

void CFrameWnd::ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL bDelay) {
  if (pBar == nullptr || pBar->m_hWnd == nullptr) return;
  pBar->ShowWindow(bShow ? SW_SHOWNA : SW_HIDE);
  // A floating bar's window is inside the mini frame, so the two must be shown and hidden together
  // or an empty frame would stay on screen.
  if (pBar->IsFloating()) {
    CWnd* mini = pBar->m_pDockBar->GetParent();
    if (mini != nullptr) mini->ShowWindow(bShow ? SW_SHOWNA : SW_HIDE);
  }
  if (bDelay) {
    DelayRecalcLayout();
  } else {
    RecalcLayout();
  }
}

CControlBar* CFrameWnd::GetControlBar(UINT nID) {
  for (CControlBar* bar : m_listControlBars) {
    if (bar->m_hWnd != nullptr && static_cast<UINT>(bar->GetDlgCtrlID()) == nID) return bar;
  }
  return nullptr;
}

void CFrameWnd::AddControlBar(CControlBar* pBar) {
  if (pBar == nullptr) return;
  // Each bar is listed once, so it gets one update per idle pass.
  if (std::find(m_listControlBars.begin(), m_listControlBars.end(), pBar) == m_listControlBars.end()) {
    m_listControlBars.push_back(pBar);
  }
}

void CFrameWnd::RemoveControlBar(CControlBar* pBar) {
  m_listControlBars.erase(std::remove(m_listControlBars.begin(), m_listControlBars.end(), pBar),
                          m_listControlBars.end());
}

void CFrameWnd::UpdateControlBarsAtIdle() {
  // Copied first: an update handler may create or destroy a bar.
  std::vector<CControlBar*> bars = m_listControlBars;
  for (CControlBar* bar : bars) {
    // The search compares addresses only, so a bar that an earlier handler took off the list is
    // skipped without being touched.
    if (std::find(m_listControlBars.begin(), m_listControlBars.end(), bar) == m_listControlBars.end()) continue;
    if (bar->m_hWnd == nullptr || !bar->IsVisible()) continue;
    // SendMessageToDescendants leaves out the window it is called on, so the bar itself is sent
    // the message first.
    bar->SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
    bar->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
  }
}

void CFrameWnd::UpdateFloatingControlBars() {
  std::vector<CControlBar*> bars = m_listControlBars;
  for (CControlBar* bar : bars) {
    if (std::find(m_listControlBars.begin(), m_listControlBars.end(), bar) == m_listControlBars.end()) continue;
    if (bar->m_hWnd == nullptr || !bar->IsVisible() || !bar->IsFloating()) continue;
    bar->SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
    bar->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
  }
}

// The command id doubles as the bar's control id. FALSE tells the caller that no bar has this id
// and the command was not handled.
BOOL CFrameWnd::OnBarCheck(UINT nID) {
  CControlBar* bar = GetControlBar(nID);
  if (bar == nullptr) return FALSE;
  ShowControlBar(bar, !bar->IsVisible(), FALSE);
  return TRUE;
}

void CFrameWnd::OnUpdateControlBarMenu(CCmdUI* pCmdUI) {
  CControlBar* bar = GetControlBar(pCmdUI->m_nID);
  if (bar == nullptr) {
    // The id belongs to no bar here, so another handler gets the chance to update the item.
    pCmdUI->ContinueRouting();
    return;
  }
  pCmdUI->SetCheck(bar->IsVisible() ? 1 : 0);
}
