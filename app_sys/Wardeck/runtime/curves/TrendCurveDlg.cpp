// The trend curve window.
#include "curves/TrendCurveDlg.h"

#include <string>

#include "Kestane/RdbSubScibe.h"
#include "Ostrum/Lookups.h"
#include "Sorbin/DBOption.h"
#include "curves/CurveKinds.h"
#include "curves/CurveSupport.h"
#include "host/LiveData.h"
#include "host/DisplayHost.h"
#include "res/curves_ids.h"

using wardeck_curves::CopyField;

namespace {
// Plots the live value of one analog point as a scrolling chart. Open creates the dialog, whose
// OnInitDialog takes a registry place, a subscription slot and a timer; LoadPoint then reads the
// point's texts, sets up the curve and subscribes. After that two paths run apart: a news message
// only stores the newest value in m_fLastValue, and the timer plots whatever is stored there.
// OnDestroy gives back what was taken and PostNcDestroy deletes the object, so it must be made
// with new.
constexpr UINT_PTR kSampleTimer = 1;
constexpr int kSpanSeconds = 60;
const char kTrendMissingPoint[] = "该对象在数据库中不存在,请检查数据库中的记录";
}  // namespace

BEGIN_MESSAGE_MAP(CTrendCurveDlg, CDialog)
  ON_MESSAGE(WM_GWND_REALDATA_NEWS, OnRealDataNews)
  ON_WM_CREATE()
  ON_WM_DESTROY()
  ON_WM_TIMER()
  ON_WM_CLOSE()
END_MESSAGE_MAP()

CTrendCurveDlg::CTrendCurveDlg(CWnd* parent) : CDialog(IDD, parent) {}

CTrendCurveDlg::~CTrendCurveDlg() = default;

CTrendCurveDlg* CTrendCurveDlg::Open(CWnd* parent, const char* pointCode) {
  CDisplayHost& host = DisplayHost();
  if (host.WndCount(wardeck_curves::kTrendKind) >= wardeck_curves::kMaxWindowsPerKind) return nullptr;
  auto* dlg = new CTrendCurveDlg(nullptr);
  if (!dlg->Create(IDD, parent)) {
    delete dlg;
    return nullptr;
  }
  // LoadPoint also fails when OnInitDialog got no registry place or no slot, so this branch covers
  // a window that exists but could not register.
  if (!dlg->LoadPoint(pointCode)) {
    dlg->DestroyWindow();  // unregisters and deletes it
    return nullptr;
  }
  wardeck_curves::NoteOpener(dlg, parent);
  dlg->ShowWindow(SW_SHOW);
  return dlg;
}

void CTrendCurveDlg::DoDataExchange(CDataExchange* pDX) { CDialog::DoDataExchange(pDX); }

int CTrendCurveDlg::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  return CDialog::OnCreate(lpCreateStruct) == -1 ? -1 : 0;
}

BOOL CTrendCurveDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CDisplayHost& host = DisplayHost();
  m_nIndex = host.RegisterWnd(this, wardeck_curves::kTrendKind);
  // News come under an id of the frame's slot table, so no display window shares it.
  if (m_nIndex >= 0) m_nSubId = host.AllocSubscriptionSlot();
  if (CWnd* frame = GetDlgItem(IDC_CURVE_FRAME)) {
    CRect rect;
    frame->GetClientRect(&rect);
    m_Curve.Create(rect, frame, IDC_CURVE_CTRL, WS_CHILD | WS_VISIBLE);
  }
  // Ticks begin before LoadPoint has run; OnTimer plots nothing until m_bSubscribed is set.
  SetTimer(kSampleTimer, 1000, nullptr);
  return TRUE;
}

BYTE CTrendCurveDlg::LoadPoint(const char* pointCode) {
  m_Curve.RemoveAllCurve();
  if (m_nIndex < 0 || m_nSubId < 0) {
    wardeck_curves::LogLine(2, "趋势曲线 %s 未打开: 窗口登记或订阅号已满", pointCode ? pointCode : "");
    return 0;
  }
  CopyField(m_szPointCode, pointCode);
  const std::string sql = "select F4007_POINTDESC,F1001_GROUPCODE from " +
                          wardeck_curves::QualifiedTable("KVMODEL", "TB4007_ANAPOINT") + " where F4007_POINTCODE=?";
  CKV_DBParams params;
  params.AddText(m_szPointCode);
  CKV_DBOption db;
  if (db.BeginSelectRcdSet(sql.c_str(), KVDB_MODEL_SELECTOR, params) != 1 || db.GetRcdCount() <= 0) {
    MessageBox(kTrendMissingPoint, nullptr, MB_OK);
    db.EndSelectRcdSet();
    return 0;
  }
  CopyField(m_szPointDesc, db.GetStringVal(0, 0, ""));
  CopyField(m_szGroupCode, db.GetStringVal(0, 1, ""));
  db.EndSelectRcdSet();
  if (const char* station = GetContainerDescByCode(m_szGroupCode)) CopyField(m_szStationDesc, station);

  m_Curve.AddCurve(wardeck_curves::CurveRecord(1.0f, m_szPointCode, m_szPointDesc, 0.0f));
  m_Curve.SetUnits("秒", "");
  m_Curve.SetXScope(0, kSpanSeconds);
  m_strTitle.Format("%s_%s趋势曲线", m_szStationDesc, m_szPointDesc);
  m_Curve.SetTitle(m_strTitle);
  m_Curve.EnableEdit(0);
  SetWindowText("趋势曲线");

  if (CRdbSubScibe* subscription = DisplayHost().Subscription()) {
    // A second LoadPoint uses the same id again, so the earlier subscription is dropped before the
    // new unit is set under it.
    if (m_bSubscribed) subscription->CancelSubScibe(m_nSubId);
    SRDB_PARAINFO unit{};
    CopyField(unit.TableName, "analog");
    CopyField(unit.PointCode, m_szPointCode);
    CopyField(unit.FieldName, "Value");
    subscription->SetSubScibePara(1, 1, &unit, m_nSubId, GetSafeHwnd(), 0);
  }
  // The flag lets OnTimer plot, and the count starts at 0 to match the x scope set above.
  m_bSubscribed = 1;
  m_nCounter = 0;
  m_Curve.FreshAllDraw(0);
  return 1;
}

LRESULT CTrendCurveDlg::OnRealDataNews(WPARAM wParam, LPARAM) {
  if (m_nSubId < 0 || static_cast<int>(wParam) != m_nSubId) return 0;
  CRdbSubScibe* subscription = DisplayHost().Subscription();
  if (subscription == nullptr) return 0;
  if (subscription->GetNews(m_nSubId) > 0) {
    float value = 0.0f;
    // A read that fails keeps the earlier value, which the timer goes on plotting as a flat line.
    if (subscription->GetFloatVal(m_nSubId, 0, value) >= 0) m_fLastValue = value;
  }
  return 0;
}

void CTrendCurveDlg::OnTimer(UINT_PTR nIDEvent) {
  if (m_bSubscribed) {
    // At count 60 the scope is still 0 to 60. At 61 the sample at x = 0 goes, the scope becomes 1
    // to 61 and the new sample lands at 61, so the curve holds at most 61 points.
    if (m_nCounter > kSpanSeconds) {
      m_Curve.RemoveHeadPoint(0);
      m_Curve.SetXScope(m_nCounter - kSpanSeconds, m_nCounter);
    }
    m_Curve.AddOnePoint(0, static_cast<float>(m_nCounter), m_fLastValue);
    m_Curve.FreshAllDraw(0);
    ++m_nCounter;
  }
  CDialog::OnTimer(nIDEvent);
}

void CTrendCurveDlg::OnClose() { OnCancel(); }

// Closing only destroys the window; WM_DESTROY gives back what the window holds and the object
// goes after its last message (PostNcDestroy), so no way of closing frees it twice.
void CTrendCurveDlg::OnCancel() { DestroyWindow(); }

// Cancels before freeing the slot, because a freed slot may go to another window whose news the
// late cancel would stop. With the id at -1 a second call skips both steps and OnRealDataNews
// drops late messages.
void CTrendCurveDlg::Unsubscribe() {
  CDisplayHost& host = DisplayHost();
  if (m_nSubId >= 0) {
    if (CRdbSubScibe* subscription = host.Subscription()) subscription->CancelSubScibe(m_nSubId);
    host.FreeSubscriptionSlot(m_nSubId);
    m_nSubId = -1;
  }
  m_bSubscribed = 0;
}

void CTrendCurveDlg::OnDestroy() {
  // Windows opened from this one are closed first, while its handle still identifies it as their
  // opener.
  wardeck_curves::CloseWindowsOpenedBy(GetSafeHwnd());
  wardeck_curves::ForgetOpened(this);
  KillTimer(kSampleTimer);
  Unsubscribe();
  if (m_nIndex >= 0) DisplayHost().UnregisterWnd(this, wardeck_curves::kTrendKind);
  m_nIndex = -1;
  CDialog::OnDestroy();
}

void CTrendCurveDlg::PostNcDestroy() {
  CDialog::PostNcDestroy();
  delete this;
}
