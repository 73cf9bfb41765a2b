// CDialog: templates looked up along the resource chain, modal and modeless runs, OK and Cancel.
#include "compat/dlg/dialog.h"

#include "afxwin.h"
#include "compat/diag.h"
#include "compat/dlg/data_exchange.h"
#include "dialog_state.h"
#include "exchange_failure.h"

// Runs a dialog object over a window made from a resource template. Create and DoModal both find
// the template, choose a parent or owner and hand the object to CreateFromTemplate. WM_INITDIALOG
// then arrives at OnInitDialog, which loads the controls through UpdateData and DoDataExchange.
// IDOK saves them the same way and closes only on success, while IDCANCEL closes without saving. A
// failed exchange travels as an ExchangeFailure exception and becomes FALSE in UpdateData.
IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
ON_MESSAGE(WM_INITDIALOG, HandleInitDialog)
ON_COMMAND(IDOK, OnOK)
ON_COMMAND(IDCANCEL, OnCancel)
END_MESSAGE_MAP()

CDialog::CDialog() = default;

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : m_lpszTemplateName(MAKEINTRESOURCE(nIDTemplate)), m_nIDHelp(nIDTemplate), m_pParentWnd(pParentWnd) {}

CDialog::CDialog(LPCSTR lpszTemplateName, CWnd* pParentWnd) : m_pParentWnd(pParentWnd) {
  if (lpszTemplateName != nullptr && !IS_INTRESOURCE(lpszTemplateName)) {
    // The name is copied and the pointer aimed at the copy, so the caller's string may go away
    // before the template is looked up.
    m_templateName = lpszTemplateName;
    m_lpszTemplateName = m_templateName.c_str();
  } else {
    m_lpszTemplateName = lpszTemplateName;
    // A numeric resource travels as a pointer whose value is the number, so it can be cast back to
    // the id. A null name gives 0.
    m_nIDHelp = static_cast<UINT>(reinterpret_cast<ULONG_PTR>(lpszTemplateName));
  }
}

CDialog::~CDialog() {
  // Derived parts are already gone here, so overrides in a derived class no longer see this
  // destruction.
  if (m_hWnd != nullptr) DestroyWindow();
}

const compat::res::DialogTemplate* CDialog::FindTemplate() const {
  if (m_lpszTemplateName == nullptr) return nullptr;
  compat::res::ResName name(m_lpszTemplateName);
  const compat::res::DialogTemplate* found = compat::res::FindDialog(name);
  if (found == nullptr) TRACE("dialog template %s not found\n", name.ToString().c_str());
  return found;
}

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd) {
  m_lpszTemplateName = MAKEINTRESOURCE(nIDTemplate);
  m_nIDHelp = nIDTemplate;
  // A null parent keeps the one given to the constructor.
  if (pParentWnd != nullptr) m_pParentWnd = pParentWnd;
  return CreateIndirect(FindTemplate(), m_pParentWnd);
}

BOOL CDialog::Create(LPCSTR lpszTemplateName, CWnd* pParentWnd) {
  if (lpszTemplateName != nullptr && !IS_INTRESOURCE(lpszTemplateName)) {
    m_templateName = lpszTemplateName;
    m_lpszTemplateName = m_templateName.c_str();
  } else {
    m_lpszTemplateName = lpszTemplateName;
    m_nIDHelp = static_cast<UINT>(reinterpret_cast<ULONG_PTR>(lpszTemplateName));
  }
  if (pParentWnd != nullptr) m_pParentWnd = pParentWnd;
  return CreateIndirect(FindTemplate(), m_pParentWnd);
}

BOOL CDialog::CreateIndirect(const compat::res::DialogTemplate* dialogTemplate, CWnd* pParentWnd) {
  // A null template is how a failed FindTemplate in Create ends as FALSE. An object that already
  // has a window is refused too, since it can hold only one handle.
  if (dialogTemplate == nullptr || m_hWnd != nullptr) return FALSE;
  if (pParentWnd != nullptr) m_pParentWnd = pParentWnd;
  HWND parent = m_pParentWnd ? m_pParentWnd->GetSafeHwnd() : nullptr;
  // Only a non-child dialog falls back to the main window as its owner; a WS_CHILD template is
  // never placed inside the main window by default.
  if (parent == nullptr && !(dialogTemplate->style & WS_CHILD)) {
    CWnd* main = AfxGetMainWnd();
    parent = main ? main->GetSafeHwnd() : nullptr;
  }
  return compat::dlg::CreateFromTemplate(compat::res::ResourceHandle(), *dialogTemplate, parent, nullptr, 0, this) !=
         nullptr;
}

INT_PTR CDialog::DoModal() {
  const compat::res::DialogTemplate* found = FindTemplate();
  if (found == nullptr) return -1;
  // No parent: the main window owns the dialog.
  HWND parent = m_pParentWnd ? m_pParentWnd->GetSafeHwnd() : nullptr;
  if (parent == nullptr) {
    CWnd* main = AfxGetMainWnd();
    parent = main ? main->GetSafeHwnd() : nullptr;
  }
  // Works on a copy because the found template is shared and const. With WS_VISIBLE cleared,
  // creation does not show the dialog before the modal run begins.
  compat::res::DialogTemplate hidden = *found;
  hidden.style &= ~WS_VISIBLE;
  m_nModalResult = -1;
  m_nFlags |= WF_MODALLOOP | WF_CONTINUEMODAL;
  HWND dialog =
      compat::dlg::CreateFromTemplate(compat::res::ResourceHandle(), hidden, parent, nullptr, 0, this, true);
  INT_PTR result = -1;
  if (dialog != nullptr) result = compat::dlg::RunModal(dialog, "dialog", IDCANCEL);
  m_nFlags &= ~(WF_MODALLOOP | WF_CONTINUEMODAL);
  m_nModalResult = static_cast<int>(result);
  // EndDialog does not destroy the window, so it is done here. That also leaves the object without
  // a handle, ready for another DoModal.
  if (m_hWnd != nullptr) DestroyWindow();
  return result;
}

void CDialog::EndDialog(int nResult) {
  m_nModalResult = nResult;
  if (m_hWnd != nullptr) ::EndDialog(m_hWnd, nResult);
}

LRESULT CDialog::HandleInitDialog(WPARAM, LPARAM) { return OnInitDialog(); }

BOOL CDialog::OnInitDialog() {
  // Loads members into controls, so an override that calls the base first finds the controls
  // filled. Returning TRUE lets the first tab stop take the focus.
  UpdateData(FALSE);
  return TRUE;
}

void CDialog::OnOK() {
  if (!UpdateData(TRUE)) return;  // the failing field has the focus; the dialog stays
  EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

void CDialog::DoDataExchange(CDataExchange*) {}

// FALSE as well when there is no window yet. Only ExchangeFailure is caught; any other exception
// from DoDataExchange passes on to the caller.
BOOL CDialog::UpdateData(BOOL bSaveAndValidate) {
  if (m_hWnd == nullptr) return FALSE;
  CDataExchange exchange(this, bSaveAndValidate);
  try {
    DoDataExchange(&exchange);
  } catch (const compat::dlg::ExchangeFailure&) {
    return FALSE;
  }
  return TRUE;
}

void CDialog::MapDialogRect(LPRECT lpRect) const { ::MapDialogRect(m_hWnd, lpRect); }
// With lParam 0, wParam is a direction: 0 for the next control, 1 for the previous. GotoDlgCtrl
// passes lParam 1, which makes wParam a window handle.
void CDialog::NextDlgCtrl() const { ::SendMessage(m_hWnd, WM_NEXTDLGCTL, 0, 0); }
void CDialog::PrevDlgCtrl() const { ::SendMessage(m_hWnd, WM_NEXTDLGCTL, 1, 0); }
void CDialog::GotoDlgCtrl(CWnd* pWndCtrl) {
  if (pWndCtrl != nullptr && m_hWnd != nullptr)
    ::SendMessage(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(pWndCtrl->GetSafeHwnd()), 1);
}
void CDialog::SetDefID(UINT nID) { ::SendMessage(m_hWnd, DM_SETDEFID, nID, 0); }
DWORD CDialog::GetDefID() const { return static_cast<DWORD>(::SendMessage(m_hWnd, DM_GETDEFID, 0, 0)); }
void CDialog::CheckDlgButton(int nIDButton, UINT nCheck) { ::CheckDlgButton(m_hWnd, nIDButton, nCheck); }
UINT CDialog::IsDlgButtonChecked(int nIDButton) const { return ::IsDlgButtonChecked(m_hWnd, nIDButton); }
void CDialog::CheckRadioButton(int nIDFirstButton, int nIDLastButton, int nIDCheckButton) {
  ::CheckRadioButton(m_hWnd, nIDFirstButton, nIDLastButton, nIDCheckButton);
}
int CDialog::GetCheckedRadioButton(int nIDFirstButton, int nIDLastButton) {
  return compat::dlg::GetCheckedRadioButton(m_hWnd, nIDFirstButton, nIDLastButton);
}

BOOL CDialog::PreTranslateMessage(MSG* pMsg) {
  if (m_hWnd == nullptr || pMsg == nullptr) return FALSE;
  // Only keyboard messages go to IsDialogMessage; mouse and other messages take their normal
  // route.
  if (pMsg->message < WM_KEYFIRST || pMsg->message > WM_KEYLAST) return FALSE;
  // A page inside another dialog leaves its keys to the dialog around it, which tabs through it.
  if ((GetStyle() & WS_CHILD) && compat::dlg::FindState(::GetParent(m_hWnd)) != nullptr) return FALSE;
  return ::IsDialogMessage(m_hWnd, pMsg);
}
