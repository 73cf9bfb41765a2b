// The train overview page.
#include "Drafton/pages/AtsSetDlg.h"

#include "PageNumbers.h"
#include "afxcdlg.h"
#include "compat/gbk.h"
#include "live_object_pages_ids.h"

namespace {

CAtsObj* Overview(CBaseObj* obj) { return dynamic_cast<CAtsObj*>(obj); }

// The ten colours in record order, as the rows of the page show them.
constexpr COLORREF STRUCT_ATSINFO::*kColourFields[CAtsSetDlg::kColours] = {
    &STRUCT_ATSINFO::crRun,       &STRUCT_ATSINFO::crHold,  &STRUCT_ATSINFO::crBlock,
    &STRUCT_ATSINFO::crSkip,      &STRUCT_ATSINFO::crStop,  &STRUCT_ATSINFO::crText,
    &STRUCT_ATSINFO::crClear,     &STRUCT_ATSINFO::crUnplanned, &STRUCT_ATSINFO::crFrame,
    &STRUCT_ATSINFO::crFrameSelect};

// A marker size byte: a number above 255 stays at the top so that the overview's own limit
// applies to it, rather than its low bits; below 0 gives 0 (the overview's default).
BYTE SizeByte(const CString& text) {
  const long long value = pages::LeadingInt(text);
  return static_cast<BYTE>(value < 0 ? 0 : value > 255 ? 255 : value);
}

}  // namespace

BEGIN_MESSAGE_MAP(CAtsSetDlg, CObjectPage)
  ON_WM_DRAWITEM()
  ON_CONTROL_RANGE(BN_CLICKED, IDC_ATS_COLOR_BUTTON0, IDC_ATS_COLOR_BUTTON9, OnColour)
END_MESSAGE_MAP()

CAtsSetDlg::CAtsSetDlg(CWnd* parent) : CObjectPage(IDD_ATS_PAGE, parent) {}
CAtsSetDlg::CAtsSetDlg(OnItsOwn, CWnd* parent) : CObjectPage(IDD_ATS_DIALOG, parent) {}

BOOL CAtsSetDlg::OnInitDialog() {
  CObjectPage::OnInitDialog();
  TakeFromHost();
  if (CAtsObj* overview = HostDialog() ? Overview(m_pObject) : nullptr) m_AtsInfo = overview->GetAtsInfo();
  for (int i = 0; i < kColours; ++i) m_Colours[i] = m_AtsInfo.*kColourFields[i];
  CString number;
  number.Format("%d", m_AtsInfo.nWidth);
  SetDlgItemText(IDC_ATS_LENGTH, number);
  number.Format("%d", m_AtsInfo.nHeight);
  SetDlgItemText(IDC_ATS_WIDTH, number);
  SetDlgItemText(IDC_ATS_HEADFILE, gbk::FieldText(m_AtsInfo.szHeadFile, sizeof m_AtsInfo.szHeadFile).c_str());
  return TRUE;
}

// A page inside the property dialog never ends itself; on its own it is an ordinary dialog.
void CAtsSetDlg::OnOK() {
  if (HostDialog()) return;
  m_AtsInfo = PageRecord();
  EndDialog(IDOK);
}

void CAtsSetDlg::OnCancel() {
  if (!HostDialog()) EndDialog(IDCANCEL);
}

BOOL CAtsSetDlg::PreTranslateMessage(MSG* msg) {
  return HostDialog() ? CObjectPage::PreTranslateMessage(msg) : CDialog::PreTranslateMessage(msg);
}

void CAtsSetDlg::OnColour(UINT id) {
  const int row = static_cast<int>(id) - IDC_ATS_COLOR_BUTTON0;
  if (row < 0 || row >= kColours) return;
  CColorDialog dialog(m_Colours[row], 0, this);
  if (dialog.DoModal() == IDOK) m_Colours[row] = dialog.GetColor();
  Invalidate(TRUE);
  if (CWnd* swatch = GetDlgItem(IDC_ATS_SWATCH0 + row)) swatch->Invalidate(TRUE);
}

// Each swatch is drawn by the page: its colour inside a black frame.
void CAtsSetDlg::OnDrawItem(int id, LPDRAWITEMSTRUCT item) {
  const int row = id - IDC_ATS_SWATCH0;
  if (row < 0 || row >= kColours || !item) {
    CObjectPage::OnDrawItem(id, item);
    return;
  }
  CDC* dc = CDC::FromHandle(item->hDC);
  CBrush fill(m_Colours[row]);
  dc->FillRect(&item->rcItem, &fill);
  CBrush frame(RGB(0, 0, 0));
  dc->FrameRect(&item->rcItem, &frame);
}

STRUCT_ATSINFO CAtsSetDlg::PageRecord() {
  STRUCT_ATSINFO info = m_AtsInfo;
  for (int i = 0; i < kColours; ++i) info.*kColourFields[i] = m_Colours[i];
  CString text;
  GetDlgItemText(IDC_ATS_LENGTH, text);
  info.nWidth = SizeByte(text);
  GetDlgItemText(IDC_ATS_WIDTH, text);
  info.nHeight = SizeByte(text);
  GetDlgItemText(IDC_ATS_HEADFILE, text);
  gbk::CopyToField(info.szHeadFile, sizeof info.szHeadFile, static_cast<const char*>(text));
  return info;
}

void CAtsSetDlg::ApplyToObject() {
  CAtsObj* overview = Overview(m_pObject);
  if (!overview || !m_hWnd) return;
  const STRUCT_ATSINFO info = PageRecord();
  overview->SetAtsInfo(&info);
}
