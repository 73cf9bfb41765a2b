// CPropertySheet and CPropertyPage: pages from dialog templates shown one at a time under a tab
// control whose tabs are the pages' captions, with OK, Cancel and Apply. A page is made when it is
// first shown. Leaving a page exchanges its data (OnKillActive); a failed exchange keeps the page.
// OK and Apply run OnApply (and so OnOK) of the pages that were shown, never of the others; Apply
// is available once a page calls SetModified(TRUE).
#pragma once

#include <vector>

#include "afxcmn.h"
#include "afxdlg.h"

#define ID_APPLY_NOW 0x3021
#define AFX_IDC_TAB_CONTROL 0x3020
#define PSH_NOAPPLYNOW 0x00000080

class CPropertySheet;

class CPropertyPage : public CDialog {
  DECLARE_DYNAMIC(CPropertyPage)

 public:
  CPropertyPage();
  explicit CPropertyPage(UINT nIDTemplate, UINT nIDCaption = 0);
  explicit CPropertyPage(LPCSTR lpszTemplateName, UINT nIDCaption = 0);

  // Apply becomes available while any page is modified.
  void SetModified(BOOL bChanged = TRUE);
  BOOL IsModified() const { return m_modified; }
  CString GetCaption() const;

  virtual BOOL OnSetActive();
  // The page's data is exchanged; FALSE keeps the page.
  virtual BOOL OnKillActive();
  // OK and Apply: OnOK, then TRUE.
  virtual BOOL OnApply();
  virtual void OnReset();
  // Pages end nothing: the sheet's buttons end the sheet.
  void OnOK() override;
  void OnCancel() override;

  CPropertySheet* m_pSheet = nullptr;
  UINT m_nIDCaption = 0;

 private:
  friend class CPropertySheet;
  BOOL m_modified = FALSE;
};

class CPropertySheet : public CDialog {
  DECLARE_DYNAMIC(CPropertySheet)

 public:
  CPropertySheet();
  explicit CPropertySheet(UINT nIDCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);
  explicit CPropertySheet(LPCSTR pszCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);

  void AddPage(CPropertyPage* pPage);
  void RemovePage(CPropertyPage* pPage);
  void RemovePage(int nPage);
  int GetPageCount() const { return static_cast<int>(m_pages.size()); }
  CPropertyPage* GetPage(int nPage) const;
  int GetPageIndex(CPropertyPage* pPage) const;
  CPropertyPage* GetActivePage() const;
  int GetActiveIndex() const;
  // FALSE when the page shown refuses to be left.
  BOOL SetActivePage(int nPage);
  BOOL SetActivePage(CPropertyPage* pPage);
  CTabCtrl* GetTabControl() const;
  void SetTitle(LPCSTR lpszText, UINT nStyle = 0);

  INT_PTR DoModal() override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

  // The sheet header's flags (PSH_NOAPPLYNOW hides Apply) and the page shown first.
  struct {
    DWORD dwFlags = 0;
    UINT nStartPage = 0;
  } m_psh;

  // For the pages.
  void PageModified();

 private:
  BOOL ShowPage(int nPage);
  BOOL Apply();
  void LayOut();
  CString m_caption;
  std::vector<CPropertyPage*> m_pages;
  std::vector<bool> m_shown;
  int m_active = -1;
  mutable CTabCtrl m_tab;
  CRect m_pageArea;
};
