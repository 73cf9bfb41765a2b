// The tabbed docking bar: tab views made from run-time classes, shown one at a time.
#include "Drafton/MixedBar.h"

#include "compat/gbk.h"

// Hosts several child windows in one docking bar and shows one at a time, chosen by tabs along the
// bottom. AddTabView needs the bar's window to exist; it creates a view from its run-time class
// and appends it. A tab click or a ShowTabView call then swaps the visible view and makes it
// active. A tab must have the same index in m_tabList and in the tab control, since each index is
// used for the other. m_pShownView and m_nShownTab record what is showing.
BEGIN_MESSAGE_MAP(CMixedBar, ZqControlBar)
ON_WM_CREATE()
ON_WM_WINDOWPOSCHANGED()
ON_NOTIFY(TCN_SELCHANGE, IDC_BAR_TABS, OnTabChange)
END_MESSAGE_MAP()

CMixedBar::~CMixedBar() {
  // Frees only the entries; the view windows are children of the bar and are destroyed with its
  // window.
  for (TabViewEntry* entry : m_tabList) delete entry;
  m_tabList.clear();
}

int CMixedBar::OnCreate(LPCREATESTRUCT lpcs) {
  if (ZqControlBar::OnCreate(lpcs) == -1) return -1;
  if (!m_tabs.Create(WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | TCS_TOOLTIPS | TCS_BOTTOM, CRect(0, 0, 0, 0), this, IDC_BAR_TABS)) {
    TRACE("Unable to create tab control bar\n");
    return -1;
  }
  m_tabs.SetFont(CFont::FromHandle(static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT))), TRUE);
  m_pTabTips = m_tabs.GetToolTips();
  m_tabs.SetToolTips(m_pTabTips);
  return 0;
}

// Climbs from the nearest parent frame while that frame is itself a child window with a frame
// above it, stopping at an MDI main frame. A window not derived from CView is skipped, because
// SetActiveView takes a CView.
void CMixedBar::MakeActiveView(CWnd* view) {
  CFrameWnd* frame = GetParentFrame();
  // A floating bar's own frame is not the one that keeps views.
  while (frame != nullptr && frame->GetParentFrame() != nullptr && !frame->IsKindOf(RUNTIME_CLASS(CMDIFrameWnd)) &&
         frame->GetStyle() & WS_CHILD) {
    frame = frame->GetParentFrame();
  }
  if (frame != nullptr && view != nullptr && view->IsKindOf(RUNTIME_CLASS(CView))) {
    frame->SetActiveView(static_cast<CView*>(view), TRUE);
  }
}

BOOL CMixedBar::AddTabView(LPCSTR label, CRuntimeClass* viewClass, CCreateContext* context) {
  if (m_hWnd == nullptr || viewClass == nullptr || !viewClass->IsDerivedFrom(RUNTIME_CLASS(CWnd))) return FALSE;
  CCreateContext empty;
  if (context == nullptr) context = &empty;
  CWnd* view = nullptr;
  try {
    view = static_cast<CWnd*>(viewClass->CreateObject());
  } catch (...) {
    view = nullptr;
  }
  if (view == nullptr) {
    TRACE("Out of memory creating a view.\n");
    return FALSE;
  }
  if (!view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(0, 0, 0, 0), this, 0, context)) {
    TRACE("Warning: couldn't create client pane for view.\n");
    return FALSE;
  }
  // The tab control spans the client area under the views: each view lies above it.
  view->SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  auto* entry = new TabViewEntry{view, {}};
  // The label is cut to the entry's fixed field, and both the tooltip and the tab take their text
  // from there.
  gbk::CopyToField(entry->szLabel, sizeof entry->szLabel, label);
  m_tabList.push_back(entry);
  const int n = GetTabCount();
  if (m_pTabTips != nullptr) {
    CRect none(0, 0, 0, 0);
    m_pTabTips->AddTool(&m_tabs, entry->szLabel, n == 1 ? nullptr : &none, static_cast<UINT_PTR>(n - 1));
  }
  if (n == 1) {
    m_pShownView = view;
    MakeActiveView(view);
  } else {
    view->EnableWindow(FALSE);
    view->ShowWindow(SW_HIDE);
  }
  TCITEM item{};
  item.mask = TCIF_TEXT | TCIF_IMAGE;
  item.pszText = entry->szLabel;
  item.iImage = n - 1;
  // n already counts the new entry, so it lies past the end of the tab control, which then
  // appends: the first tab is inserted with n = 1 and gets index 0.
  m_tabs.InsertItem(n, &item);
  return TRUE;
}

const TabViewEntry* CMixedBar::GetTabEntry(int tab) const {
  return tab >= 0 && tab < GetTabCount() ? m_tabList[static_cast<size_t>(tab)] : nullptr;
}

void CMixedBar::ShowTabView(int tab) {
  if (tab < 0 || tab == m_nShownTab || tab >= GetTabCount()) return;
  TabViewEntry* entry = m_tabList[static_cast<size_t>(tab)];
  if (m_nShownTab != -1 && m_pShownView != nullptr) {
    m_pShownView->EnableWindow(FALSE);
    m_pShownView->ShowWindow(SW_HIDE);
  }
  entry->pWnd->EnableWindow(TRUE);
  entry->pWnd->ShowWindow(SW_SHOW);
  entry->pWnd->SetFocus();
  m_pShownView = entry->pWnd;
  MakeActiveView(m_pShownView);
  m_nShownTab = tab;
  // Setting the selection from code sends no TCN_SELCHANGE, so this does not lead back into
  // OnTabChange.
  m_tabs.SetCurSel(tab);
}

// Shows the first tab whose view is of the class or derived from it; without a match the current
// view stays.
void CMixedBar::ShowTabView(CRuntimeClass* viewClass) {
  if (viewClass == nullptr) return;
  for (int i = 0; i < GetTabCount(); ++i) {
    CWnd* view = m_tabList[static_cast<size_t>(i)]->pWnd;
    if (!view->IsKindOf(viewClass)) continue;
    if (m_pShownView != nullptr) {
      m_pShownView->EnableWindow(FALSE);
      m_pShownView->ShowWindow(SW_HIDE);
    }
    m_pShownView = view;
    view->EnableWindow(TRUE);
    view->ShowWindow(SW_SHOW);
    view->SetFocus();
    MakeActiveView(view);
    m_nShownTab = i;
    m_tabs.SetCurSel(i);
    return;
  }
}

BOOL CMixedBar::RemoveTabEntry(int tab) {
  if (tab < 0 || tab >= GetTabCount()) return FALSE;
  TabViewEntry* entry = m_tabList[static_cast<size_t>(tab)];
  m_tabList.erase(m_tabList.begin() + tab);
  m_tabs.DeleteItem(tab);
  const bool wasShown = entry->pWnd == m_pShownView;
  entry->pWnd->DestroyWindow();
  delete entry;
  if (wasShown) {
    m_pShownView = nullptr;
    // Cleared first, because ShowTabView(0) returns at once when tab 0 is still recorded as shown.
    m_nShownTab = -1;
    if (GetTabCount() > 0) ShowTabView(0);
  } else if (m_nShownTab > tab) {
    // Tabs behind the removed one move down: with tab 3 shown, removing tab 1 leaves the same view
    // at tab 2.
    --m_nShownTab;
    m_tabs.SetCurSel(m_nShownTab);
  }
  return TRUE;
}

void CMixedBar::OnTabChange(NMHDR*, LRESULT*) {
  const int tab = m_tabs.GetCurSel();
  if (tab < 0) return;
  ShowTabView(tab);
  RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE);
}

// The margins depend on the docking side, read from the parent's control id; a floating bar takes
// the last case. In each case the views lie 3 pixels inside the tab control at the left, top and
// right, and 24 above its bottom edge, which leaves the tabs visible. Docked left at 200 by 150,
// the tab control is 183 by 119 at (5, 20) and the views are 177 by 92 at (8, 23).
void CMixedBar::OnWindowPosChanged(WINDOWPOS* pos) {
  const int cx = pos->cx, cy = pos->cy;
  CRect tabs, view;
  const CWnd* parent = GetParent();
  const UINT side = parent != nullptr ? static_cast<UINT>(parent->GetDlgCtrlID()) : 0;
  if (side == AFX_IDW_DOCKBAR_TOP || side == AFX_IDW_DOCKBAR_BOTTOM) {
    tabs = CRect(CPoint(17, 5), CSize(cx - 25, cy - 17));
    view = CRect(CPoint(20, 8), CSize(cx - 31, cy - 44));
  } else if (side == AFX_IDW_DOCKBAR_LEFT || side == AFX_IDW_DOCKBAR_RIGHT) {
    tabs = CRect(CPoint(5, 20), CSize(cx - 17, cy - 31));
    view = CRect(CPoint(8, 23), CSize(cx - 23, cy - 58));
  } else {
    tabs = CRect(CPoint(5, 5), CSize(cx - 10, cy - 7));
    view = CRect(CPoint(8, 8), CSize(cx - 16, cy - 34));
  }
  if (!(pos->flags & SWP_NOSIZE)) {
    if (m_tabs.m_hWnd != nullptr) m_tabs.MoveWindow(&tabs, TRUE);
    for (TabViewEntry* entry : m_tabList) entry->pWnd->MoveWindow(&view, TRUE);
  }
  ZqControlBar::OnWindowPosChanged(pos);
}
