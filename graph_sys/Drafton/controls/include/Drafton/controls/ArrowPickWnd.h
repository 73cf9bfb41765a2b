// The arrow picker: a borderless window of six rows, one drawing per arrow-head kind (0 none to
// 5 circle). The first mouse-button release posts the pressed row's kind to the owner as
// WM_ARROWPICK_PICK (wParam kind, lParam target id), the current kind too, and destroys the
// window. The object deletes itself when its window goes; create it with Open only.
#pragma once

#include "Drafton/controls/PickPopupWnd.h"
#include "afxwin.h"
#include "compat/cstring.h"

#define WM_ARROWPICK_PICK (WM_APP + 18)

class CArrowPickWnd : public CPickPopupWnd {
 public:
  // Top-left corner at pt (screen), not moved to stay on the screen. Null when the window cannot
  // be made (nothing shown or posted, nothing left allocated).
  static CArrowPickWnd* Open(CPoint pt, int initialKind, CWnd* owner, int targetId);

  BOOL SelectItemByKind(int kind);
  CRect GetItemRect(int index) const;
  int GetItemKind(int index) const;
  CString GetItemText(int index) const;
  // index -2 outside the client area, -3 in the margins; TRUE only on a row.
  BOOL HitTest(CPoint pt, int* index) const;
  int GetSelection() const { return m_nSelIndex; }
  int GetHotItem() const { return m_nHotIndex; }

 protected:
  CArrowPickWnd(int initialKind, CWnd* owner, int targetId);
  ~CArrowPickWnd() override;
  void FillPopup() override;
  bool TakeChoice(WPARAM* choice) override;

  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  afx_msg void OnMouseMove(UINT flags, CPoint point);
  afx_msg void OnPaint();
  DECLARE_MESSAGE_MAP()

 private:
  struct Arrow {
    int kind;
    CString name;
  };
  void Initialise();
  void CreateToolTips();
  void DrawArrowItem(CDC* dc, int index);
  void ChangeSelection(int index);
  void ChangeHotItem(int index);

  int m_nItems = 6;
  int m_nItemWidth = 98;
  int m_nItemHeight = 20;
  Arrow* m_pArrows = nullptr;
  int m_nSelIndex = -1;
  int m_nHotIndex = -1;
  int m_nMargin = 5;
  int m_nInitialKind = 0;
};
