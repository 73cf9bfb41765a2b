// The table page and the table dialog.
#include "Drafton/pages/GridPage.h"

#include "afxcmn.h"
#include "graph/GridObj.h"
#include "instrument_pages_ids.h"

namespace {

// Edits the row count, column count and optional cell size of table objects, in a property page
// and in a stand-alone dialog. Both move a GridValues through the same Exchange, SetRanges and
// FollowBox helpers and refuse counts below 1 with the text here. GridValuesOf reads a table into
// the values and ApplyGridValues writes them back. The page loads and writes the tables itself,
// while the dialog only edits m_Values and leaves the writing to its caller.
const char kCountsMessage[] = "行数和列数不能小于 1 。";

// The pointer must have been a CBaseObj* before it became void*, since dynamic_cast cannot start
// from void*. Null or an object of another kind gives null.
CGridObj* Grid(void* obj) { return dynamic_cast<CGridObj*>(static_cast<CBaseObj*>(obj)); }

void Exchange(CDataExchange* dx, GridValues& v) {
  DDX_Text(dx, IDC_GRID_ROWS, v.rows);
  DDX_Text(dx, IDC_GRID_COLS, v.cols);
  DDX_Text(dx, IDC_GRID_HEIGHT, v.rowHeight);
  DDX_Text(dx, IDC_GRID_WIDTH, v.colWidth);
  DDX_Check(dx, IDC_GRID_SET_HEIGHT, v.setHeight);
  DDX_Check(dx, IDC_GRID_SET_WIDTH, v.setWidth);
}

void SetRanges(CWnd* window) {
  // The range binds the arrows only; a typed 0 still reaches the count checks.
  for (int id : {IDC_GRID_ROWS_SPIN, IDC_GRID_COLS_SPIN, IDC_GRID_HEIGHT_SPIN, IDC_GRID_WIDTH_SPIN}) {
    ::SendMessage(::GetDlgItem(window->m_hWnd, id), UDM_SETRANGE32, 1, 32767);
  }
}

// A box's arrows follow the box; the edit stays enabled.
void FollowBox(CWnd* window, int box, int spin, int* flag) {
  *flag = ::IsDlgButtonChecked(window->m_hWnd, box) == BST_CHECKED ? 1 : 0;
  if (CWnd* arrows = window->GetDlgItem(spin)) arrows->EnableWindow(*flag);
}

}  // namespace

namespace pages {

GridValues GridValuesOf(CGridObj* grid) {
  GridValues v;
  if (!grid) return v;
  const CFRect rect = grid->GetObjectRect();
  v.rows = grid->GetRowNum();
  v.cols = grid->GetColNum();
  // The cell size is truncated: a height of 100 over 3 rows shows 33, and writing that back would
  // give 99. ApplyGridValues therefore resizes only for a ticked box.
  v.rowHeight = v.rows != 0 ? static_cast<int>(rect.Height() / v.rows) : 0;
  v.colWidth = v.cols != 0 ? static_cast<int>(rect.Width() / v.cols) : 0;
  return v;
}

bool ApplyGridValues(CGridObj* grid, CFRect rect, const GridValues& v) {
  if (!grid || v.rows < 1 || v.cols < 1) return false;
  // The bottom and left edges stay put: with bottom at 200, 4 rows of 30 move top to 80.
  // Multiplying as double keeps large counts from overflowing int.
  if (v.setHeight) rect.top = rect.bottom - static_cast<double>(v.rows) * v.rowHeight;
  if (v.setWidth) rect.right = rect.left + static_cast<double>(v.cols) * v.colWidth;
  grid->SetObjectRect(rect);
  grid->SetRowNum(v.rows);
  grid->SetColNum(v.cols);
  return true;
}

}  // namespace pages

BEGIN_MESSAGE_MAP(CGridObjSetDlg, CObjectPage)
  ON_BN_CLICKED(IDC_GRID_SET_HEIGHT, OnSetHeight)
  ON_BN_CLICKED(IDC_GRID_SET_WIDTH, OnSetWidth)
END_MESSAGE_MAP()

CGridObjSetDlg::CGridObjSetDlg(CWnd* parent) : CObjectPage(IDD_GRID_PAGE, parent) {}

void CGridObjSetDlg::DoDataExchange(CDataExchange* dx) {
  CObjectPage::DoDataExchange(dx);
  Exchange(dx, m_Values);
}

BOOL CGridObjSetDlg::OnInitDialog() {
  CObjectPage::OnInitDialog();
  SetRanges(this);
  TakeFromHost();
  if (CGridObj* grid = Grid(m_pObject)) {
    m_Rect = grid->GetObjectRect();
    m_Values = pages::GridValuesOf(grid);
  }
  // ApplyToList compares against this copy, so it is taken after the table's values are loaded and
  // before the user can edit them.
  m_Loaded = m_Values;
  UpdateData(FALSE);
  return FALSE;
}

void CGridObjSetDlg::OnSetHeight() { FollowBox(this, IDC_GRID_SET_HEIGHT, IDC_GRID_HEIGHT_SPIN, &m_Values.setHeight); }
void CGridObjSetDlg::OnSetWidth() { FollowBox(this, IDC_GRID_SET_WIDTH, IDC_GRID_WIDTH_SPIN, &m_Values.setWidth); }

BOOL CGridObjSetDlg::CheckValues() {
  if (!CObjectPage::CheckValues()) return FALSE;
  // Refused before any page writes, so the dialog stays open with everything the user typed.
  if (m_Values.rows < 1 || m_Values.cols < 1) {
    return Refuse(kCountsMessage, m_Values.rows < 1 ? IDC_GRID_ROWS : IDC_GRID_COLS, MB_ICONEXCLAMATION);
  }
  return TRUE;
}

void CGridObjSetDlg::ApplyToObject() {
  CGridObj* grid = Grid(m_pObject);
  if (!grid) return;
  // The kept rectangle is refreshed so that a second apply starts from the size just written.
  if (pages::ApplyGridValues(grid, m_Rect, m_Values)) m_Rect = grid->GetObjectRect();
}

void CGridObjSetDlg::ApplyToList() {
  // Any value changed gives every table the page's counts; nothing changed touches none.
  if (m_Values.SameCounts(m_Loaded)) return;
  for (int i = 0; i < m_ObjList.GetListLen(); ++i) {
    // Each table keeps its own bottom-left corner; the counts and any ticked cell size come from
    // the page.
    if (CGridObj* grid = Grid(m_ObjList.GetNth(i))) pages::ApplyGridValues(grid, grid->GetObjectRect(), m_Values);
  }
}

BEGIN_MESSAGE_MAP(CGridObjSetDlg1, CDialog)
  ON_BN_CLICKED(IDC_GRID_SET_HEIGHT, OnSetHeight)
  ON_BN_CLICKED(IDC_GRID_SET_WIDTH, OnSetWidth)
END_MESSAGE_MAP()

CGridObjSetDlg1::CGridObjSetDlg1(CWnd* parent) : CDialog(IDD_GRID_DIALOG, parent) {}

void CGridObjSetDlg1::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  Exchange(dx, m_Values);
}

BOOL CGridObjSetDlg1::OnInitDialog() {
  CDialog::OnInitDialog();
  SetRanges(this);
  for (auto [box, spin] : {std::pair{IDC_GRID_SET_HEIGHT, IDC_GRID_HEIGHT_SPIN}, std::pair{IDC_GRID_SET_WIDTH, IDC_GRID_WIDTH_SPIN}}) {
    if (CWnd* arrows = GetDlgItem(spin)) arrows->EnableWindow(IsDlgButtonChecked(box) == BST_CHECKED);
  }
  return TRUE;
}

void CGridObjSetDlg1::OnSetHeight() { FollowBox(this, IDC_GRID_SET_HEIGHT, IDC_GRID_HEIGHT_SPIN, &m_Values.setHeight); }
void CGridObjSetDlg1::OnSetWidth() { FollowBox(this, IDC_GRID_SET_WIDTH, IDC_GRID_WIDTH_SPIN, &m_Values.setWidth); }

void CGridObjSetDlg1::OnOK() {
  if (!UpdateData(TRUE)) return;  // the exchange's message shown; the dialog stays open
  if (m_Values.rows < 1 || m_Values.cols < 1) {
    MessageBox(kCountsMessage, "提示", MB_OK | MB_ICONEXCLAMATION);
    GotoDlgCtrl(GetDlgItem(m_Values.rows < 1 ? IDC_GRID_ROWS : IDC_GRID_COLS));
    return;
  }
  // The exchange has already run above, so the dialog ends directly; CDialog::OnOK would run it
  // again.
  EndDialog(IDOK);
}
