// TEMPORARY stand-in for the frame window until the frame library lands; removed on merge.
#pragma once

#include <vector>

#include "compat/wnd/wnd.h"

class CControlBar;
class CDockBar;

// The record WM_SIZEPARENT carries: the rectangle still free and, with hDWP set, a request to move.
typedef void* HDWP;
struct AFX_SIZEPARENT_PARAMS {
  HDWP hDWP;
  RECT rect;
  SIZE sizeTotal;
  BOOL bStretch;
};

class CFrameWnd : public CWnd {
  DECLARE_DYNCREATE(CFrameWnd)

 public:
  CFrameWnd() = default;
  BOOL IsFrameWnd() const override { return TRUE; }
  virtual void RecalcLayout(BOOL bNotify = TRUE);
  void DelayRecalcLayout(BOOL bNotify = TRUE);
  BOOL m_bLayoutPending = FALSE;
  CRect m_rectClientLeft;

  // ==== Docking of control bars (bars, dock bars, floating frames) ====
 public:
  void EnableDocking(DWORD dwDockStyle);
  void DockControlBar(CControlBar* pBar, UINT nDockBarID = 0, LPCRECT lpRect = nullptr);
  void DockControlBar(CControlBar* pBar, CDockBar* pDockBar, LPCRECT lpRect = nullptr);
  void FloatControlBar(CControlBar* pBar, CPoint point, DWORD dwStyle = 0x2000 /* CBRS_ALIGN_TOP */);
  void ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL bDelay);
  CControlBar* GetControlBar(UINT nID);
  void AddControlBar(CControlBar* pBar);
  void RemoveControlBar(CControlBar* pBar);
  // Sends WM_IDLEUPDATECMDUI to every bar, floating ones included.
  void UpdateControlBarsAtIdle();
  afx_msg BOOL OnBarCheck(UINT nID);
  afx_msg void OnUpdateControlBarMenu(CCmdUI* pCmdUI);
  std::vector<CControlBar*> m_listControlBars;
  DWORD m_dwDockStyle = 0;
  // ==== end of docking ====

  DECLARE_MESSAGE_MAP()
 protected:
  afx_msg void OnSize(UINT nType, int cx, int cy);
};

// Moves each child answering WM_SIZEPARENT into the free client space; the rest goes to nIDLeftOver.
void CompatRepositionBars(CWnd* pWnd, UINT nIDLeftOver, CRect* pLeft);
