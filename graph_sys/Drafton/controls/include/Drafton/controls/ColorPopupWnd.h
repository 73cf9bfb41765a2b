// The colour pop-up: a borderless window of 40 colour cells (5 rows of 8, the editor's colour
// table), an entry "随上文" above them and "其他颜色..." and a captioned entry below. The first
// mouse-button release ends it: the chosen colour is posted to the owner as WM_COLORPOPUP_PICK
// (wParam colour, lParam target id) unless it equals the initial colour, and the window is
// destroyed. The object deletes itself when its window goes; create it with Open only.
#pragma once

#include "Drafton/controls/PickPopupWnd.h"
#include "afxwin.h"
#include "compat/cstring.h"

#define WM_COLORPOPUP_PICK (WM_APP + 17)

class CColorPopupWnd : public CPickPopupWnd {
 public:
  // Opens the palette with its top-left corner at pt (screen), kept on the primary screen. The
  // owner must be a window. Returns the palette, or null (nothing shown, nothing posted, nothing
  // left allocated) when its window cannot be made. The caller never deletes it.
  static CColorPopupWnd* Open(CPoint pt, COLORREF initial, COLORREF defaultColour, CWnd* owner, int targetId,
                              LPCTSTR caption);

  // Cells: (r, c) grid, (-1, 0) "随上文", (0, -1) "其他颜色...", (-1, -1) the captioned entry,
  // (-2, -2) none. HitTest is TRUE only for a grid cell; a miss sets (-2, -2).
  BOOL HitTest(CPoint pt, int* row, int* col) const;
  CRect GetCellRect(int row, int col) const;
  COLORREF GetCellColor(int row, int col) const;
  CString GetCellText(int row, int col) const;
  BOOL SelectCellByColor(COLORREF colour);
  void GetSelection(int* row, int* col) const;
  void GetHotCell(int* row, int* col) const;

 protected:
  CColorPopupWnd(COLORREF initial, COLORREF defaultColour, CWnd* owner, int targetId, LPCTSTR caption);
  ~CColorPopupWnd() override;
  void FillPopup() override;
  bool TakeChoice(WPARAM* choice) override;

  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  afx_msg void OnMouseMove(UINT flags, CPoint point);
  afx_msg void OnPaint();
  DECLARE_MESSAGE_MAP()

 private:
  struct Cell {
    COLORREF colour;
    CString name;
  };
  void Initialise();
  CRect PlaceOnScreen(CPoint pt) const;
  void CreateToolTips();
  void DrawCell(CDC* dc, int row, int col);
  void ChangeSelection(int row, int col);
  void ChangeHotCell(int row, int col);

  int m_nRows = 5;
  int m_nColumns = 8;
  int m_nCellSize = 18;
  int m_nSwatchSize = 12;
  Cell* m_pColors = nullptr;
  COLORREF m_crInitial = 0;
  COLORREF m_crDefault = 0;
  CString m_strDefaultText;
  CString m_strCustomText;
  CString m_strComplementText;
  int m_nSelRow = -2, m_nSelCol = -2;
  int m_nHotRow = -2, m_nHotCol = -2;
  int m_nMargin = 10;
  CFont m_Font;
};
