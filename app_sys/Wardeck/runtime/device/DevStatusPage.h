// The status and information tabs of the device window. The status page lists every point of
// the device (but measurement types 600 to 699) with its live value, state text and unit, kept
// current by a subscription whose id comes from the main frame's slot table. The information
// page shows the device's name, code and location, which the device window fills in.
#pragma once

#include <map>
#include <vector>

#include "afxwin.h"
#include "device/DevPageBase.h"
#include "device/DevicePoint.h"

class CDevStatusPage : public CDevPageBase {
 public:
  explicit CDevStatusPage(CWnd* parent = nullptr);
  ~CDevStatusPage() override;

  BOOL Refresh() override;
  void LoadData() override;
  void BuildControls() override;

  int GetPointCount() const { return static_cast<int>(m_Points.size()); }
  const STRUCT_DEVPOINT& GetPoint(int i) const { return m_Points.at(static_cast<size_t>(i)); }
  // The row's value text and its third column's text (unit), for the page's owner and tests.
  CString GetValueText(int i) const;
  CString GetUnitText(int i) const;
  int GetSubscriptionId() const { return m_nSubscriptionId; }
  // The window of row control n (3 per point: name, value, picture or unit), for tests.
  HWND GetRowControl(int n) const {
    const size_t at = static_cast<size_t>(n);
    return n >= 0 && at < m_RowControls.size() ? m_RowControls[at]->GetSafeHwnd() : nullptr;
  }

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;

  afx_msg void OnDestroy();
  afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
  afx_msg LRESULT OnRealDataNews(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  void CancelSubscription();

  CBitmap m_GreenBitmap;
  CBitmap m_RedBitmap;
  std::vector<CWnd*> m_RowControls;  // 3 per point: name, value, picture or unit
  std::vector<STRUCT_DEVPOINT> m_Points;
  std::map<int, int> m_UnitMap;  // "Units" unit index -> point index
  int m_bNotSubscribed = 1;
  int m_nSubscriptionId = -1;
  CBrush m_HeaderBrush;
  CFont m_HeaderFont;
};

class CDevInfoPage : public CDevPageBase {
 public:
  explicit CDevInfoPage(CWnd* parent = nullptr);
  ~CDevInfoPage() override;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  afx_msg void OnDestroy();
  afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
  DECLARE_MESSAGE_MAP()

 private:
  CBrush m_HeaderBrush;
  CFont m_HeaderFont;
};
