// The day curve window: the stored history of one analog point over one calendar day, from the
// month's value table of the history database, moved day by day or by the calendar. Modeless; at
// most five are open (registry kind 1). It deletes itself after its last message.
#pragma once

#include "KvTime.h"
#include "Lunnet/CurveCtrl.h"
#include "afxcmn.h"
#include "afxdlg.h"
#include "compat/cstring.h"

class CDayCurveDlg : public CDialog {
 public:
  enum { IDD = 1178 };

  explicit CDayCurveDlg(CWnd* parent = nullptr);
  ~CDayCurveDlg() override;

  // Opens a day curve of the point under parent (a display window or a device data dialog): the
  // window, or null when five are open, it could not register or the model lacks the point.
  static CDayCurveDlg* Open(CWnd* parent, const char* pointCode);

  // Loads the point's curve of the current date; 1 when the point is in the model.
  BYTE LoadDay(const char* pointCode);
  // The x-axis label of x minutes since midnight ("HH:MM"), in one buffer every call overwrites.
  static const char* FormatTimeLabel(void* context, float x);

  // Moves to a date (the picker follows) and loads it, as the calendar does when it closes.
  void ShowDate(const SKV_DATE& date);
  const SKV_DATE& GetDate() const { return m_Date; }
  // The table and statement of the last history read.
  const CString& GetLastTable() const { return m_strLastTable; }
  const CString& GetLastStatement() const { return m_strLastStatement; }
  const CString& GetTitle() const { return m_strTitle; }
  CCurveCtrl& GetCurve() { return m_Curve; }

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnCancel() override;
  void PostNcDestroy() override;

  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
  afx_msg void OnDestroy();
  afx_msg void OnClose();
  afx_msg void OnPrevDay();
  afx_msg void OnNextDay();
  afx_msg void OnDateTimeChange(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnDateCloseUp(NMHDR* pNMHDR, LRESULT* pResult);
  DECLARE_MESSAGE_MAP()

 private:
  void SetPickerToDate();

  char m_szPointCode[24] = {};
  char m_szPointDesc[40] = {};
  char m_szGroupCode[24] = {};
  CCurveCtrl m_Curve;
  SKV_DATE m_Date{};
  CDateTimeCtrl m_Picker;
  int m_nIndex = -1;               // window registry index (kind 1), -1 while unregistered
  CString m_strLastTable;
  CString m_strLastStatement;
  CString m_strTitle;
};
