// The recall data table and the recall curve. Both place the section rows by point code and
// section number, so a point recorded with fewer sections, or a digital point sorting before an
// analog one, never moves a value into another point's row or curve.
#include "view/PdrDataDlg.h"

#include <map>
#include <string>

#include "Fennick/PointStatus.h"
#include "KvTime.h"
#include "curves/CurveSupport.h"
#include "view/PdrRecallDlg.h"
#include "res/curves_ids.h"

namespace {

// The cells of a point whose recorded rows carry section numbers the event does not have.
const char kSectionOutside[] = "断面号不符";

// Built on the first call and kept for the rest of the program, so the returned reference stays
// valid.
const std::string& RecallTable() {
  static const std::string table = wardeck_curves::QualifiedTable("KVDATUM", "rk_pdrDATA");
  return table;
}

// The selected event of the recall dialog when it can be shown, else null.
const STRUCT_PDRINFO* SelectedRecall(const CPdrRecallDlg* recall) {
  const STRUCT_PDRINFO* info = recall != nullptr ? recall->GetSelectedRecall() : nullptr;
  return info != nullptr && wardeck_curves::IsPlayableRecall(*info) ? info : nullptr;
}

}  // namespace

// Data table -----------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CPdrDataDlg, CDialog)
END_MESSAGE_MAP()

CPdrDataDlg::CPdrDataDlg(CWnd* parent) : CDialog(IDD, parent), m_pRecall(dynamic_cast<CPdrRecallDlg*>(parent)) {}

CPdrDataDlg::~CPdrDataDlg() = default;

// CDialog::OnInitDialog runs this exchange, which binds m_Grid to its control; grid calls
// therefore come after the base call there.
void CPdrDataDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_PDR_GRID, m_Grid);
}

BOOL CPdrDataDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  m_Grid.SetRowResize(FALSE);
  m_Grid.SetHeaderSort(FALSE);
  m_Grid.SetVirtualMode(FALSE);
  m_Grid.SetEditable(FALSE);
  m_Grid.SetFixedRowSelection(TRUE);
  m_Grid.SetListMode(TRUE);
  m_Grid.SetHiddenColUnhide(FALSE);
  m_Grid.SetHeaderSort(TRUE);
  m_Grid.SetFixedRowCount(m_nFixedRows);
  m_Grid.SetFixedColumnCount(m_nFixedCols);
  FillGrid();
  return TRUE;
}

// Builds the text from words that each start with a space, so several can stand in a row: an
// analog value that is dead and replaced, with no other bit set, gives " 无效 旁路". The five limit
// alarms share one word.
CString CPdrDataDlg::StateText(int kind, int status) {
  const auto word = static_cast<std::uint32_t>(status);
  CString text;
  if (PT_IS_MAN_VAL(word)) text = " 锁定";
  if (kind == 0) {
    if (PT_IS_RL_ALM(word) || PT_IS_LEL_ALM(word) || PT_IS_LNL_ALM(word) || PT_IS_HNL_ALM(word) || PT_IS_HEL_ALM(word)) {
      text += " 越限";
    }
    if (PT_IS_DEAD(word) || PT_IS_DEACT(word) || PT_IS_INCONSISTE(word) || PT_IS_UNCHG_VAL(word)) text += " 无效";
  } else {
    if (PT_IS_FLASHING(word)) text = " 闪烁";
    if (PT_IS_ABN_VAL(word) || PT_IS_DEACT(word)) text += " 无效";
  }
  if (PT_IS_REPLACED(word)) text += " 旁路";
  // The normal word appears only when no tested bit added anything, so the result is never empty.
  if (text.IsEmpty()) text = " 正常";
  return text;
}

// Works in two queries: the first fixes one grid row per distinct point, the second places each
// recorded value by looking up its point's row and computing its column. Without a playable
// selection or any points it returns before the grid gets its rows.
void CPdrDataDlg::FillGrid() {
  const STRUCT_PDRINFO* info = SelectedRecall(m_pRecall);
  if (info == nullptr) return;
  CKV_DBParams params;
  params.AddInt(info->timeStamp).AddInt(info->groupNo);

  CKV_DBOption db;
  const std::string pointSql =
      "select distinct DISTURBPT from " + RecallTable() + " where TIMESTAMP=?  and GROUPNO=? order by DISTURBPT";
  const int points = db.BeginSelectRcdSet(pointSql.c_str(), KVDB_MODEL_SELECTOR, params) == 1 ? db.GetRcdCount() : 0;
  if (points <= 0) {
    db.EndSelectRcdSet();
    return;
  }
  std::map<std::string, int> rowOf;
  // Row 0 is the header, so the first point gets row 1. The codes are copied into the map as
  // strings, so they outlast this result set, which is closed before db is used for the second
  // query.
  for (int i = 0; i < points; ++i) rowOf.emplace(db.GetStringVal(i, 0, ""), i + 1);
  db.EndSelectRcdSet();
  m_nRows = points + 1;
  m_Grid.SetRowCount(m_nRows);

  const std::string sectionSql = "select SECTIONNO, DISTURBPT, VALUE, MEASTYPE, status from " + RecallTable() +
                                 " where TIMESTAMP=?  and GROUPNO=? order by DISTURBPT, SECTIONNO";
  const int rows = db.BeginSelectRcdSet(sectionSql.c_str(), KVDB_MODEL_SELECTOR, params) == 1 ? db.GetRcdCount() : 0;
  if (rows <= 0) {
    db.EndSelectRcdSet();
    return;
  }
  // Sections run from -preSection to postSection - 1. With 3 before and 5 after, n is 8 for
  // sections -3 to 4, and the code column makes 9 columns.
  const int n = info->preSection + info->postSection;
  m_nCols = n + 1;
  m_Grid.SetColumnCount(m_nCols);
  m_Grid.SetColumnWidth(0, 80);
  for (int c = 1; c < m_nCols; ++c) m_Grid.SetColumnWidth(c, 120);

  m_Grid.SetItemText(0, 0, "点代码\\时间");
  for (int c = 1; c < m_nCols; ++c) {
    SKV_CLOCK clock{};
    // The inverse of the column formula used for the values below: with preSection 3, column 1
    // stands for section -3 and column 4 for section 0.
    CKvTime::CovertTime(wardeck_curves::SectionTime(*info, c - 1 - info->preSection), clock);
    CString text;
    text.Format("%02d:%02d:%02d", clock.hour, clock.minute, clock.second);
    m_Grid.SetItemText(0, c, text);
  }
  for (const auto& point : rowOf) m_Grid.SetItemText(point.second, 0, point.first.c_str());

  // Rows whose section number lies outside the event's sections cannot be placed: counted by point.
  std::map<std::string, int> unplaced;
  for (int row = 0; row < rows; ++row) {
    const auto found = rowOf.find(db.GetStringVal(row, 1, ""));
    // Section -preSection lands in column 1, right after the code column: with preSection 3,
    // section -3 gives 1 and section 4 gives 8.
    const int c = db.GetShortVal(row, 0) + info->preSection + 1;
    if (found == rowOf.end()) continue;
    // Column 0 holds the point codes, so a section just before the first one must be refused as
    // well as one past the end.
    if (c < 1 || c >= m_nCols) {
      ++unplaced[found->first];
      continue;
    }
    const float value = db.GetFloatVal(row, 2);
    const int measType = db.GetShortVal(row, 3);
    const int status = db.GetIntVal(row, 4);
    CString text;
    // Analog types print two decimals, so 12.5 in the normal state reads "12.50( 正常 )". Other
    // types print 0 or 1 with a tolerance for the float, and a value such as 0.5 matches neither
    // range and leaves the text empty.
    if (measType >= 1 && measType <= 199) {
      text.Format("%.2f(%s )", value, static_cast<const char*>(StateText(0, status)));
    } else if (value > -0.1f && value < 0.1f) {
      text.Format("0 (%s )", static_cast<const char*>(StateText(1, status)));
    } else if (value > 0.9f) {
      text.Format("1 (%s )", static_cast<const char*>(StateText(1, status)));
    }
    m_Grid.SetItemText(found->second, c, text);
  }
  db.EndSelectRcdSet();
  // A point with rows that could not be placed says so in its empty cells and in the log, rather
  // than looking like a point that was not recorded there.
  for (const auto& [code, count] : unplaced) {
    // Each code in unplaced was taken from a key of rowOf, so this lookup finds an existing row
    // and never inserts one.
    const int row = rowOf[code];
    for (int c = 1; c < m_nCols; ++c) {
      // Only empty cells get the remark; values that did find their section stay visible.
      if (std::string(m_Grid.GetItemText(row, c)).empty()) m_Grid.SetItemText(row, c, kSectionOutside);
    }
    wardeck_curves::LogLine(2, "事故追忆 %s (%d) 的点 %s 有 %d 行的断面号不在 %d 到 %d 之间，未能显示", info->breakerCode,
                            info->timeStamp, code.c_str(), count, -info->preSection, info->postSection - 1);
  }
}

// Recall curve ---------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CPdrCurveDlg, CDialog)
  ON_CBN_SELCHANGE(IDC_PDR_POINTS, OnPointChange)
END_MESSAGE_MAP()

CPdrCurveDlg::CPdrCurveDlg(CWnd* parent) : CDialog(IDD, parent), m_pRecall(dynamic_cast<CPdrRecallDlg*>(parent)) {}

CPdrCurveDlg::~CPdrCurveDlg() = default;

void CPdrCurveDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_PDR_POINTS, m_PointList);
}

// The curve control is created here inside the frame item, not bound through the exchange like the
// point list, and it exists before the points are loaded and drawn.
BOOL CPdrCurveDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  if (CWnd* frame = GetDlgItem(IDC_PDR_CURVE_FRAME)) {
    CRect rect;
    frame->GetClientRect(&rect);
    m_Curve.Create(rect, frame, IDC_CURVE_CTRL, WS_CHILD | WS_VISIBLE);
    m_Curve.SetUnits("秒", "");
    m_Curve.SetXScope(0, 60);
  }
  if (LoadRecallPoints()) {
    // Selecting a combo box entry from code sends no CBN_SELCHANGE, so the first curve is drawn by
    // a direct call.
    ShowPointCurve(0);
    return TRUE;
  }
  m_strTitle = "无模拟量值";
  m_Curve.SetTitle(m_strTitle);
  return FALSE;
}

// Fills the point list from one query, then opens a second result set in m_Db and leaves it open,
// because ShowPointCurve reads its rows each time a point is chosen. DestroyWindow closes it. The
// paths that return 0 after a query close the set themselves.
BYTE CPdrCurveDlg::LoadRecallPoints() {
  const STRUCT_PDRINFO* info = SelectedRecall(m_pRecall);
  if (info == nullptr) return 0;
  CKV_DBParams params;
  params.AddInt(info->timeStamp).AddInt(info->groupNo);
  // The copy gets the two type bounds as its third and fourth values, in the order of the question
  // marks; params keeps only the two values that the section query takes.
  CKV_DBParams analogParams = params;
  analogParams.AddInt(1).AddInt(199);
  const std::string pointSql = "select distinct DISTURBPT from " + RecallTable() +
                               " where TIMESTAMP=?  and GROUPNO=? and (meastype between ? and ?) order by DISTURBPT";
  const int points =
      m_Db.BeginSelectRcdSet(pointSql.c_str(), KVDB_MODEL_SELECTOR, analogParams) == 1 ? m_Db.GetRcdCount() : 0;
  if (points <= 0) {
    m_Db.EndSelectRcdSet();
    return 0;
  }
  m_Points.clear();
  for (int i = 0; i < points; ++i) {
    // The position in the combo box is later used as the index into m_Points, so both must keep
    // the same order; a combo box that sorted its entries would draw another point's curve.
    m_Points.emplace_back(m_Db.GetStringVal(i, 0, ""));
    if (m_PointList.GetSafeHwnd()) m_PointList.AddString(m_Points.back().c_str());
  }
  if (m_PointList.GetSafeHwnd()) m_PointList.SetCurSel(0);
  m_Db.EndSelectRcdSet();

  const std::string sectionSql = "select SECTIONNO, DISTURBPT, VALUE from " + RecallTable() +
                                 " where TIMESTAMP=?  and GROUPNO=? order by DISTURBPT, SECTIONNO";
  if (m_Db.BeginSelectRcdSet(sectionSql.c_str(), KVDB_MODEL_SELECTOR, params) != 1 || m_Db.GetRcdCount() <= 0) {
    m_Db.EndSelectRcdSet();
    return 0;
  }
  m_bResultOpen = 1;
  return 1;
}

// Clears the chart before any test, so a bad index or a missing result leaves it empty instead of
// showing the previous point.
void CPdrCurveDlg::ShowPointCurve(int index) {
  m_Curve.RemoveAllCurve();
  const STRUCT_PDRINFO* info = SelectedRecall(m_pRecall);
  if (info == nullptr || !m_bResultOpen || index < 0 || index >= static_cast<int>(m_Points.size())) return;
  // After RemoveAllCurve this is the only curve, which is why the points below go to curve 0.
  m_Curve.AddCurve(wardeck_curves::CurveRecord(1.0f, info->breakerCode, info->breakerCode,
                                               -static_cast<float>(info->preSection)));
  m_strTitle = info->breakerCode;
  m_Curve.SetTitle(m_strTitle);
  // The axis spans exactly the event's sections: 3 before and 5 after give -3 to 4.
  m_Curve.SetXScope(-info->preSection, info->postSection - 1);
  // The chosen point's own rows, whatever else the result holds before them.
  const std::string& code = m_Points[static_cast<size_t>(index)];
  const int rows = m_Db.GetRcdCount();
  for (int row = 0; row < rows; ++row) {
    // The result holds the rows of all the event's points, including those that are not analog, so
    // each row is matched by code and not by position.
    if (code != m_Db.GetStringVal(row, 1, "")) continue;
    const int section = m_Db.GetShortVal(row, 0);
    if (section < -info->preSection || section >= info->postSection) continue;
    m_Curve.AddOnePoint(0, static_cast<float>(section), m_Db.GetFloatVal(row, 2));
  }
  m_Curve.EnableEdit(0);
  m_Curve.SetAdjustType(0);
  m_Curve.FreshAllDraw(0);
}

// GetCurSel gives a negative index when nothing is selected; the curve on screen then stays.
void CPdrCurveDlg::OnPointChange() {
  if (!m_PointList.GetSafeHwnd()) return;
  const int index = m_PointList.GetCurSel();
  if (index < 0) return;
  CString text;
  m_PointList.GetLBText(index, text);
  if (!text.IsEmpty()) ShowPointCurve(index);
}

// The result set is closed while m_Db and the dialog are still whole, and clearing the flag keeps
// a second call from closing it again.
BOOL CPdrCurveDlg::DestroyWindow() {
  if (m_bResultOpen) m_Db.EndSelectRcdSet();
  m_bResultOpen = 0;
  return CDialog::DestroyWindow();
}
