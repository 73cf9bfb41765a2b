// Owner-drawn tabs of the device window.
#include "device/ColorTabCtrl.h"

BOOL CColorTabCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CTabCtrl::Create(dwStyle | TCS_OWNERDRAWFIXED, rect, pParentWnd, nID);
}
void CColorTabCtrl::PreSubclassWindow() { ModifyStyle(0, TCS_OWNERDRAWFIXED); }
void CColorTabCtrl::DrawItem(LPDRAWITEMSTRUCT) {}
