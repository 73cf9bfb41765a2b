// The counter page.
#include "Drafton/pages/CounterPage.h"

#include "Drafton/pages/InstrumentPages.h"
#include "compat/gbk.h"
#include "instrument_pages_ids.h"

namespace {
// Null for null or for an object that is not a counter; each caller tests the result before using
// it.
CCounterObj* Counter(CBaseObj* obj) { return dynamic_cast<CCounterObj*>(obj); }
}  // namespace

BEGIN_MESSAGE_MAP(CCounterDlg, CObjectPage)
  ON_WM_DRAWITEM()
  ON_BN_CLICKED(IDC_COUNTER_FORE, OnForeColour)
  ON_BN_CLICKED(IDC_COUNTER_SCRATCHCOLOR, OnScratchColour)
  ON_BN_CLICKED(IDC_COUNTER_PICK, OnPick)
END_MESSAGE_MAP()

CCounterDlg::CCounterDlg(CWnd* parent) : CObjectPage(IDD_COUNTER_PAGE, parent) {}

BOOL CCounterDlg::OnInitDialog() {
  CObjectPage::OnInitDialog();
  TakeFromHost();
  if (CCounterObj* counter = Counter(m_pObject)) {
    // A local copy: the page edits its own colours and controls, and the counter changes only
    // through SetObjectInfo.
    const STRUCT_COUNTER_INFO info = counter->GetObjectInfo();
    m_crFore = info.crFore;
    m_crScratch = info.crScratch;
    CheckDlgButton(IDC_COUNTER_SCRATCH, info.bScratch ? BST_CHECKED : BST_UNCHECKED);
    SetDlgItemText(IDC_COUNTER_SOURCE, gbk::FieldText(info.szPointCode, sizeof info.szPointCode).c_str());
  }
  return FALSE;
}

void CCounterDlg::OnDrawItem(int id, LPDRAWITEMSTRUCT item) {
  // The swatches are painted from the members on each draw, so a handler that changes a colour
  // only has to invalidate the page. The base class is called for every id, so other owner-drawn
  // controls still get their turn.
  if (id == IDC_COUNTER_FORE) pages::DrawColourSwatch(item, m_crFore);
  if (id == IDC_COUNTER_SCRATCHCOLOR) pages::DrawColourSwatch(item, m_crScratch);
  CObjectPage::OnDrawItem(id, item);
}

void CCounterDlg::OnForeColour() {
  pages::ChooseSwatchColour(this, &m_crFore);
  Invalidate(FALSE);
}

void CCounterDlg::OnScratchColour() {
  pages::ChooseSwatchColour(this, &m_crScratch);
  Invalidate(FALSE);
}

void CCounterDlg::OnPick() {
  CCounterObj* counter = Counter(m_pObject);
  if (!counter) return;
  // The selector starts from the stored source, not from what was typed.
  const STRUCT_COUNTER_INFO info = counter->GetObjectInfo();
  CString code;
  // Only the text field changes here; the counter gets the code in ApplyToObject.
  if (pages::PickInstrumentPoint(0, gbk::FieldText(info.szPointCode, sizeof info.szPointCode).c_str(), &code)) {
    SetDlgItemText(IDC_COUNTER_SOURCE, code);
  }
}

void CCounterDlg::ApplyToObject() {
  CCounterObj* counter = Counter(m_pObject);
  if (!counter) return;
  const STRUCT_COUNTER_INFO stored = counter->GetObjectInfo();
  STRUCT_COUNTER_INFO info{};
  info.crFore = m_crFore;
  info.crScratch = m_crScratch;
  // Compared with BST_CHECKED so that the stored flag is exactly 0 or 1.
  info.bScratch = IsDlgButtonChecked(IDC_COUNTER_SCRATCH) == BST_CHECKED ? 1 : 0;
  CString source;
  GetDlgItemText(IDC_COUNTER_SOURCE, source);
  // An untouched source keeps its stored bytes; another one is cut on a character boundary.
  if (std::string(static_cast<LPCTSTR>(source)) == gbk::FieldText(stored.szPointCode, sizeof stored.szPointCode)) {
    // The whole field is copied, so bytes behind the end of the text survive as well. Retyping the
    // same text counts as untouched.
    memcpy(info.szPointCode, stored.szPointCode, sizeof info.szPointCode);
  } else {
    gbk::CopyToField(info.szPointCode, sizeof info.szPointCode, static_cast<const char*>(source));
  }
  // Passed on in one call, after the colours, the flag and the source are all in place.
  counter->SetObjectInfo(info);
}
