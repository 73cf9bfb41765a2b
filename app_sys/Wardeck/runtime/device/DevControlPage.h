// CDevControlPage: the control tab of the device window for devices of control type 2. One button
// per controllable output of the device (its control list, or every output of the device when the
// list is empty), the device's local/remote state, a frequency set-point when the device has an
// analog output, and a manual-set row for the status point.
//
// Every command is checked when it is sent, in this order: local control, a manual value on any
// item, the interlock of any item (Fennick's interlock runner; the refusal names the item and
// gives the interlock's words), the operator privilege, then at the gate the area of every point
// the command acts on, the interlock of every control it sends and the tags on the device, then
// the operator's confirmation. A refusal is shown and sends nothing.
#pragma once

#include <cstdint>
#include <vector>

#include "afxwin.h"
#include "compat/cstring.h"
#include "device/ControlList.h"
#include "device/DevPageBase.h"
#include "host/CommandGate.h"

class CScdCsi;

// One control item, 108 bytes.
struct STRUCT_CTRLITEM {
  char szPointCode[24];
  char szPointDesc[40];
  char szStateDesc[40];
  int32_t nCtrlValue;
};
static_assert(sizeof(STRUCT_CTRLITEM) == 108, "a control item is 108 bytes");

class CDevControlPage : public CDevPageBase {
 public:
  // First button id; button i is kFirstButtonId + i.
  static constexpr UINT kFirstButtonId = 50000;
  static constexpr UINT kLastButtonId = 50999;

  explicit CDevControlPage(CWnd* parent = nullptr);
  ~CDevControlPage() override;

  BOOL Refresh() override;
  void LoadData() override;
  void BuildControls() override;

  void SetControlList(const char* text);
  // Shows or hides the manual-set row for code; enable (0 or 1) enables its boxes.
  void SetManualSetPoint(const char* code, int enable);
  // The manual-set row 15 pixels under the last button.
  void PlaceManualSetRow();
  // Only the header and the manual-set row, 50 pixels under the header.
  void ShowManualSetOnly();
  // Once a second: the local/remote state; local control disables every button.
  void RefreshLocalState();
  // The device's local/remote state text (also shown in its label).
  void GetLocalRemoteState(CString& text);
  // 1 and the point's group peers when it belongs to a group, else 0.
  int GetGroupPeers(const char* code, CStringArray& peers);

  int GetItemCount() const { return static_cast<int>(m_Items.size()); }
  const STRUCT_CTRLITEM& GetItem(int i) const { return m_Items.at(static_cast<size_t>(i)); }
  CButton* GetButton(int i) const;
  int IsReplyWait() const { return m_bReplyWait; }
  const CString& GetSetPointCode() const { return m_strSetPointCode; }
  const CString& GetDeviceName() const { return m_strDeviceName; }
  // The subscription id taken from the main frame's slot table, -1 without one.
  int GetSubscriptionId() const { return m_nSubscriptionId; }
  // The indicator bitmap of item i: true when red (the output is set).
  bool IsIndicatorRed(int i) const;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;

  afx_msg void OnDestroy();
  afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
  afx_msg void OnPaint();
  afx_msg LRESULT OnRealDataNews(WPARAM wParam, LPARAM lParam);
  afx_msg void OnFrequencySet();
  afx_msg void OnManualSetOff();
  afx_msg void OnManualSetOn();
  afx_msg void OnControlButton(UINT id);
  DECLARE_MESSAGE_MAP()

 private:
  void OnManualSet(UINT id);
  void Subscribe();
  void CancelSubscription();
  // The refusal of a control while any item of the page holds a manual value or has an interlock
  // not met; true when shown (and logged as the request's).
  bool RefusedByManualValuesOrInterlocks(const wardeck::host::GateRequest& request);

  int m_bReplyWait = 0;
  CBitmap m_GreenBitmap;
  CBitmap m_RedBitmap;
  std::vector<CButton*> m_Buttons;
  std::vector<CStatic*> m_Indicators;  // 2 per item; slot 2i + 1 is item i's
  std::vector<int> m_IndicatorRed;
  std::vector<STRUCT_CTRLITEM> m_Items;
  wardeck_device::ControlList m_Groups;
  CString m_strControlList;
  int m_bNotSubscribed = 1;
  int m_nSubscriptionId = -1;
  CString m_strSetPointCode;
  CString m_strDeviceName;
  CBrush m_HeaderBrush;
  CFont m_HeaderFont;
  CScdCsi* m_pScdCsi = nullptr;
  char m_szManualSetCode[24] = {};
  char m_szManualSetTable[24] = {};
  CString m_strOffCaption;
  CString m_strOnCaption;
};
