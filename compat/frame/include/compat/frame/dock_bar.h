// CDockBar: the frame's strip along one side that holds docked bars in rows (top and bottom) or
// columns (left and right); the floating frame of a bar holds one too. Bars are docked by code
// only: a bar keeps the place it asked for in its row unless the bar before it reaches further.
#pragma once

#include <vector>

#include "compat/frame/control_bar.h"

class CDockBar : public CControlBar {
  DECLARE_DYNAMIC(CDockBar)

 public:
  explicit CDockBar(BOOL bFloating = FALSE);
  ~CDockBar() override;

  BOOL Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID);
  // Docks pBar at lpRect (screen coordinates): into the row (column) that rectangle starts in,
  // after the bars that start before it; a new last row without a rectangle or when none matches.
  void DockControlBar(CControlBar* pBar, LPCRECT lpRect = nullptr);
  BOOL RemoveControlBar(CControlBar* pBar);
  BOOL IsFloatingDockBar() const { return m_bFloating; }
  int GetDockedCount() const;
  int GetDockedVisibleCount() const;
  // The rows (columns) of bars, first to last.
  const std::vector<std::vector<CControlBar*>>& Rows() const { return m_rows; }

  CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
  void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;
  void DoPaint(CDC* pDC) override;

  BOOL m_bFloating;
  CRect m_rectLayout;  // the space the frame offered at the last layout (frame client coordinates)
  BOOL m_bLayoutQuery = FALSE;

 protected:
  afx_msg LRESULT OnSizeParent(WPARAM wParam, LPARAM lParam);
  // Lays the bars out in the given length along the dock; moves them unless only asked.
  CSize LayoutBars(int length, BOOL bMove);
  DECLARE_MESSAGE_MAP()

 private:
  std::vector<std::vector<CControlBar*>> m_rows;
};
