// The device real-time data dialog: the points of one device with their live values, one tab per
// point kind (digital, protection, analog, energy). Modeless; at most five are open (registry
// kind 2). "..." picks another device, "曲线" opens the day curve of the chosen analog point. The
// dialog deletes itself after its last message.
#pragma once

#include "afxcmn.h"
#include "afxdlg.h"
#include "compat/collections.h"
#include "device/DevicePoint.h"

class CDevRealDataDlg : public CDialog {
 public:
  enum { IDD = 1177 };

  explicit CDevRealDataDlg(CWnd* parent = nullptr);
  ~CDevRealDataDlg() override;

  // Opens the dialog of a device under parent (null: no parent): the window, or null when five
  // are open, it could not register or the device has no points (message box, nothing left).
  static CDevRealDataDlg* Open(CWnd* parent, const char* deviceCode);

  // Stores the device code (null: empty) and refreshes with the message on.
  int SetDevCode(const char* deviceCode);
  // Loads and subscribes the points of the current tab; 1 when there are points.
  int Refresh(BOOL showMessage);
  void LoadPoints();

  const char* GetDevCode() const { return m_szDevCode; }
  int GetSubscriptionId() const { return m_nSubId; }
  const CArray<STRUCT_DEVPOINT, const STRUCT_DEVPOINT&>& GetPoints() const { return m_Points; }
  CListCtrl& GetList() { return m_List; }
  CTabCtrl& GetTab() { return m_Tab; }

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnCancel() override;
  void PostNcDestroy() override;

  afx_msg void OnDestroy();
  afx_msg LRESULT OnRealDataNews(WPARAM wParam, LPARAM lParam);
  afx_msg void OnCurve();
  afx_msg void OnChooseDevice();
  afx_msg void OnItemChanged(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnHeaderDblClick(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnTabChange(NMHDR* pNMHDR, LRESULT* pResult);
  DECLARE_MESSAGE_MAP()

 private:
  void Unsubscribe();

  CTabCtrl m_Tab;
  CButton m_CurveButton;
  CStatic m_NameStatic;
  CListCtrl m_List;
  char m_szDevCode[24] = {};
  BYTE m_bNotSubscribed = 1;
  int m_nIndex = -1;               // window registry index (kind 2), -1 while unregistered
  CArray<STRUCT_DEVPOINT, const STRUCT_DEVPOINT&> m_Points;
  int m_nSubId = -1;               // subscription slot taken from the main frame's table
};
