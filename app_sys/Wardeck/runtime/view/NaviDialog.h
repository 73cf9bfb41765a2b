// The navigation window: a small floating overview of one display, drawn whole by its own view
// controller, with the part that the view's base display shows marked by an inverted rectangle.
// Dragging the rectangle, or clicking beside it, pans the base display by the same world vector.
//
// The rectangle is drawn in XOR mode: drawing it twice at one place removes it.
#pragma once

#include "afxdlg.h"
#include "compat/geometry.h"
#include "graph/FGeometry.h"
#include "graph/GraphGUI.h"

class CVGGraph;
class CWardeckView;

class CNaviDialog : public CDialog {
 public:
  static constexpr UINT IDD = 262;

  CNaviDialog(CVGGraph* graph, CWnd* pParent = nullptr);
  ~CNaviDialog() override;

  void AttachGraph(CWardeckView* view);
  void DrawExtentRect(CRect rect);
  void MoveExtent();

  BOOL OnInitDialog() override;

  int IsClosed() const { return m_bClosed; }
  int IsAttached() const { return m_bAttached; }
  CRect GetExtentRect() const { return m_rcExtent; }
  CGraphGUI* GetGraphGUI() { return &m_GraphGUI; }

  int m_bClosed = 1;

 protected:
  afx_msg void OnPaint();
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnRButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnClose();
  DECLARE_MESSAGE_MAP()

 private:
  // The base display's visible world rectangle mapped to this window's client pixels, normalised;
  // empty without a base display.
  CRect MainExtentInClient();

  CWardeckView* m_pView = nullptr;
  int m_bAttached = 0;
  CVGGraph* m_pGraph = nullptr;
  CGraphGUI m_GraphGUI;
  CFRect m_rcMainExtent;
  CRect m_rcExtent;
  CPoint m_ptDragStart;
  CPoint m_ptDrag;
  int m_bDragging = 0;
};
