// The trend curve window: the live value of one analog point over its last 60 seconds, one sample
// a second. Modeless; at most five are open (registry kind 0). The window deletes itself after its
// last message, whichever way it goes (closed, or destroyed with the display window that owns it).
#pragma once

#include "Lunnet/CurveCtrl.h"
#include "afxdlg.h"
#include "compat/cstring.h"

class CTrendCurveDlg : public CDialog {
 public:
  enum { IDD = 188 };

  explicit CTrendCurveDlg(CWnd* parent = nullptr);
  ~CTrendCurveDlg() override;

  // Opens a trend window of the point under parent: the window, or null when five are open, the
  // window could not register, or the model lacks the point (message box, nothing left behind).
  static CTrendCurveDlg* Open(CWnd* parent, const char* pointCode);

  // 1 when the point is in the model and the curve and subscription are set up.
  BYTE LoadPoint(const char* pointCode);

  int GetRegistryIndex() const { return m_nIndex; }
  int GetSubscriptionId() const { return m_nSubId; }
  float GetLastValue() const { return m_fLastValue; }
  int GetSampleCount() const { return m_nCounter; }
  const char* GetPointCode() const { return m_szPointCode; }
  const CString& GetTitle() const { return m_strTitle; }
  CCurveCtrl& GetCurve() { return m_Curve; }

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnCancel() override;
  void PostNcDestroy() override;

  afx_msg LRESULT OnRealDataNews(WPARAM wParam, LPARAM lParam);
  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
  afx_msg void OnDestroy();
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  afx_msg void OnClose();
  DECLARE_MESSAGE_MAP()

 private:
  void Unsubscribe();

  int m_nIndex = -1;               // window registry index (kind 0), -1 while unregistered
  char m_szPointCode[24] = {};
  char m_szPointDesc[40] = {};
  char m_szGroupCode[24] = {};
  char m_szStationDesc[64] = {};
  int m_bSubscribed = 0;
  float m_fLastValue = 0.0f;
  int m_nCounter = 0;
  CCurveCtrl m_Curve;
  int m_nSubId = -1;               // subscription slot taken from the main frame's table
  CString m_strTitle;
};
