// The day curve window.
#include "curves/DayCurveDlg.h"

#include <cstdio>
#include <string>

#include "Sorbin/DBOption.h"
#include "curves/CurveKinds.h"
#include "curves/CurveSupport.h"
#include "host/DisplayHost.h"
#include "res/curves_ids.h"

using wardeck_curves::CopyField;

namespace {
const char kMissingPoint[] = "该对象在数据库中不存在,请检查数据库中的记录";
const char kNoData[] = "曲线数据不存在!";
constexpr long kDaySeconds = 86400;
}  // namespace

BEGIN_MESSAGE_MAP(CDayCurveDlg, CDialog)
  ON_WM_CREATE()
  ON_WM_DESTROY()
  ON_WM_CLOSE()
  ON_BN_CLICKED(IDC_DAY_PREV, OnPrevDay)
  ON_BN_CLICKED(IDC_DAY_NEXT, OnNextDay)
  ON_NOTIFY(DTN_DATETIMECHANGE, IDC_DAY_PICKER, OnDateTimeChange)
  ON_NOTIFY(DTN_CLOSEUP, IDC_DAY_PICKER, OnDateCloseUp)
END_MESSAGE_MAP()

CDayCurveDlg::CDayCurveDlg(CWnd* parent) : CDialog(IDD, parent) {}

CDayCurveDlg::~CDayCurveDlg() = default;

// Works in a fixed order: check the limit, create (OnInitDialog registers the window and sets
// today's date), load the day, and only then note the opener and show. A window whose point is
// missing is thus never seen or entered in the opener list.
CDayCurveDlg* CDayCurveDlg::Open(CWnd* parent, const char* pointCode) {
  CDisplayHost& host = DisplayHost();
  if (host.WndCount(wardeck_curves::kDayCurveKind) >= wardeck_curves::kMaxWindowsPerKind) return nullptr;
  auto* dlg = new CDayCurveDlg(nullptr);
  if (!dlg->Create(IDD, parent)) {
    delete dlg;
    return nullptr;
  }
  if (!dlg->LoadDay(pointCode)) {
    dlg->DestroyWindow();  // unregisters and deletes it
    return nullptr;
  }
  wardeck_curves::NoteOpener(dlg, parent);
  dlg->ShowWindow(SW_SHOW);
  return dlg;
}

void CDayCurveDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_DAY_PICKER, m_Picker);
}

int CDayCurveDlg::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  return CDialog::OnCreate(lpCreateStruct) == -1 ? -1 : 0;
}

BOOL CDayCurveDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // A refused registration does not stop the dialog here; the negative index makes LoadDay return
  // 0, and Open then destroys the window.
  m_nIndex = DisplayHost().RegisterWnd(this, wardeck_curves::kDayCurveKind);
  if (CWnd* frame = GetDlgItem(IDC_CURVE_FRAME)) {
    CRect rect;
    frame->GetClientRect(&rect);
    m_Curve.Create(rect, frame, IDC_CURVE_CTRL, WS_CHILD | WS_VISIBLE);
    // The axis runs in minutes since midnight, and this callback turns them into clock labels.
    m_Curve.SetXScaleCB(&CDayCurveDlg::FormatTimeLabel, nullptr);
  }
  m_Date = wardeck_curves::Today();
  // The picker was attached by DoDataExchange during the base OnInitDialog, so it can take the
  // date only after that call.
  SetPickerToDate();
  return TRUE;
}

const char* CDayCurveDlg::FormatTimeLabel(void*, float x) {
  static char label[16];
  const int minutes = static_cast<int>(x);
  // 90 gives "01:30", and the right edge of the axis, 1440, gives "24:00". Fractions of a minute
  // are dropped by the cast above.
  std::snprintf(label, sizeof label, "%02d:%02d", minutes / 60, minutes % 60);
  return label;
}

BYTE CDayCurveDlg::LoadDay(const char* pointCode) {
  // Clearing first makes the curve added below number 0, the index AddOnePoint uses, and leaves no
  // old curve behind when the load fails.
  m_Curve.RemoveAllCurve();
  if (m_nIndex < 0) {
    wardeck_curves::LogLine(2, "遥测曲线 %s 未打开: 窗口登记已满", pointCode ? pointCode : "");
    return 0;
  }
  // The stored code may be the argument itself (moving between days).
  char code[sizeof m_szPointCode];
  CopyField(code, pointCode);
  // Going through the local copy keeps source and destination from overlapping when ShowDate
  // passes m_szPointCode itself.
  CopyField(m_szPointCode, code);

  const std::string modelSql = "select F4007_POINTDESC,F1001_GROUPCODE,F4007_SAVEINTERVAL from " +
                               wardeck_curves::QualifiedTable("KVMODEL", "TB4007_ANAPOINT") +
                               " where F4007_POINTCODE=?";
  CKV_DBParams modelParams;
  modelParams.AddText(m_szPointCode);
  CKV_DBOption db;
  // The point must be in the model before any history is read; a failed select and an empty result
  // are treated alike.
  if (db.BeginSelectRcdSet(modelSql.c_str(), KVDB_MODEL_SELECTOR, modelParams) != 1 || db.GetRcdCount() <= 0) {
    MessageBox(kMissingPoint, nullptr, MB_OK);
    db.EndSelectRcdSet();
    return 0;
  }
  CopyField(m_szPointDesc, db.GetStringVal(0, 0, ""));
  CopyField(m_szGroupCode, db.GetStringVal(0, 1, ""));
  const float step = static_cast<float>(db.GetIntVal(0, 2));
  // The strings and the interval have been copied out, so the record set can be closed before the
  // same object runs the history select.
  db.EndSelectRcdSet();

  m_Curve.AddCurve(wardeck_curves::CurveRecord(step, m_szPointCode, m_szPointDesc, 0.0f));
  m_Curve.SetUnits("小时", "");
  // A full day is 24 * 60 = 1440 minutes, in step with the x values computed from the rows below.
  m_Curve.SetXScope(0, 1440);
  m_strTitle.Format("%s%02d月%02d日曲线", m_szPointDesc, m_Date.month, m_Date.day);
  m_Curve.SetTitle(m_strTitle);
  SetWindowText(m_strTitle);
  m_Curve.EnableEdit(0);

  SKV_CLOCK start{m_Date.year, m_Date.month, m_Date.day, 0, 0, 0, 0, 0};
  long t0 = 0;
  CKvTime::CovertClock(start, t0);
  // The statement includes both ends, so a value stored exactly at the next midnight is drawn at x
  // = 1440.
  const long t1 = t0 + kDaySeconds;

  char table[32];
  // History is split by month: March 2024 gives "kv_datum202403". The zero-padded month keeps the
  // names at equal length.
  std::snprintf(table, sizeof table, "%s%4d%02d", "kv_datum", m_Date.year, m_Date.month);
  m_strLastTable = table;
  m_strLastStatement = ("select KVDATUM,KV_T from " + wardeck_curves::QualifiedTable("KVDATUM", table) +
                        " where KVCODE=? and KV_T>=? and KV_T<=? and FLAG=? order by KV_T")
                           .c_str();
  CKV_DBParams params;
  params.AddText(m_szPointCode).AddInt(t0).AddInt(t1).AddInt(1);
  // A month without a table reads as a day without rows.
  const int rows = db.BeginSelectRcdSet(m_strLastStatement, KVDB_MODEL_SELECTOR, params) == 1 ? db.GetRcdCount() : 0;
  if (rows <= 0) {
    SetDlgItemText(IDC_DAY_STATUS, kNoData);
    db.EndSelectRcdSet();
    m_Curve.FreshAllDraw(0);
    // A day without values still counts as loaded, because the point exists; Open keeps the
    // window, and the user can move to another day.
    return 1;
  }
  // Clears the no-data text that an earlier day may have left.
  SetDlgItemText(IDC_DAY_STATUS, "");
  for (int i = 0; i < rows; ++i) {
    const float value = db.GetFloatVal(i, 0);
    const long time = db.GetIntVal(i, 1);
    // Whole minutes since midnight: a row 5430 seconds after t0 lands at x = 90, since the integer
    // division drops the odd 30 seconds.
    m_Curve.AddOnePoint(0, static_cast<float>((time - t0) / 60), value);
  }
  db.EndSelectRcdSet();
  m_Curve.SetAdjustType(0);
  m_Curve.FreshAllDraw(0);
  return 1;
}

void CDayCurveDlg::SetPickerToDate() {
  if (!m_Picker.GetSafeHwnd()) return;
  SYSTEMTIME time{};
  time.wYear = m_Date.year;
  time.wMonth = m_Date.month;
  time.wDay = m_Date.day;
  m_Picker.SetTime(&time);
}

void CDayCurveDlg::ShowDate(const SKV_DATE& date) {
  m_Date = date;
  SetPickerToDate();
  // Loads after m_Date is set, because LoadDay takes the title, the time range and the table name
  // from it.
  LoadDay(m_szPointCode);
}

void CDayCurveDlg::OnPrevDay() {
  SKV_DATE date = m_Date;
  // Works on a copy, so m_Date stays as it was when the step to the previous day fails.
  if (CKvTime::GetLastDay(date)) ShowDate(date);
}

void CDayCurveDlg::OnNextDay() {
  SKV_DATE date = m_Date;
  if (CKvTime::GetNextDay(date)) ShowDate(date);
}

// Only answers the notification: the day is loaded in OnDateCloseUp, so browsing the open calendar
// does not run a query for each change.
void CDayCurveDlg::OnDateTimeChange(NMHDR*, LRESULT* pResult) {
  if (pResult) *pResult = 0;
}

void CDayCurveDlg::OnDateCloseUp(NMHDR*, LRESULT* pResult) {
  SYSTEMTIME time{};
  // Any other result carries no usable date, and the shown day then stays.
  if (m_Picker.GetTime(&time) == GDT_VALID) {
    m_Date.year = time.wYear;
    m_Date.month = static_cast<uint8_t>(time.wMonth);
    m_Date.day = static_cast<uint8_t>(time.wDay);
    LoadDay(m_szPointCode);
  }
  if (pResult) *pResult = 0;
}

void CDayCurveDlg::OnClose() { OnCancel(); }

// Closing only destroys the window; the object goes after its last message.
void CDayCurveDlg::OnCancel() { DestroyWindow(); }

void CDayCurveDlg::OnDestroy() {
  // Runs while the handle still exists, since the opener list is searched by handle.
  wardeck_curves::CloseWindowsOpenedBy(GetSafeHwnd());
  wardeck_curves::ForgetOpened(this);
  if (m_nIndex >= 0) DisplayHost().UnregisterWnd(this, wardeck_curves::kDayCurveKind);
  // Marks the window as unregistered, so a repeated call cannot release the registration twice.
  m_nIndex = -1;
  CDialog::OnDestroy();
}

void CDayCurveDlg::PostNcDestroy() {
  CDialog::PostNcDestroy();
  // Last message of the window: the object was made with new in Open, and nothing may touch a
  // member after this line.
  delete this;
}
