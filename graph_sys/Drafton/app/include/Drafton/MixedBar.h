// The tabbed docking bar: a tab control along the bottom of the client area, one view window per
// tab made from a run-time class; choosing a tab shows its view and hides the one shown before.
// The main frame's palette bar "图元选择" is one, with the single tab "图元".
#pragma once

#include <vector>

#include "Drafton/DockingBar.h"

#define IDC_BAR_TABS 0xF010

struct TabViewEntry {
  CWnd* pWnd;
  char szLabel[32];  // at most 31 bytes, cut at a character boundary
};

class CMixedBar : public ZqControlBar {
 public:
  CMixedBar() = default;
  ~CMixedBar() override;

  BOOL AddTabView(LPCSTR label, CRuntimeClass* viewClass, CCreateContext* context = nullptr);
  void ShowTabView(int tab);
  void ShowTabView(CRuntimeClass* viewClass);
  CWnd* GetShownView() const { return m_pShownView; }
  void SetTabImages(CImageList* images) { m_tabs.SetImageList(images); }
  // Takes tab `tab` out whole: its entry, its tab item and its view window.
  BOOL RemoveTabEntry(int tab);
  int GetTabCount() const { return static_cast<int>(m_tabList.size()); }
  const TabViewEntry* GetTabEntry(int tab) const;

  CTabCtrl m_tabs;
  CToolTipCtrl* m_pTabTips = nullptr;
  int m_nShownTab = 0;
  CWnd* m_pShownView = nullptr;

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT lpcs);
  afx_msg void OnWindowPosChanged(WINDOWPOS* pos);
  afx_msg void OnTabChange(NMHDR* header, LRESULT* result);
  DECLARE_MESSAGE_MAP()

 private:
  void MakeActiveView(CWnd* view);
  std::vector<TabViewEntry*> m_tabList;
};
