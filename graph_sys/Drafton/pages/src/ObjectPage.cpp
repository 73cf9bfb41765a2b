// The page protocol shared by every page of the object property dialog.
#include "Drafton/pages/ObjectPage.h"

#include "Drafton/pages/PropertyDialog.h"
#include "compat/wnd/modal.h"
#include "compat/wnd/virtual_keys.h"

// Gives property pages their common steps: copying the object, canvas and list from the host
// dialog, exchanging and checking values, and refusing bad input with the focus on the field.
CObjectPage::CObjectPage(UINT templateId, CWnd* parent) : CDialog(templateId, parent) {}

CObjectPage::~CObjectPage() { m_ObjList.DelAll(nullptr); }

BOOL CObjectPage::CheckValues() { return UpdateData(TRUE); }

BOOL CObjectPage::PreTranslateMessage(MSG* msg) {
  // Swallowed here, because CDialog would turn these keys into OK or Cancel for the page alone.
  if (msg->message == WM_KEYDOWN && (msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE)) return TRUE;
  return CDialog::PreTranslateMessage(msg);
}

CObjectPropertyDlg* CObjectPage::HostDialog() {
  // The page's parent is the sheet, and the sheet's parent is the dialog.
  CWnd* sheet = GetParent();
  return sheet ? dynamic_cast<CObjectPropertyDlg*>(sheet->GetParent()) : nullptr;
}

void CObjectPage::TakeFromHost() {
  CObjectPropertyDlg* host = HostDialog();
  if (!host) return;
  m_pObject = host->m_pObject;
  m_pCanvas = host->m_pCanvas;
  m_bListMode = host->m_bListMode;
  m_ObjList.DelAll(nullptr);
  if (m_bListMode) m_ObjList.AddList(host->m_ObjList);
}

BOOL CObjectPage::Refuse(const char* text, int fieldId, UINT icon) {
  MessageBox(text, "提示", MB_OK | icon);
  if (CWnd* field = GetDlgItem(fieldId)) {
    GotoDlgCtrl(field);
  }
  return FALSE;
}
