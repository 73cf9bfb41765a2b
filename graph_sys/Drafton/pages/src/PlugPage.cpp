// The plug-in object page.
#include "Drafton/pages/PlugPage.h"

#include <string>

#include "Drafton/CfgLists.h"
#include "Drafton/pages/PropertyDialog.h"
#include "graph/PlugObj.h"
#include "instrument_pages_ids.h"

namespace {
CPlugObj* Plug(CBaseObj* obj) { return dynamic_cast<CPlugObj*>(obj); }
}  // namespace

BEGIN_MESSAGE_MAP(CPulgSetDialog, CObjectPage)
  ON_CBN_SELCHANGE(IDC_PLUG_NAME, OnChoose)
  ON_BN_CLICKED(IDC_PLUG_SETUP, OnSetup)
END_MESSAGE_MAP()

CPulgSetDialog::CPulgSetDialog(CWnd* parent) : CObjectPage(IDD_PLUG_PAGE, parent) {}

void CPulgSetDialog::DoDataExchange(CDataExchange* dx) {
  CObjectPage::DoDataExchange(dx);
  if (!m_NameList.m_hWnd) DDX_Control(dx, IDC_PLUG_NAME, m_NameList);
}

BOOL CPulgSetDialog::OnInitDialog() {
  CObjectPage::OnInitDialog();
  TakeFromHost();
  CPlugObj* plug = Plug(m_pObject);
  if (plug) {
    m_strName = plug->GetPlugObjName();
    m_nLength = static_cast<int>(plug->GetExDataLen());
  }
  SetDlgItemInt(IDC_PLUG_LENGTH, static_cast<UINT>(m_nLength), FALSE);
  // The listed plug-ins in ini order; a missing ini or count lists none, a missing key an empty entry.
  for (const std::string& name : drafton::PlugInNames()) m_NameList.AddString(name.c_str());
  m_NameList.SelectString(-1, m_strName);
  return FALSE;
}

void CPulgSetDialog::OnChoose() {
  CPlugObj* plug = Plug(m_pObject);
  if (!plug || m_NameList.GetCurSel() < 0) return;
  m_NameList.GetLBText(m_NameList.GetCurSel(), m_strName);
  // Bound at once: a library that is missing or broken leaves the object its name and placeholder.
  plug->SetPlugObjName(m_strName);
  plug->CreatePlug(nullptr);
  MarkProjectModified();
}

void CPulgSetDialog::OnSetup() {
  CPlugObj* plug = Plug(m_pObject);
  if (!plug) return;
  const unsigned before = plug->GetExDataLen();
  int length = m_nLength;
  plug->ShowEditPage(&length);
  if (plug->GetPlugCore() == nullptr) {
    // Without a plug-in there is no page to show: the engineer is told why rather than left with a
    // button that seems to ignore the click.
    const CString text = "插件“" + plug->GetPlugObjName() + "”未能加载，无法设置。\n" + plug->LoadFault().c_str();
    MessageBox(text, "提示", MB_OK | MB_ICONINFORMATION);
    return;
  }
  m_nLength = static_cast<int>(plug->GetExDataLen());
  SetDlgItemInt(IDC_PLUG_LENGTH, static_cast<UINT>(m_nLength), FALSE);
  if (plug->GetExDataLen() != before || length != static_cast<int>(before)) MarkProjectModified();
}

void CPulgSetDialog::ApplyToObject() {
  // The length always follows the data block the object holds, so only the name is written.
  if (CPlugObj* plug = Plug(m_pObject)) plug->SetPlugObjName(m_strName);
}
