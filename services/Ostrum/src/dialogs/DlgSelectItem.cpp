// Choice of items: OK marks the chosen ones in the caller's flags, never past its count.
#include "Ostrum/Dialogs.h"
#include "Ostrum/Ids.h"
#include "afxcontrols.h"

// Offers a list of texts and sets the caller's flag to 1 for the rows selected at OK. The texts
// are copied, but the flags are kept as a bare pointer, so that array must outlive the dialog and
// hold at least count entries.
CDlgSelectItem::CDlgSelectItem(int count, const char* const* texts, int* flags)
    : CBaseOstrum(IDD_OSTRUM_SELECT_ITEM, nullptr), flags_(flags) {
  // A null text becomes an empty row rather than being dropped, so row i still belongs to
  // flags_[i].
  for (int i = 0; i < count; ++i) texts_.push_back(texts != nullptr && texts[i] != nullptr ? texts[i] : "");
}

CDlgSelectItem::CDlgSelectItem(int count, CString* texts, int* flags)
    : CBaseOstrum(IDD_OSTRUM_SELECT_ITEM, nullptr), flags_(flags) {
  for (int i = 0; i < count; ++i) texts_.push_back(texts != nullptr ? static_cast<const char*>(texts[i]) : "");
}

BOOL CDlgSelectItem::OnInitDialog() {
  CBaseOstrum::OnInitDialog();
  HWND list = ::GetDlgItem(m_hWnd, IDC_OSTRUM_LIST);
  for (const std::string& text : texts_) ::SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
  SetItemText(IDC_OSTRUM_POINT, "请选择(可多选):");
  return TRUE;
}

void CDlgSelectItem::OnOK() {
  HWND list = ::GetDlgItem(m_hWnd, IDC_OSTRUM_LIST);
  // Flags of unselected rows are left as the caller set them, not cleared.
  if (flags_ != nullptr)
    for (size_t i = 0; i < texts_.size(); ++i)
      if (::SendMessage(list, LB_GETSEL, i, 0) > 0) flags_[i] = 1;
  CBaseOstrum::OnOK();
}
