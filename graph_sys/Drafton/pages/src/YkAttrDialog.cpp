// The remote-control object page.
#include "Drafton/pages/YkAttrDialog.h"

#include "Drafton/binding/Binders.h"
#include "Drafton/controls/PictureImport.h"
#include "Havrel.h"
#include "compat/gbk.h"
#include "graph/YaokongObj.h"
#include "live_object_pages_ids.h"

namespace {

// What a remote-control object holds before it is bound.
const char kUnbound[] = "控制数据未关联";

// Null when the object is of another kind, or is itself null; the callers test for it.
CYaokongObj* Control(CBaseObj* obj) { return dynamic_cast<CYaokongObj*>(obj); }

}  // namespace

BEGIN_MESSAGE_MAP(CYkAttrDialog, CObjectPage)
  ON_BN_CLICKED(IDC_YK_CODE_BUTTON, OnSelectControlPoint)
  ON_BN_CLICKED(IDC_YK_ATTACHED_BUTTON, OnSelectStatusPoint)
  ON_BN_CLICKED(IDC_YK_PICTURE1_BUTTON, OnChoosePicture1)
  ON_BN_CLICKED(IDC_YK_PICTURE2_BUTTON, OnChoosePicture2)
END_MESSAGE_MAP()

CYkAttrDialog::CYkAttrDialog(CWnd* parent) : CObjectPage(IDD_YK_PAGE, parent) {}

void CYkAttrDialog::DoDataExchange(CDataExchange* dx) {
  CObjectPage::DoDataExchange(dx);
  DDX_Text(dx, IDC_YK_CODE, m_strCode);
  DDX_Text(dx, IDC_YK_ATTACHED, m_strAttached);
  DDX_Text(dx, IDC_YK_STATUS, m_strStatus);
  DDX_Text(dx, IDC_YK_PICTURE1, m_strPicture1);
  DDX_Text(dx, IDC_YK_PICTURE2, m_strPicture2);
}

// Copies the object's settings into the members and keeps a second set, the AtOpen strings, as the
// baseline for ApplyToList. With no remote-control object, both sets hold the members' initial
// values.
BOOL CYkAttrDialog::OnInitDialog() {
  CObjectPage::OnInitDialog();
  TakeFromHost();
  if (CYaokongObj* control = Control(m_pObject)) {
    m_strCode = control->GetYKCode();
    m_strStatus = control->GetYKStatus();
    m_strAttached = control->GetAttchYx();
    m_strPicture1 = control->GetBmpFile(1);
    m_strPicture2 = control->GetBmpFile(2);
    // The status value has no control on the page. It travels in this member alone, from the
    // object or the point selector to the apply methods.
    m_nStatusValue = control->GetYKStatusValue();
  }
  m_strCodeAtOpen = m_strCode;
  m_strStatusAtOpen = m_strStatus;
  m_strAttachedAtOpen = m_strAttached;
  m_strPicture1AtOpen = m_strPicture1;
  m_strPicture2AtOpen = m_strPicture2;
  UpdateData(FALSE);
  return FALSE;
}

// Lets the user pick the control point. Its code, status text and status value are taken together,
// because they describe one point; if nothing is picked, the three stay as they were.
void CYkAttrDialog::OnSelectControlPoint() {
  CSelect* select = drafton::binding::GetPointSelector();
  if (select) {
    select->SetFilter(3, -1, 0);
    _PNT point{};
    // The text of an unbound object is a notice and not a point code, so the selector then starts
    // with an empty code.
    const CString start = m_strCode == kUnbound ? CString() : m_strCode;
    if (select->GetPntValue(point, 4, start, "", 1)) {
      // The record's text fields are fixed-size arrays, so the size is passed along with each one.
      m_strCode = gbk::FieldText(point.szCode, sizeof point.szCode).c_str();
      m_strStatus = gbk::FieldText(point.szStatusText, sizeof point.szStatusText).c_str();
      m_nStatusValue = point.cStatusValue;
    }
  }
  UpdateData(FALSE);
}

void CYkAttrDialog::OnSelectStatusPoint() {
  CSelect* select = drafton::binding::GetPointSelector();
  if (select) {
    select->SetFilter(1, -1, 0);
    _PNT point{};
    const CString start = m_strCode == kUnbound ? CString() : m_strAttached;
    if (select->GetPntValue(point, 4, start, "", 1)) {
      // Just the code is taken here; the status text and value on the page belong to the control
      // point.
      m_strAttached = gbk::FieldText(point.szCode, sizeof point.szCode).c_str();
    }
  }
  UpdateData(FALSE);
}

// Shared by both picture buttons. The current name is handed to the import, and the member changes
// only when a picture was chosen, so a cancelled import leaves name and display alone.
void CYkAttrDialog::ChoosePicture(CString* picture) {
  CString name;
  if (ImportPicture(RemoteControlPictureImport(), *picture, &name, this) != PICTURE_CHOSEN) return;
  *picture = name;
  UpdateData(FALSE);
}

void CYkAttrDialog::OnChoosePicture1() { ChoosePicture(&m_strPicture1); }
void CYkAttrDialog::OnChoosePicture2() { ChoosePicture(&m_strPicture2); }

// Writes the six values whether or not they were edited. An object of another kind is left alone.
void CYkAttrDialog::ApplyToObject() {
  CYaokongObj* control = Control(m_pObject);
  if (!control) return;
  control->SetYKCode(m_strCode);
  control->SetYKStatus(m_strStatus);
  control->SetYKStatusValue(m_nStatusValue);
  control->SetBmpFile(1, m_strPicture1);
  control->SetBmpFile(2, m_strPicture2);
  control->SetAttchYx(m_strAttached);
}

// Reads the controls first, and writes nothing if the page has no window or the exchange fails.
// After that each listed remote-control object receives just the values that differ from the
// AtOpen strings.
void CYkAttrDialog::ApplyToList() {
  if (!m_hWnd || !UpdateData(TRUE)) return;
  for (int i = 0; i < m_ObjList.GetListLen(); ++i) {
    CYaokongObj* control = Control(static_cast<CBaseObj*>(m_ObjList.GetNth(i)));
    if (!control) continue;
    // A control point goes with its signal type and status value.
    if (m_strCode != m_strCodeAtOpen) {
      control->SetYKCode(m_strCode);
      control->SetYKStatus(m_strStatus);
      control->SetYKStatusValue(m_nStatusValue);
    } else if (m_strStatus != m_strStatusAtOpen) {
      // The point is unchanged and the status text alone was edited, so each object keeps its own
      // code and status value.
      control->SetYKStatus(m_strStatus);
    }
    // The two pictures are compared separately, so replacing the first leaves the second of each
    // object as it was.
    if (m_strPicture1 != m_strPicture1AtOpen) control->SetBmpFile(1, m_strPicture1);
    if (m_strPicture2 != m_strPicture2AtOpen) control->SetBmpFile(2, m_strPicture2);
    if (m_strAttached != m_strAttachedAtOpen) control->SetAttchYx(m_strAttached);
  }
}
