// CSizingControlBar: a docking panel the user sizes by its inner edge (the edge toward the client
// area). Docked at the top or bottom it keeps its height (m_szHorz.cy) and spans the width; at the
// left or right it keeps its width (m_szVert.cx) and spans the height; floating it answers the
// layout protocol with m_szFloat. The style word (SetSCBStyle) adds SCBS_SHOWEDGES, drawing the
// bar's edges, and SCBS_SIZECHILD, keeping the first child window on the whole client area.
// CSizingControlBarG adds the caption strip with a gripper, the title and a close button that
// hides the bar.
#pragma once

#include "afxext.h"

#define SCBS_EDGELEFT 0x00000001
#define SCBS_EDGERIGHT 0x00000002
#define SCBS_EDGETOP 0x00000004
#define SCBS_EDGEBOTTOM 0x00000008
#define SCBS_EDGEALL 0x0000000F
#define SCBS_SHOWEDGES 0x00000010
#define SCBS_SIZECHILD 0x00000020

class CSizingControlBar : public CControlBar {
  DECLARE_DYNAMIC(CSizingControlBar)

 public:
  CSizingControlBar();
  ~CSizingControlBar() override;

  virtual BOOL Create(LPCSTR lpszWindowName, CWnd* pParentWnd, CSize sizeDefault, BOOL bHasGripper, UINT nID,
                      DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP);
  virtual BOOL Create(LPCSTR lpszWindowName, CWnd* pParentWnd, UINT nID,
                      DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP);

  DWORD GetSCBStyle() const { return m_dwSCBStyle; }
  void SetSCBStyle(DWORD dwSCBStyle) { m_dwSCBStyle = dwSCBStyle & ~SCBS_EDGEALL; }
  // The docked width at the left or right and the docked height at the top or bottom, both from size.
  void SetDockedSize(CSize size);
  BOOL IsFloating() const { return CControlBar::IsFloating(); }

  CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
  CSize CalcDynamicLayout(int nLength, DWORD nMode) override;
  void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;

  CSize m_szHorz{200, 200};
  CSize m_szVert{200, 200};
  CSize m_szFloat{200, 200};
  CSize m_szMinHorz{33, 32};
  CSize m_szMinVert{33, 32};
  CSize m_szMinFloat{37, 32};
  int m_cxEdge = 5;
  DWORD m_dwSCBStyle = 0;
  BOOL m_bHasGripper = FALSE;

  // The sizing edge (window coordinates), or an empty rectangle when the bar has none there.
  CRect GetSizingEdge() const;
  // Moves the inner edge by delta pixels toward the client area (negative: away), within limits.
  void MoveEdgeBy(int delta);

 protected:
  // The non-client strip above or beside the client area (the caption of the G form).
  virtual int GripperThickness() const { return 0; }
  virtual void NcPaintGripper(CDC* pDC, CRect rcClient);
  afx_msg void OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp);
  afx_msg void OnNcPaint();
  afx_msg LRESULT OnNcHitTest(CPoint point);
  afx_msg void OnNcLButtonDown(UINT nHitTest, CPoint point);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnCaptureChanged(CWnd* pWnd);
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnWindowPosChanged(WINDOWPOS* lpwndpos);
  afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
  DECLARE_MESSAGE_MAP()

  BOOL m_bTracking = FALSE;
  CPoint m_ptTrackStart;
  int m_nTrackStartSize = 0;
  CRect m_rcBand;
  UINT m_nLastSide = 0;
  void DrawBand(const CRect& rect);
};

class CSizingControlBarG : public CSizingControlBar {
  DECLARE_DYNAMIC(CSizingControlBarG)

 public:
  CSizingControlBarG();
  ~CSizingControlBarG() override;

  // The close button in window coordinates (empty while floating).
  CRect GetCloseButtonRect() const;
  static constexpr int kCaptionHeight = 16;

 protected:
  int GripperThickness() const override;
  void NcPaintGripper(CDC* pDC, CRect rcClient) override;
  afx_msg LRESULT OnNcHitTest(CPoint point);
  afx_msg void OnNcLButtonDown(UINT nHitTest, CPoint point);
  DECLARE_MESSAGE_MAP()
};
