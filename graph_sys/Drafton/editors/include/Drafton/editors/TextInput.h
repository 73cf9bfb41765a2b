// The box in which a new text is typed straight onto the canvas, and the toolbar combo box.
//
// CTxtInputEdit grows to the right with its text, holds the mouse so that every click reaches it,
// and ends once: Enter, a click outside it or the loss of the focus put the typed text into the
// text object and hand the object to the canvas (WM_APP+12); Escape or an empty entry hand over
// nothing and the object is deleted. It deletes itself when its window goes.
#pragma once

#include "afxgdi.h"
#include "afxwin.h"
#include "compat/ctl/controls.h"

class CTextObj;

class CTxtInputEdit : public CEdit {
 public:
  CTxtInputEdit() = default;
  // text: owned by the box until it ends; rect: the box in the canvas's client pixels.
  CTxtInputEdit(CTextObj* text, const CRect& rect, const LOGFONTA* font);
  CTxtInputEdit(const CTxtInputEdit&) = delete;
  CTxtInputEdit& operator=(const CTxtInputEdit&) = delete;

  const CRect& BoxRect() const { return m_rect; }

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT cs);
  afx_msg void OnTextChange();
  afx_msg void OnKeyDown(UINT key, UINT repeat, UINT flags);
  afx_msg void OnChar(UINT ch, UINT repeat, UINT flags);
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  afx_msg void OnLButtonUp(UINT flags, CPoint point);
  afx_msg void OnKillFocus(CWnd* next);
  void PostNcDestroy() override;
  DECLARE_MESSAGE_MAP()

 private:
  void Finish(bool keep);

  CTextObj* m_pText = nullptr;
  CFont m_font;
  int m_nFontHeight = 0;
  CRect m_rect;
  bool m_bEnded = false;
  bool m_bCreated = false;  // a failed creation leaves the object to its maker
};

// A combo box for a toolbar: a small Chinese font, and a wheel that never changes the choice
// while the list is closed.
class CTBComboBox : public CComboBox {
 public:
  CTBComboBox() = default;

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT cs);
  afx_msg BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
  DECLARE_MESSAGE_MAP()

 private:
  CFont m_font;
};
