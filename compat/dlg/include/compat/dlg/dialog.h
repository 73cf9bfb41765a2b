// CDialog: a window built from a dialog template of the resource chain, modal (DoModal, its
// owner disabled meanwhile) or modeless (Create; EndDialog then only hides it), with data
// exchange through DoDataExchange and the dialog keyboard in PreTranslateMessage.
#pragma once

#include <string>

#include "compat/dlg/dialog_api.h"
#include "compat/wnd/wnd.h"

class CDataExchange;

class CDialog : public CWnd {
  DECLARE_DYNAMIC(CDialog)

 public:
  CDialog();
  explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
  explicit CDialog(LPCSTR lpszTemplateName, CWnd* pParentWnd = nullptr);
  ~CDialog() override;

  // Modeless: the window (a child template lies inside pParentWnd); FALSE when the template is
  // missing (with a log line) or the window cannot be made.
  virtual BOOL Create(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
  virtual BOOL Create(LPCSTR lpszTemplateName, CWnd* pParentWnd = nullptr);
  BOOL CreateIndirect(const compat::res::DialogTemplate* dialogTemplate, CWnd* pParentWnd = nullptr);
  // Modal: IDOK, IDCANCEL or what EndDialog gave; -1 (and a log line) when the template is missing.
  virtual INT_PTR DoModal();
  void EndDialog(int nResult);

  virtual BOOL OnInitDialog();
  // Ends with IDOK only when the exchange succeeds; otherwise the dialog stays open.
  virtual void OnOK();
  virtual void OnCancel();
  virtual void DoDataExchange(CDataExchange* pDX);
  // FALSE when a field failed (its message shown, the focus on it); earlier fields are stored.
  BOOL UpdateData(BOOL bSaveAndValidate = TRUE);

  void MapDialogRect(LPRECT lpRect) const;
  void NextDlgCtrl() const;
  void PrevDlgCtrl() const;
  void GotoDlgCtrl(CWnd* pWndCtrl);
  void SetDefID(UINT nID);
  DWORD GetDefID() const;
  void CheckDlgButton(int nIDButton, UINT nCheck);
  UINT IsDlgButtonChecked(int nIDButton) const;
  void CheckRadioButton(int nIDFirstButton, int nIDLastButton, int nIDCheckButton);
  int GetCheckedRadioButton(int nIDFirstButton, int nIDLastButton);

  BOOL PreTranslateMessage(MSG* pMsg) override;

  LPCSTR m_lpszTemplateName = nullptr;  // a name, or MAKEINTRESOURCE(m_nIDHelp)
  UINT m_nIDHelp = 0;
  CWnd* m_pParentWnd = nullptr;

 protected:
  afx_msg LRESULT HandleInitDialog(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  const compat::res::DialogTemplate* FindTemplate() const;
  std::string m_templateName;
};
