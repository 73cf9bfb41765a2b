// The view in the palette bar's tab "图元": it holds the palette, gives it its folders (the two
// fixed sets, then one per toolbox of the feature catalogue) and answers the canvas's questions
// about the chosen symbol.
#pragma once

#include "Drafton/Palette.h"
#include "afxframe.h"

#define IDC_PALETTE 0xF013

class CMetaBoxView : public CView {
  DECLARE_DYNCREATE(CMetaBoxView)

 public:
  CMetaBoxView() = default;
  ~CMetaBoxView() override = default;

  // 1 with the chosen symbol's class, id and state; 0 (values untouched) when none is chosen.
  int GetCurSymbol(short& symClass, short& symId, short& state);
  int GetCurSymbolClass();
  CGfxOutBarCtrl& Palette() { return m_wndPalette; }

  void OnDraw(CDC*) override {}

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT lpcs);
  afx_msg void OnSize(UINT type, int cx, int cy);
  // A click on the palette leaves the editing view the frame's active view, so the editing
  // commands (undo, redo, the edit menu) keep reaching it.
  afx_msg int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message);
  DECLARE_MESSAGE_MAP()

 private:
  CGfxOutBarCtrl m_wndPalette;
};
