// The pop-up display window: a floating dialog that hosts one display window of pop-up type 1 or 2
// as its only child, on the screen of the view that opened it. Enter and Esc never close it; the
// data-source check keys go to the hosted display. Closing it destroys the hosted display window
// first, then the dialog, which then deletes itself.
//
// Type 2 keeps the standard caption. Type 1 draws its own caption from the pictures of [弹出窗口]
// (files under KVROOT\bmp) and is sized and shown like type 2.
#pragma once

#include "afxdlg.h"
#include "compat/geometry.h"

class CGWnd;

class CPopWndDlg : public CDialog {
 public:
  static constexpr UINT IDD = 280;

  explicit CPopWndDlg(CWnd* pParent = nullptr);
  ~CPopWndDlg() override;

  void SetDisplayWnd(CGWnd* wnd, LPRECT rect, int screen);
  void UseCustomCaption();
  CGWnd* GetDisplayWnd() const { return m_pDisplayWnd; }
  int IsCustomCaption() const { return m_bCustomCaption; }
  // Height of the own caption strip: the dialog frame and caption height that type 2 has, so both
  // types keep the display's client area at the size of its rectangle.
  static int CustomCaptionHeight();

  BOOL PreTranslateMessage(MSG* pMsg) override;
  void OnCancel() override;

 protected:
  void PostNcDestroy() override;
  afx_msg void OnNcPaint();
  afx_msg void OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp);
  afx_msg BOOL OnNcActivate(BOOL bActive);
  afx_msg void OnNcMouseMove(UINT nHitTest, CPoint point);
  afx_msg void OnNcLButtonDown(UINT nHitTest, CPoint point);
  afx_msg void OnNcLButtonUp(UINT nHitTest, CPoint point);
  afx_msg LRESULT OnNcHitTest(CPoint point);
  DECLARE_MESSAGE_MAP()

 private:
  // Which close-button picture: 0 normal, 1 hot, 2 pressed.
  void DrawCustomCaption(int closeState);

  CGWnd* m_pDisplayWnd = nullptr;
  int m_bCustomCaption = 0;
  CRect m_rcClose;
  CRect m_rcIcon;
  int m_nCloseState = 0;
};
