// CMiniDockFrameWnd: the small captioned frame a floating bar lives in. It holds one floating
// dock bar with the bar, owned by the main frame (whose bar list still holds the bar); its size
// follows the bar's MRU floating size, and sizing it by its border asks the bar through the
// layout protocol (LM_LENGTHY with the client height, then LM_COMMIT with the client width).
// Closing it hides the bar.
#pragma once

#include "compat/frame/dock_bar.h"

class CMiniDockFrameWnd : public CWnd {
  DECLARE_DYNAMIC(CMiniDockFrameWnd)

 public:
  CMiniDockFrameWnd();
  ~CMiniDockFrameWnd() override;

  // A tool-window frame at (x, y) of the screen, captioned with the bar's text.
  BOOL Create(CFrameWnd* pDockSite, CControlBar* pBar, CPoint point, DWORD dwStyle);
  // Sizes the frame around the bar's floating size.
  void FitToBar();
  // Places the bar in the client area from the protocol's answer for the client size.
  void LayoutBar(BOOL bCommit);
  CControlBar* GetBar() const;

  CDockBar m_wndDockBar{TRUE};
  CFrameWnd* m_pDockSite = nullptr;

 protected:
  void PostNcDestroy() override;
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnClose();
  DECLARE_MESSAGE_MAP()

 private:
  BOOL m_bFitting = FALSE;
};
