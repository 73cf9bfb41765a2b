// The strip of ten picture buttons that shows the states of the symbol chosen in the palette, one
// button per state. A click chooses the state the next placed symbol takes (and arms the creation
// tool again through WM_APP+14 to the main window); a right click offers to delete that state from
// the common symbol library, which is then saved whole.
#pragma once

#include "Drafton/SymbolStateStrip.h"
#include "afxdlg.h"
#include "afxwin.h"
#include "compat/ctl/controls.h"
#include "editors_ids.h"

class CSymbolStateDlg;

// An owner-drawn button carrying a state number; a right press asks its parent for the menu.
class CStateButton : public CButton {
 public:
  void SetStateIndex(int state) { m_nState = state; }
  int GetStateIndex() const { return m_nState; }

 protected:
  afx_msg void OnRButtonDown(UINT flags, CPoint point);
  DECLARE_MESSAGE_MAP()

 private:
  int m_nState = 0;
};

class CSymbolStateDlg : public CDialog, public ISymbolStateStrip {
 public:
  static constexpr int kButtons = 10;
  static const UINT kButtonIds[kButtons];

  explicit CSymbolStateDlg(CWnd* parent = nullptr);

  void SetSymbol(short classId, short symbolId, int shape) override;
  void Hide() override;
  void SetItemArea(const RECT& paletteClientArea) override { m_rcItemArea = paletteClientArea; }
  short GetCurState() override { return m_nCurState; }
  void PopupStateMenu(int state);
  CStateButton& Button(int state) { return m_btnState[state]; }
  int MenuState() const { return m_nMenuState; }

  short m_nClassId = 0;
  short m_nSymbolId = 0;
  short m_nCurState = 0;
  int m_nShape = 0;
  int m_nMenuState = 0;
  // The palette the strip sits on, and the part of its client area the strip keeps to (none given:
  // its top-left corner).
  HWND m_hPalette = nullptr;
  RECT m_rcItemArea{0, 0, 0, 0};

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  afx_msg void OnDrawItem(int id, LPDRAWITEMSTRUCT dis);
  afx_msg void OnStateButton(UINT id);
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  afx_msg void OnDeleteState();
  void OnOK() override {}
  void OnCancel() override {}
  DECLARE_MESSAGE_MAP()

 private:
  void DrawState(CDC* dc, const CRect& item, HWND button, int state);

  CStateButton m_btnState[kButtons];
};

// Makes the palette's strip: the dialog created modeless and hidden, owned by the palette, at the
// top-left corner of the palette's client area.
ISymbolStateStrip* MakeSymbolStateDlg(CWnd* owner);
