// CToolBar: a row of command buttons from a TOOLBAR resource (ids) and the bitmap of the same
// number (one image per button). Buttons take their state from the update handlers at idle, a
// click sends WM_COMMAND to the owner (the frame), a hovered button with CBRS_FLYBY shows its
// prompt in the frame's message pane, and with CBRS_TOOLTIPS its tip is the text after "\n" of
// the command's string, which the owner may replace by answering TTN_NEEDTEXT.
// Geometry: a button is the image size plus 7 x 7 (23 x 22 for 16 x 15 images), a separator 8
// wide; the bar adds 2 pixels at each end and 2 above and below, and a gripper of 8 at the start.
#pragma once

#include <vector>

#include "compat/cmn/tooltip_ctrl.h"
#include "compat/frame/control_bar.h"

#define TBSTYLE_BUTTON 0x0000
#define TBSTYLE_SEP 0x0001
#define TBSTYLE_CHECK 0x0002
#define TBSTYLE_FLAT 0x0800
#define TBSTYLE_TRANSPARENT 0x8000
#define TBBS_BUTTON 0x0000
#define TBBS_SEPARATOR 0x0001
#define TBBS_CHECKBOX 0x0002
#define TBBS_CHECKED 0x0100
#define TBBS_PRESSED 0x0200
#define TBBS_DISABLED 0x0400
#define TBBS_INDETERMINATE 0x0800
#define TBBS_HIDDEN 0x1000

class CToolBar : public CControlBar {
  DECLARE_DYNAMIC(CToolBar)

 public:
  CToolBar();
  ~CToolBar() override;

  BOOL Create(CWnd* pParentWnd, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP, UINT nID = AFX_IDW_TOOLBAR);
  BOOL CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle = TBSTYLE_FLAT,
                DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, CRect rcBorders = CRect(0, 0, 0, 0),
                UINT nID = AFX_IDW_TOOLBAR);
  BOOL LoadToolBar(UINT nIDResource);
  BOOL LoadToolBar(LPCSTR lpszResourceName);
  BOOL LoadBitmap(UINT nIDResource);
  BOOL SetButtons(const UINT* lpIDArray, int nIDCount);
  void SetSizes(SIZE sizeButton, SIZE sizeImage);
  void SetHeight(int cyHeight);

  int GetCount() const { return static_cast<int>(m_buttons.size()); }
  int CommandToIndex(UINT nIDFind) const;
  UINT GetItemID(int nIndex) const;
  void GetItemRect(int nIndex, LPRECT lpRect) const;
  UINT GetButtonStyle(int nIndex) const;
  void SetButtonStyle(int nIndex, UINT nStyle);
  void GetButtonInfo(int nIndex, UINT& nID, UINT& nStyle, int& iImage) const;
  void SetButtonInfo(int nIndex, UINT nID, UINT nStyle, int iImage);
  // The tip of a button: the owner's TTN_NEEDTEXT answer, else the command string after "\n".
  CString GetButtonTip(int nIndex) const;
  int HitTest(CPoint point) const;
  // The tip window of a bar with CBRS_TOOLTIPS (one rectangle tool per button), or null.
  CToolTipCtrl* GetToolTips() const { return m_pTips; }

  CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
  CSize CalcDynamicLayout(int nLength, DWORD nMode) override;
  void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;
  void DoPaint(CDC* pDC) override;

  CSize m_sizeButton{23, 22};
  CSize m_sizeImage{16, 15};
  int m_cyForcedHeight = 0;
  static constexpr int kSeparatorWidth = 8;

 protected:
  struct Button {
    UINT id = 0;
    UINT style = 0;
    int image = -1;
  };
  CSize CalcSize(BOOL bHorz) const;
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg void OnMouseLeave();
  afx_msg LRESULT OnSetTextMessage(WPARAM wParam, LPARAM lParam);
  afx_msg void OnWindowPosChanged(WINDOWPOS* lpwndpos);
  afx_msg BOOL OnToolTipText(UINT nID, NMHDR* pNMHDR, LRESULT* pResult);
  // One tool per button at its current place.
  void UpdateTools();
  void RelayToTips();
  DECLARE_MESSAGE_MAP()

  std::vector<Button> m_buttons;
  HBITMAP m_hbmImages = nullptr;
  int m_nPressed = -1;
  int m_nHot = -1;
  CToolTipCtrl* m_pTips = nullptr;
  int m_nTools = 0;
};
