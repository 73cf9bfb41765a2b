// CTabCtrl: a thin CWnd wrapper over "SysTabControl32". Without a window every call answers its
// failure value and changes nothing. TCS_OWNERDRAWFIXED tabs come back to DrawItem when the
// parent reflects WM_DRAWITEM.
#pragma once

#include "compat/cmn/common_defs.h"
#include "compat/cmn/tooltip_ctrl.h"
#include "compat/wnd/wnd.h"

class CTabCtrl : public CWnd {
  DECLARE_DYNAMIC(CTabCtrl)

 public:
  CTabCtrl() = default;
  ~CTabCtrl() override;
  virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
  LONG InsertItem(int nItem, TCITEM* pTabCtrlItem);
  LONG InsertItem(int nItem, LPCSTR lpszItem);
  LONG InsertItem(int nItem, LPCSTR lpszItem, int nImage);
  LONG InsertItem(UINT nMask, int nItem, LPCSTR lpszItem, int nImage, LPARAM lParam);
  BOOL DeleteItem(int nItem);
  BOOL DeleteAllItems();
  int GetItemCount() const;
  BOOL GetItem(int nItem, TCITEM* pTabCtrlItem) const;
  BOOL SetItem(int nItem, TCITEM* pTabCtrlItem);
  // Program choices are silent: no TCN_SELCHANGING or TCN_SELCHANGE.
  int GetCurSel() const;
  int SetCurSel(int nItem);
  int GetCurFocus() const;
  void SetCurFocus(int nItem);
  BOOL GetItemRect(int nItem, LPRECT lpRect) const;
  void AdjustRect(BOOL bLarger, LPRECT lpRect);
  int HitTest(TCHITTESTINFO* pHitTestInfo) const;
  CImageList* GetImageList() const;
  CImageList* SetImageList(CImageList* pImageList);
  // The tip window of TCS_TOOLTIPS (made with the control), or one the program set. Each tab is a
  // tool whose id is the tab's index; its text is asked from the parent with TTN_NEEDTEXT.
  CToolTipCtrl* GetToolTips() const;
  void SetToolTips(CToolTipCtrl* pWndTip);
  HWND GetToolTipsHandle() const;
  void SetToolTipsHandle(HWND hTips);

  virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

 private:
  CImageList* m_imageList = nullptr;
  // Wraps a tip window that no other object wraps, so GetToolTips can answer with a real object.
  mutable CToolTipCtrl m_tipsWrapper;
};
