// The editor's resizable docking bar. Docked, it has a caption strip with a double gripper line,
// a hide and a minimize button, and a sizing edge on its inner side that the user drags; floating
// it has neither and follows its floating frame. The mouse never moves it to another side or
// floats it: it stays where its owner docked it.
#pragma once

#include "afxcmn.h"
#include "afxcontrols.h"
#include "afxext.h"
#include "afxframe.h"

#define ID_BAR_HIDE 0xF011
#define ID_BAR_MINIMIZE 0xF012

// The flat icon button of the caption.
class ZqButton : public CButton {
  DECLARE_DYNAMIC(ZqButton)

 public:
  ZqButton() = default;
  virtual void SetFaceIcon(HICON icon, CSize size);
  void SetRaised() { m_bFlatFace = FALSE; }
  void DrawItem(LPDRAWITEMSTRUCT item) override;

  CSize m_szIcon;
  CRect m_rcFace;
  CRect m_rcIconDraw;
  UINT m_nItemState = 0;
  BYTE m_bPressed = FALSE;
  BYTE m_bFlatFace = TRUE;

 protected:
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  afx_msg void OnLButtonUp(UINT flags, CPoint point);
  DECLARE_MESSAGE_MAP()
};

class ZqControlBar : public CControlBar {
  DECLARE_DYNAMIC(ZqControlBar)

 public:
  ZqControlBar();
  ~ZqControlBar() override;

  virtual BOOL Create(CWnd* parent, UINT id, LPCSTR title, CSize defaultSize, DWORD style);
  virtual BOOL IsFloatingBar() const { return !IsDockedHorizontally() && !IsDockedVertically(); }
  BOOL IsDockedHorizontally() const {
    return m_nDockSide == AFX_IDW_DOCKBAR_TOP || m_nDockSide == AFX_IDW_DOCKBAR_BOTTOM;
  }
  BOOL IsDockedVertically() const {
    return m_nDockSide == AFX_IDW_DOCKBAR_LEFT || m_nDockSide == AFX_IDW_DOCKBAR_RIGHT;
  }
  void SetContextMenuId(UINT id) { m_nContextMenu = id; }
  UINT GetContextMenuId() const { return m_nContextMenu; }

  BOOL PreTranslateMessage(MSG* msg) override;
  CSize CalcFixedLayout(BOOL stretch, BOOL horz) override;
  CSize CalcDynamicLayout(int length, DWORD mode) override;
  void OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) override;

  // Caption button rectangles and the first gripper line, client coordinates.
  CRect CaptionButtonRect() const;
  CRect GripperRect() const;

  BOOL m_bInNcRecalc = FALSE;
  BOOL m_bDragging = FALSE;
  BOOL m_bGripper = TRUE;
  BOOL m_bCaptionButtons = TRUE;
  int m_nEdgeWidth = 5;
  UINT m_nContextMenu = 0;
  UINT m_nDockSide = 0;
  CSize m_szMinimum{32, 32};
  CSize m_szDockedH{200, 200};
  CSize m_szDockedV{200, 200};
  CSize m_szFloating{200, 200};
  CRect m_rcSizingEdge;
  CRect m_rcDragBand;
  CPoint m_ptDragStart;
  ZqButton m_btnHide;
  ZqButton m_btnMinimize;
  CImageList m_ilCaption;
  CToolTipCtrl m_tipCaption;
  int m_nMinimizeGlyph = -1;  // glyph last given to the minimize button

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT lpcs);
  afx_msg void OnWindowPosChanged(WINDOWPOS* pos);
  afx_msg void OnNcCalcSize(BOOL calcValidRects, NCCALCSIZE_PARAMS* params);
  afx_msg void OnNcPaint();
  afx_msg void OnPaint();
  afx_msg LRESULT OnNcHitTest(CPoint point);
  afx_msg BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
  afx_msg void OnNcLButtonDown(UINT hitTest, CPoint point);
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  afx_msg void OnLButtonDblClk(UINT flags, CPoint point);
  afx_msg void OnMouseMove(UINT flags, CPoint point);
  afx_msg void OnLButtonUp(UINT flags, CPoint point);
  afx_msg void OnCaptureChanged(CWnd* wnd);
  afx_msg void OnContextMenu(CWnd* wnd, CPoint point);
  afx_msg void OnHide();
  afx_msg void OnMinimize();
  afx_msg void OnUpdateCaptionButton(CCmdUI* cmdUI);
  DECLARE_MESSAGE_MAP()

  void BeginEdgeDrag();
  void EndEdgeDrag(BOOL accept);
  void InvertDragBand(const CRect& rect);
  // The band at the sizing edge, moved by offset (bar window coordinates).
  CRect DragBandAt(CPoint offset) const;
  CPoint ClientToBarWindow(CPoint point) const;
};
