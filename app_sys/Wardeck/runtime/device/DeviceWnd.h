// CDeviceWnd: the runtime's one floating window for a single device picked in a display. The main
// frame creates it hidden at start-up (CreateDeviceWindow) and destroys it at shut-down; a display
// window's commands hand it a device (COperatorCommands::ShowDeviceWindow) and it shows three tabs:
// control, status and information. While it shows a device it holds it (HoldsDevice) and display
// windows leave it alone; only this window sets and clears that state.
//
// The control tab borrows the remote-control, digital-output and manual-set dialogs of the main
// frame's control-dialog table (slots 3, 17, 19): an embedded dialog is made a child of this
// window and is given back (pop-up style, buttons, owner the main frame) when the window lets go.
#pragma once

#include "afxcmn.h"
#include "compat/cstring.h"
#include "device/ColorTabCtrl.h"
#include "device/DevPageBase.h"

class CDevControlPage;
class CDevInfoPage;
class CDevStatusPage;

class CDeviceWnd : public CDevPageBase {
 public:
  explicit CDeviceWnd(CWnd* parent);
  ~CDeviceWnd() override;

  // Takes a device and shows the tab chosen for it (a user without "operator" gets the status tab).
  // Only the control tab asks the control's questions, so a query opens its page unasked.
  void SetDevice(int tab, const char* deviceCode, int controlType, const char* statusPointCode,
                 const char* associatedText, const char* measuredValueCode, int objectShape, int deviceType,
                 short measTypeId);
  // Shows tab 0 (control), 1 (status) or 2 (information) for the current device.
  void ShowPage(int tab);
  // Moves the window beside a click in a display window and shows it, without resizing:
  // vertically centred on the display window (its screen rectangle), 25 pixels right of the click
  // (display client x), or left of it when the window would pass the display's right edge. A
  // hidden window whose control the operator just declined stays hidden.
  void ShowBeside(const CRect& displayScreenRect, CPoint clickClientPoint);
  // Whether the operator cancelled the log-in or the confirmation that the control tab asked for
  // when it was last shown, or the control was refused (a supervisor without the right): a window
  // that was hidden then stays hidden (the click opened nothing).
  bool ControlDeclined() const { return m_bControlDeclined; }
  // True while the window is shown on a device: display windows then leave it alone.
  static bool IsBusy();
  // Whether the window took a device and has not been hidden since; IsBusy also asks that the
  // window stands shown. Cleared whenever the window is hidden.
  static bool HoldsDevice() { return s_bHoldsDevice; }
  // Whether a left click at a screen point of a display window may act. While this window shows
  // and [界面设置] 控制对话框弹出禁止切图调图 is on (the default), only a click inside it may: a click
  // elsewhere would switch or control the display under the control in progress.
  static bool AllowsClickAt(CPoint screenPoint);

  // Once a second from the main frame: local/remote state or the control dialog's state.
  void UpdateCtrlDlgState();
  // Once a second from the main frame while the control state is 8: the last reply on the page.
  void ShowScadaReply();
  // The text of a type-255 reply record, "<command type><reply>!"; false for a record too short
  // to hold its command type and the start of its text.
  static bool ReplyText(const char* record, int length, CString& text);

  // The remote-control or digital-output dialog for the status point (null when refused).
  CWnd* OpenControlDialog(const char* pointCode, int recreate);
  // The manual-set dialog for the status point (null when refused).
  CWnd* OpenManualSetDialog(int recreate);

  // What the window holds, for the main frame's polling and for tests.
  int GetControlType() const { return m_nControlType; }
  int GetControlState() const { return m_nCtrlState; }
  int GetControlAction() const { return m_nCtrlAction; }
  int GetControlRight() const { return m_nCtrlRight; }
  int GetSetRight() const { return m_nSetRight; }
  int GetOperatorRight() const { return m_nOperatorRight; }
  int IsControlDlgReduced() const { return m_bCtrlDlgReduced; }
  int IsDoDlgReduced() const { return m_bDoDlgReduced; }
  int IsControlPageSetOnly() const { return m_bCtrlPageSetOnly; }
  const CString& GetTitle() const { return m_strTitle; }
  CColorTabCtrl& GetTabCtrl() { return m_TabCtrl; }
  CDevControlPage* GetControlPage() const { return m_pControlPage; }
  CDevStatusPage* GetStatusPage() const { return m_pStatusPage; }
  CDevInfoPage* GetInfoPage() const { return m_pInfoPage; }
  CWnd* GetControlDlg() const { return m_pCtrlDlg; }
  CWnd* GetManualSetDlg() const { return m_pManualSetDlg; }

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnCancel() override;

  afx_msg void OnPaint();
  afx_msg void OnSelChangeTab(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnClose();
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);
  afx_msg void OnDestroy();
  DECLARE_MESSAGE_MAP()

 private:
  static bool s_bHoldsDevice;  // see HoldsDevice
  // Gives an embedded control dialog back to the main frame as a pop-up (no-op for others).
  void ReleaseControlDialog();
  void EmbedControlDialog(CWnd* dialog);
  void DestroyControlPage();
  // The control tab's part of ShowPage; the control dialog to embed, if one was opened.
  CWnd* ShowControlTab();
  void FillInfoPage();
  void PlacePages(int tab);

  CColorTabCtrl m_TabCtrl;
  CDevInfoPage* m_pInfoPage = nullptr;
  CDevStatusPage* m_pStatusPage = nullptr;
  CDevControlPage* m_pControlPage = nullptr;
  CWnd* m_pCtrlDlg = nullptr;
  CWnd* m_pManualSetDlg = nullptr;
  CImageList m_TabImages;
  int m_nControlType = 0;
  CString m_strStatusPointCode;
  CString m_strAssociatedText;
  char m_szMeasuredValueCode[24] = {};
  int m_nObjectShape = 0;
  int m_nDeviceType = 0;
  short m_nMeasTypeId = 0;
  int m_nCtrlState = 0;
  int m_nCtrlAction = 0;
  CFont m_TabFont;
  int m_nCtrlRight = 0;
  int m_nSetRight = 0;
  int m_bCtrlDlgReduced = 0;
  int m_bDoDlgReduced = 0;
  int m_bCtrlPageSetOnly = 0;
  bool m_bControlDeclined = false;  // see ControlDeclined
  int m_nOperatorRight = 0;
  CString m_strTitle;
  CWnd* m_pEmbedded = nullptr;  // the control dialog made a child of this window, if any
  DWORD m_nEmbeddedStyle = 0;   // its style before it was embedded
};

// Creates the hidden device window of the main frame (null and a log line when it cannot).
CDeviceWnd* CreateDeviceWindow(CWnd* mainFrame);
