// Owner-drawn tabs of the device window: the selected tab orange yellow with black text, a
// disabled one green with grey text, the others in the button face.
#include "device/ColorTabCtrl.h"

// Draws each tab itself, which needs TCS_OWNERDRAWFIXED on the control. Create adds the style for
// a tab control made in code, and PreSubclassWindow adds it for one attached from a dialog
// template. Windows then asks for the tabs one at a time through DrawItem, which takes all it
// needs from the item state and the tab's text and image.
BOOL CColorTabCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CTabCtrl::Create(dwStyle | TCS_OWNERDRAWFIXED, rect, pParentWnd, nID);
}

void CColorTabCtrl::PreSubclassWindow() {
  CTabCtrl::PreSubclassWindow();
  ModifyStyle(0, TCS_OWNERDRAWFIXED);
}

void CColorTabCtrl::DrawItem(LPDRAWITEMSTRUCT item) {
  // An itemID of -1 means there is no item to draw.
  if (item == nullptr || item->CtlType != ODT_TAB || static_cast<int>(item->itemID) < 0) return;
  char text[64] = {};
  TCITEM tab{};
  tab.mask = TCIF_TEXT | TCIF_IMAGE;
  tab.pszText = text;
  tab.cchTextMax = sizeof text - 1;
  if (!GetItem(static_cast<int>(item->itemID), &tab)) return;

  CDC* dc = CDC::FromHandle(item->hDC);
  const int saved = dc->SaveDC();
  CRect rect(item->rcItem);
  const bool selected = (item->itemState & ODS_SELECTED) != 0;
  const bool grayed = (item->itemState & (ODS_GRAYED | ODS_DISABLED)) != 0;
  COLORREF fill = ::GetSysColor(COLOR_BTNFACE);
  // Selection is tested first, so a tab both selected and disabled gets the selected colours.
  if (selected) {
    fill = kSelectedColor;
  } else if (grayed) {
    fill = kDisabledColor;
  }
  dc->FillSolidRect(&rect, fill);
  const int edge = ::GetSystemMetrics(SM_CYEDGE);
  rect.top += edge;
  dc->SetBkMode(TRANSPARENT);

  CImageList* images = GetImageList();
  if (images != nullptr && tab.iImage >= 0) {
    rect.left += dc->GetTextExtent(" ").cx;
    images->Draw(dc, tab.iImage, CPoint(rect.left, rect.top + 3), ILD_TRANSPARENT);
    IMAGEINFO info{};
    // The text is centred in what remains right of the image.
    if (images->GetImageInfo(tab.iImage, &info)) rect.left += info.rcImage.right - info.rcImage.left;
  }
  if (selected) {
    rect.top -= edge;
    dc->SetTextColor(RGB(0, 0, 0));
  } else if (grayed) {
    dc->SetTextColor(RGB(128, 128, 128));
  } else {
    dc->SetTextColor(::GetSysColor(COLOR_WINDOWTEXT));
  }
  dc->DrawText(text, -1, &rect, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
  dc->RestoreDC(saved);
}
