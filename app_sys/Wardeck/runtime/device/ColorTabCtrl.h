// The device window's tab control: owner-drawn tabs, the selected one orange yellow with black
// text, the others in the button face.
#pragma once

#include "afxcmn.h"

class CColorTabCtrl : public CTabCtrl {
 public:
  static constexpr COLORREF kSelectedColor = RGB(255, 206, 0);
  static constexpr COLORREF kDisabledColor = RGB(0, 255, 0);

  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) override;
  void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

 protected:
  void PreSubclassWindow() override;
};
