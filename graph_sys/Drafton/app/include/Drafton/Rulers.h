// The rulers around the editing view: a 2 x 2 static splitter whose top row and left column hold
// a horizontal and a vertical ruler (document units, ticks every 5, 10 and 100, numbers every
// 100) and whose last pane is the editing view. The editing view's updates reach both rulers
// through the main frame; the rulers hide while the zoomed document is smaller than the document.
#pragma once

#include "Drafton/DraftonView.h"
#include "afxext.h"
#include "afxframe.h"

class CRulerView : public CView {
  DECLARE_DYNCREATE(CRulerView)

 public:
  enum { kVertical = 0, kHorizontal = 1 };

  void OnDraw(CDC* pDC) override;
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  void SetRulerType(int type) { m_nRulerType = type; }
  int GetRulerType() const { return m_nRulerType; }
  void UpdateRulersInfo(STRUCT_RULERINFO info);
  CPoint GetMarker() const { return m_ptMarker; }

 protected:
  // Ticks every `spacing` document units, starting `offset` pixels into the ruler.
  void DrawTicker(CDC* pDC, const CRect& rect, int spacing, int offset, bool numbers);
  void DrawCursorPos(CPoint point);
  // The zoomed document's length along the ruler, in whole pixels.
  int ZoomedLength() const;
  afx_msg void OnSetFocus(CWnd* pOldWnd);
  DECLARE_MESSAGE_MAP()

  int m_nRulerType = kHorizontal;
  CPoint m_ptScroll;
  CPoint m_ptMarker;
  bool m_bMarkerShown = false;  // the marker is on the window (a repaint takes it away)
  CSize m_sizeDoc;
  float m_fZoom = 1.0f;
};

class CRulerCornerView : public CView {
  DECLARE_DYNCREATE(CRulerCornerView)

 public:
  void OnDraw(CDC*) override {}
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;

 protected:
  afx_msg void OnSetFocus(CWnd* pOldWnd);
  DECLARE_MESSAGE_MAP()
};

class CRulerPaneSplitter : public CSplitterWnd {
 public:
  CRulerPaneSplitter();

  // Corner, horizontal ruler, vertical ruler and the context's view; 0 at the first failure.
  BOOL CreateRulers(CFrameWnd* pParent, CCreateContext* pContext);
  void ShowRulers(BOOL show, BOOL remember);
  void UpdateRulersInfo(STRUCT_RULERINFO info);
  BOOL RulersWanted() const { return m_bRulersWanted; }
  BOOL RulersShown() const { return m_bRulersShown; }
  CRulerView* HorizontalRuler() const;
  CRulerView* VerticalRuler() const;
  // Keeps the editing view active when a ruler or the corner takes the focus.
  void ActivateEditingPane() { SetActivePane(1, 1); }

 protected:
  // The gaps between panes are not splitter bars: the mouse does nothing there.
  afx_msg void OnLButtonDown(UINT, CPoint) {}
  afx_msg void OnMouseMove(UINT, CPoint) {}
  DECLARE_MESSAGE_MAP()

  BOOL m_bRulersWanted = FALSE;
  BOOL m_bRulersShown = FALSE;
};
