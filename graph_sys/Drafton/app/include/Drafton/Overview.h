// The overview: a miniature of the current canvas's whole display with the shown area framed in
// the inverse of the background. A box drawn outside the frame zooms the canvas to it; dragging
// the frame pans the canvas. The overview bar hosts the window and hands it the current canvas.
#pragma once

#include "afxdlg.h"
#include "app_ids.h"
#include "afxframe.h"
#include "compat/kits/SizingControlBar.h"
#include "graph/FGeometry.h"
#include "graph/GraphGUI.h"

class CViewWnd;

#define WM_OVERVIEW_REFIT (WM_USER + 100)

class CDlgOverview : public CDialog {
 public:
  explicit CDlgOverview(CWnd* pParent = nullptr);

  int SetCanvas(CViewWnd* canvas);
  void AttachCanvas(CViewWnd* canvas);
  // The canvas is about to go: an overview showing it falls back to the unattached window.
  void DetachCanvas(CViewWnd* canvas);
  BOOL IsShown();
  BOOL IsAttached() const { return m_bAttached; }
  CViewWnd* GetCanvas() const { return m_pViewWnd; }
  int GetMode() const { return m_nMode; }
  CGraphGUI* GetGraphGUI() { return &m_GraphGUI; }

 protected:
  afx_msg LRESULT OnRefit(WPARAM wParam, LPARAM lParam);
  afx_msg void OnPaint();
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  DECLARE_MESSAGE_MAP()

  bool Ready() { return m_bAttached && m_GraphGUI.hasInitMem(); }
  COLORREF FrameColour();
  CRect ShownRectInPixels();
  void DrawShownRect(CDC* dc, const CRect& rect);
  // Modal tracking; an all-zero result when the capture is lost before the release.
  CFRect TrackZoomBox(CPoint start);
  CRect TrackFrameDrag(CPoint start, CRect frame);

  int m_nMode = 0;
  CViewWnd* m_pViewWnd = nullptr;
  CGraphGUI m_GraphGUI;
  CFRect m_rcView{0, 0, 0, 0};
  int m_bAttached = 0;
};

class COverviewBar : public CSizingControlBarG {
 public:
  COverviewBar() = default;
  ~COverviewBar() override;

  int AttachView(CViewWnd* canvas);
  int IsAttached();
  CDlgOverview* GetOverview() { return m_pOverview; }

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnNcDestroy();
  DECLARE_MESSAGE_MAP()

  CDlgOverview* m_pOverview = nullptr;
};
