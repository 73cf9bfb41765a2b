// The object size and picture size dialogs take whole numbers only; a text that is not one, or a
// width or height under 1, is refused with a message and the dialog stays open, where a silent
// conversion would have given the object a size of 0.
#include "Drafton/controls/SizeDialogs.h"

#include <climits>

#include "compat/whole_number.h"
#include "compat/wnd/modal.h"
#include "controls_ids.h"

namespace {

// Shows the refusal and puts the focus on the edit that holds the bad text.
void Refuse(CDialog* dialog, int id, const char* text) {
  AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
  if (CWnd* edit = dialog->GetDlgItem(id)) {
    edit->SetFocus();
    edit->SendMessage(EM_SETSEL, 0, -1);
  }
}

// Both texts as numbers, each at least `least`; false after a message otherwise.
bool TakeNumbers(CDialog* dialog, const CString& first, const CString& second, int least, int* a, int* b) {
  const struct {
    const CString& text;
    int id;
    int* out;
  } fields[] = {{first, IDC_SIZE_VALUE1, a}, {second, IDC_SIZE_VALUE2, b}};
  for (const auto& field : fields) {
    if (!ParseWholeNumber(field.text, field.out)) {
      Refuse(dialog, field.id, "请输入一个整数。");
      return false;
    }
    if (*field.out < least) {
      Refuse(dialog, field.id, "长度和高度必须至少为1。");
      return false;
    }
  }
  return true;
}

}  // namespace

bool ParseWholeNumber(const CString& text, int* value) {
  return value != nullptr && compat::ParseWholeNumber(static_cast<const char*>(text), *value);
}

BEGIN_MESSAGE_MAP(CBaseObjSetDlg, CDialog)
  ON_BN_CLICKED(IDC_SIZE_FIRST_MODE, OnSizeMode)
  ON_BN_CLICKED(IDC_SIZE_SECOND_MODE, OnPositionMode)
END_MESSAGE_MAP()

CBaseObjSetDlg::CBaseObjSetDlg(CWnd* parent) : CDialog(IDD_BASEOBJSET, parent) {}

void CBaseObjSetDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_SIZE_VALUE1, m_strValue1);
  DDX_Text(pDX, IDC_SIZE_VALUE2, m_strValue2);
  DDX_Text(pDX, IDC_SIZE_LABEL1, m_strLabel1);
  DDX_Text(pDX, IDC_SIZE_LABEL2, m_strLabel2);
}

BOOL CBaseObjSetDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CheckRadioButton(IDC_SIZE_FIRST_MODE, IDC_SIZE_SECOND_MODE, IDC_SIZE_FIRST_MODE);
  OnSizeMode();
  return FALSE;
}

void CBaseObjSetDlg::OnSizeMode() {
  // Numbers typed before a switch are dropped: the edits show the stored numbers of the mode.
  m_strValue1.Format("%d", m_nWidth);
  m_strValue2.Format("%d", m_nHeight);
  m_strLabel1 = "长:";
  m_strLabel2 = "宽:";
  m_nMode = 0;
  UpdateData(FALSE);
}

void CBaseObjSetDlg::OnPositionMode() {
  m_strValue1.Format("%d", m_nStartX);
  m_strValue2.Format("%d", m_nStartY);
  m_strLabel1 = "起点X:";
  m_strLabel2 = "起点Y:";
  m_nMode = 1;
  UpdateData(FALSE);
}

void CBaseObjSetDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  int first = 0, second = 0;
  if (!TakeNumbers(this, m_strValue1, m_strValue2, m_nMode == 1 ? INT_MIN : 1, &first, &second)) return;
  if (m_nMode == 1) {
    m_nStartX = first;
    m_nStartY = second;
  } else {
    m_nWidth = first;
    m_nHeight = second;
  }
  CDialog::OnOK();
}

BEGIN_MESSAGE_MAP(CImageSetDlg, CDialog)
  ON_BN_CLICKED(IDC_SIZE_FIRST_MODE, OnDefaultSize)
  ON_BN_CLICKED(IDC_SIZE_SECOND_MODE, OnGivenSize)
END_MESSAGE_MAP()

CImageSetDlg::CImageSetDlg(CWnd* parent) : CDialog(IDD_IMAGESET, parent) {}

void CImageSetDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_SIZE_VALUE1, m_strWidth);
  DDX_Text(pDX, IDC_SIZE_VALUE2, m_strHeight);
}

BOOL CImageSetDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CheckRadioButton(IDC_SIZE_FIRST_MODE, IDC_SIZE_SECOND_MODE, IDC_SIZE_FIRST_MODE);
  OnDefaultSize();
  return FALSE;
}

void CImageSetDlg::OnDefaultSize() {
  m_nMode = 0;
  for (int id : {IDC_SIZE_VALUE1, IDC_SIZE_VALUE2})
    if (CWnd* edit = GetDlgItem(id)) edit->EnableWindow(FALSE);
}

void CImageSetDlg::OnGivenSize() {
  m_nMode = 1;
  for (int id : {IDC_SIZE_VALUE1, IDC_SIZE_VALUE2})
    if (CWnd* edit = GetDlgItem(id)) edit->EnableWindow(TRUE);
}

void CImageSetDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  int width = 0, height = 0;
  // The default size ignores whatever the edits hold.
  if (m_nMode == 1 && !TakeNumbers(this, m_strWidth, m_strHeight, 1, &width, &height)) return;
  CDialog::OnOK();
}

int CImageSetDlg::GetWidth() const {
  int value = 0;
  return ParseWholeNumber(m_strWidth, &value) ? value : 0;
}

int CImageSetDlg::GetHeight() const {
  int value = 0;
  return ParseWholeNumber(m_strHeight, &value) ? value : 0;
}

IMPLEMENT_DYNAMIC(CMyFontDialog, CFontDialog)

CRotateAngleDlg::CRotateAngleDlg(CWnd* parent) : CDialog(IDD_ROTATEANGLE, parent) {}

BOOL CRotateAngleDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CString text;
  text.Format("%d", m_nAngle);
  SetDlgItemText(IDC_ROTATE_ANGLE, text);
  return TRUE;
}

void CRotateAngleDlg::OnOK() {
  CString text;
  GetDlgItemText(IDC_ROTATE_ANGLE, text);
  int angle = 0;
  if (!ParseWholeNumber(text, &angle)) {
    Refuse(this, IDC_ROTATE_ANGLE, "请输入一个整数。");
    return;
  }
  m_nAngle = angle;
  CDialog::OnOK();
}

CMyFontDialog::CMyFontDialog(LOGFONTA* initial, DWORD flags, CDC* printer, CWnd* parent)
    : CFontDialog(initial, flags, printer, parent) {}

BOOL CMyFontDialog::OnInitDialog() {
  CFontDialog::OnInitDialog();
  return TRUE;
}
