// The print layout dialog.
#include "Drafton/PrintLayout.h"

#include <iterator>

#include "app_ids.h"
#include "compat/decimal_number.h"

namespace {

// Lets the user edit the scale, position and margins used for printing. The numbers live in double
// members and are shown through string members, which DoDataExchange moves to and from the
// controls; OnOK parses them back. The scale has two linked controls, a list of ratios and a free
// field, and m_bWritingScale tells the dialog's own writes to that field from typing.
CString Fixed(double value) {
  CString text;
  text.Format("%1.2f", value);
  return text;
}

}  // namespace

// Indexed in step with kScaleValues, so entries must be added to both at the same place. The
// values are the paper ratio inverted: "2:1" is 0.5 and "1:2" is 2.0. The first 0.0 asks
// PlaceOnPage to fit; the last is never copied, since OnScaleChange skips the custom entry.
const char* const CPrintLayoutDlg::kScaleNames[kScaleEntries] = {"按图纸缩放", "2:1", "1:1", "1:2", "1:3",
                                                                 "1:4",        "1:5", "1:6", "1:10", "自定义"};
const double CPrintLayoutDlg::kScaleValues[kScaleEntries] = {0.0, 0.5, 1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 10.0, 0.0};

BEGIN_MESSAGE_MAP(CPrintLayoutDlg, CDialog)
  ON_CBN_SELCHANGE(IDC_PL_SCALE, OnScaleChange)
  ON_EN_CHANGE(IDC_PL_CUSTOM, OnCustomScaleChange)
  ON_BN_CLICKED(IDC_PL_CENTRE, OnCentreClicked)
END_MESSAGE_MAP()

CPrintLayoutDlg::CPrintLayoutDlg(CWnd* pParent) : CDialog(IDD_PRINT_LAYOUT, pParent) {}

void CPrintLayoutDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_PL_SCALE, m_ScaleList);
  DDX_Check(pDX, IDC_PL_CENTRE, m_bCentre);
  // Only the dialog's own writes may reach the custom scale field without choosing "自定义".
  const bool writing = m_bWritingScale;
  // Filling the edit control raises EN_CHANGE at once, which would otherwise make
  // OnCustomScaleChange select the custom entry.
  m_bWritingScale = !pDX->m_bSaveAndValidate;
  DDX_Text(pDX, IDC_PL_CUSTOM, m_strScale);
  m_bWritingScale = writing;
  DDX_Text(pDX, IDC_PL_X, m_strX);
  DDX_Text(pDX, IDC_PL_Y, m_strY);
  DDX_Text(pDX, IDC_PL_LEFT, m_strLeft);
  DDX_Text(pDX, IDC_PL_RIGHT, m_strRight);
  DDX_Text(pDX, IDC_PL_TOP, m_strTop);
  DDX_Text(pDX, IDC_PL_BOTTOM, m_strBottom);
}

BOOL CPrintLayoutDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // OnScaleChange alters m_dScale while the dialog is open, so OnCancel needs this value.
  m_dScaleAtOpening = m_dScale;
  m_ScaleList.ResetContent();
  for (const char* name : kScaleNames) m_ScaleList.AddString(name);
  // A scale matching no ratio stays custom: 2.0 selects "1:2", 7.5 selects "自定义".
  int entry = kCustomEntry;
  if (std::fabs(m_dScale) < 0.001) {
    entry = kFitEntry;
  } else {
    for (int k = kFitEntry + 1; k < kCustomEntry; ++k) {
      if (std::fabs(m_dScale - kScaleValues[k]) < 0.001) {
        entry = k;
        break;
      }
    }
  }
  m_ScaleList.SetCurSel(entry);
  GetDlgItem(IDC_PL_CUSTOM)->EnableWindow(entry != kFitEntry);
  // The texts must reach the controls before OnCentreClicked, whose UpdateData(TRUE) reads the
  // controls back into the members.
  WriteTexts();
  UpdateData(FALSE);
  OnCentreClicked();
  return TRUE;
}

// Two decimals are shown and OnOK parses the same text, so an untouched margin of 10.126 is stored
// as 10.13.
void CPrintLayoutDlg::WriteTexts() {
  m_strScale = Fixed(m_dScale);
  m_strX = Fixed(m_dX);
  m_strY = Fixed(m_dY);
  m_strLeft = Fixed(m_dLeft);
  m_strRight = Fixed(m_dRight);
  m_strTop = Fixed(m_dTop);
  m_strBottom = Fixed(m_dBottom);
}

void CPrintLayoutDlg::ShowCustomScale() {
  m_strScale = Fixed(m_dScale);
  m_bWritingScale = true;
  SetDlgItemText(IDC_PL_CUSTOM, m_strScale);
  m_bWritingScale = false;
}

void CPrintLayoutDlg::OnScaleChange() {
  const int entry = m_ScaleList.GetCurSel();
  if (entry < 0 || entry >= kScaleEntries) return;
  GetDlgItem(IDC_PL_CUSTOM)->EnableWindow(entry == kCustomEntry);
  // Choosing the custom entry keeps the previous number as a starting point: after "1:3" the field
  // shows 3.00.
  if (entry != kCustomEntry) m_dScale = kScaleValues[entry];
  ShowCustomScale();
}

void CPrintLayoutDlg::OnCustomScaleChange() {
  // The notification can arrive before DDX_Control has attached the list, hence the handle check.
  if (m_bWritingScale || m_ScaleList.m_hWnd == nullptr) return;
  // SetCurSel sends no CBN_SELCHANGE, so OnScaleChange does not run and the typed text survives.
  if (m_ScaleList.GetCurSel() != kCustomEntry) m_ScaleList.SetCurSel(kCustomEntry);
}

void CPrintLayoutDlg::OnCentreClicked() {
  UpdateData(TRUE);
  GetDlgItem(IDC_PL_X)->EnableWindow(!m_bCentre);
  GetDlgItem(IDC_PL_Y)->EnableWindow(!m_bCentre);
}

// Only a custom scale is parsed; for a listed ratio OnScaleChange has already set m_dScale. A
// custom scale of zero or less is accepted and prints as fit to page.
void CPrintLayoutDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  const bool custom = m_ScaleList.GetCurSel() == kCustomEntry;
  struct Field {
    const CString& text;
    int id;
    double& value;
  } const fields[] = {{m_strX, IDC_PL_X, m_dX},          {m_strY, IDC_PL_Y, m_dY},
                      {m_strLeft, IDC_PL_LEFT, m_dLeft}, {m_strRight, IDC_PL_RIGHT, m_dRight},
                      {m_strTop, IDC_PL_TOP, m_dTop},    {m_strBottom, IDC_PL_BOTTOM, m_dBottom}};
  // Every field is read before any number changes: a text that is no number ("12mm", "inf") keeps
  // the dialog open on that field with every number as it was.
  double scale = m_dScale;
  double read[std::size(fields)] = {};
  if (custom && !compat::ParseDecimalNumber(static_cast<LPCSTR>(m_strScale), scale)) return RefuseField(IDC_PL_CUSTOM);
  for (size_t i = 0; i < std::size(fields); ++i) {
    if (!compat::ParseDecimalNumber(static_cast<LPCSTR>(fields[i].text), read[i])) return RefuseField(fields[i].id);
  }
  m_dScale = scale;
  for (size_t i = 0; i < std::size(fields); ++i) fields[i].value = read[i];
  EndDialog(IDOK);
}

void CPrintLayoutDlg::RefuseField(int id) {
  AfxMessageBox("请输入一个数字。", MB_ICONEXCLAMATION);
  if (CWnd* field = GetDlgItem(id)) GotoDlgCtrl(field);
}

void CPrintLayoutDlg::OnCancel() {
  // The scale alone needs restoring, as the other numbers are written only once OnOK has accepted
  // every field.
  m_dScale = m_dScaleAtOpening;
  CDialog::OnCancel();
}
