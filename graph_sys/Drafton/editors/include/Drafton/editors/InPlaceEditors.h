// The editors the property grid lays over the value cell of the row being edited: an edit box for
// typed values, an owner-drawn drop-down list for values picked from a list and a "..." button
// that opens a dialog. The grid creates each once, hidden, and sets the editor id to the property
// being edited; it reads the id back when the editor reports (the edit box posts 2023 to its
// parent on Enter's key-up and sends it when it loses the focus; the list and the button report as
// ordinary control notifications).
#pragma once

#include "afxwin.h"
#include "compat/ctl/controls.h"

// Posted by CInPlaceEdit to its parent, both parameters 0, when Enter is released.
constexpr UINT WM_INPLACE_EDIT_ENTER = WM_USER + 999;
// Sent (not posted) with WM_INPLACE_EDIT_ENTER as wParam when the box loses the focus, so the value
// is applied before whatever took the focus acts; lParam is the window taking it (may be null).
constexpr WPARAM kInPlaceEditLeft = 1;

class CInPlaceEdit : public CEdit {
 public:
  CInPlaceEdit() = default;
  int m_nEditorId = 0;

 protected:
  afx_msg void OnKeyUp(UINT key, UINT repeat, UINT flags);
  afx_msg void OnKillFocus(CWnd* newWnd);
  DECLARE_MESSAGE_MAP()
};

class CInPlaceComboBox : public CComboBox {
 public:
  CInPlaceComboBox() = default;
  int m_nEditorId = 0;

  // Empties the list and forgets the property it edited.
  void ResetItems();
  void DrawItem(LPDRAWITEMSTRUCT dis) override;
  void MeasureItem(LPMEASUREITEMSTRUCT mis) override;

  static constexpr int kItemHeight = 16;
};

class CInPlaceButton : public CButton {
 public:
  CInPlaceButton() = default;
  int m_nEditorId = 0;
};
