// Accident recall: the day's recorded disturbances and their replay into a display window.
#include "view/PdrRecallDlg.h"

#include <cstdio>
#include <string>
#include <vector>

#include "KvTime.h"
#include "Ostrum/Lookups.h"
#include "Sorbin/DBOption.h"
#include "curves/CurveSupport.h"
#include "view/PdrDataDlg.h"
#include "host/DisplayHost.h"
#include "display/GWnd.h"
#include "host/LiveData.h"
#include "display/LiveWndMap.h"
#include "res/curves_ids.h"
#include "view/WardeckView.h"

using wardeck_curves::CopyField;

namespace {
constexpr UINT_PTR kReplayTimer = 1;
constexpr int kRecallDataMode = 9;

CGWnd* BaseWndOfFirstScreen() {
  CWardeckView* view = DisplayHost().ScreenView(0);
  return view != nullptr ? view->GetBaseWnd() : nullptr;
}
}  // namespace

namespace wardeck_curves {

// Each count is bounded on its own before the two are added, so the sum cannot overflow, and the
// grid columns derived from it stay limited. Counts of 0 and 0 are refused because there would be
// no section to show.
bool IsPlayableRecall(const STRUCT_PDRINFO& info) {
  return info.preSection >= 0 && info.postSection >= 0 && info.preSection <= kMaxRecallSections &&
         info.postSection <= kMaxRecallSections && info.preSection + info.postSection > 0;
}

// The time stamp belongs to the last section, postSection - 1, and earlier ones lie one period
// apart before it. With postSection 5 and period 10, section 4 is at the time stamp, section 0 is
// 40 earlier and section -3 is 70 earlier.
long SectionTime(const STRUCT_PDRINFO& info, int section) {
  return static_cast<long>(info.timeStamp) -
         (static_cast<long>(info.postSection) - 1 - section) * static_cast<long>(info.period);
}

}  // namespace wardeck_curves

BEGIN_MESSAGE_MAP(CPdrRecallDlg, CDialog)
  ON_BN_CLICKED(IDC_PDR_TABLE, OnTable)
  ON_BN_CLICKED(IDC_PDR_CURVE, OnCurve)
  ON_BN_CLICKED(IDC_PDR_PAUSE, OnPause)
  ON_BN_CLICKED(IDC_PDR_PLAY, OnPlay)
  ON_BN_CLICKED(IDC_PDR_STOP, OnStop)
  ON_BN_CLICKED(IDOK, OnExit)
  ON_NOTIFY(DTN_DATETIMECHANGE, IDC_PDR_PICKER, OnDateTimeChange)
  ON_LBN_SELCHANGE(IDC_PDR_LIST, OnSelChange)
  ON_WM_TIMER()
  ON_WM_CLOSE()
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CPdrRecallDlg::CPdrRecallDlg(CWnd* parent) : CDialog(IDD, parent) {}

CPdrRecallDlg::~CPdrRecallDlg() = default;

INT_PTR CPdrRecallDlg::Run() {
  CPdrRecallDlg dlg(nullptr);
  return dlg.DoModal();
}

void CPdrRecallDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_PDR_SLIDER, m_Slider);
  DDX_Control(pDX, IDC_PDR_PICKER, m_Picker);
  DDX_Control(pDX, IDC_PDR_LIST, m_List);
}

BOOL CPdrRecallDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  const SKV_DATE today = wardeck_curves::Today();
  SYSTEMTIME time{};
  time.wYear = today.year;
  time.wMonth = today.month;
  time.wDay = today.day;
  m_Picker.SetTime(&time);
  m_bPlaying = 0;
  m_nPosition = 0;
  m_nCurrent = 0;
  // The list's first event sets the position to its first section, where the first play starts.
  LoadRecallList();
  m_Slider.SetPos(m_nPosition);
  m_Slider.EnableWindow(FALSE);
  // The timer ticks once a second for as long as the dialog is open; OnTimer does nothing with a
  // tick until OnPlay sets m_bPlaying.
  SetTimer(kReplayTimer, 1000, nullptr);
  m_bTimer = 1;
  return TRUE;
}

void CPdrRecallDlg::EnableItem(int id, BOOL enable) {
  if (CWnd* item = GetDlgItem(id)) item->EnableWindow(enable);
}

// Rebuilds the event list for the picked day. The buttons are disabled first, so every early
// return leaves them that way, and ShowSelectedRecall enables the ones that suit the first event.
void CPdrRecallDlg::LoadRecallList() {
  m_RecallList.RemoveAll();
  m_List.ResetContent();
  for (int id : {IDC_PDR_STOP, IDC_PDR_PAUSE, IDC_PDR_TABLE, IDC_PDR_CURVE, IDC_PDR_PLAY}) EnableItem(id, FALSE);

  SYSTEMTIME time{};
  if (m_Picker.GetTime(&time) != GDT_VALID) return;
  const SKV_CLOCK start{time.wYear, static_cast<uint8_t>(time.wMonth), static_cast<uint8_t>(time.wDay), 0, 0, 0, 0, 0};
  long t0 = 0;
  if (!CKvTime::CovertClock(start, t0)) return;
  const long t1 = t0 + 86400;

  const std::string sql = "select BREAKERCODE,TIMESTAMP,PERIOD,PRESECTION,POSTSECTION,DISTURBGROUPNO,REASON from " +
                          wardeck_curves::QualifiedTable("KVDATUM", "rk_pdrDESCRIPTION") +
                          " where TIMESTAMP>=? and TIMESTAMP<=? order by TIMESTAMP";
  CKV_DBParams params;
  params.AddInt(t0).AddInt(t1);
  CKV_DBOption db;
  const int rows = db.BeginSelectRcdSet(sql.c_str(), KVDB_MODEL_SELECTOR, params) == 1 ? db.GetRcdCount() : 0;
  if (rows <= 0) {
    EnableItem(IDC_PDR_PLAY, FALSE);
    db.EndSelectRcdSet();
    return;
  }
  for (int row = 0; row < rows; ++row) {
    STRUCT_PDRINFO info{};
    CopyField(info.breakerCode, db.GetStringVal(row, 0, ""));
    info.timeStamp = db.GetIntVal(row, 1);
    info.period = db.GetIntVal(row, 2);
    info.preSection = db.GetIntVal(row, 3);
    info.postSection = db.GetIntVal(row, 4);
    info.groupNo = db.GetIntVal(row, 5);
    CopyField(info.reason, db.GetStringVal(row, 6, ""));
    // Every record goes into both m_RecallList and the list box, even one that cannot be played,
    // because the list box index is used directly as the index into m_RecallList. The list box
    // must therefore keep insertion order.
    m_RecallList.Add(info);
    CString text;
    // The label takes the breaker's description when there is one, otherwise that of the point
    // group, or an empty text.
    const char* breaker = GetYXDescByCode(info.breakerCode);
    if (breaker != nullptr && breaker[0] != '\0') {
      text.Format("%s-%s", breaker, info.reason);
    } else {
      const char* group = GetPdrGroupDescByno(info.groupNo);
      text.Format("%s-%s", group != nullptr ? group : "", info.reason);
    }
    m_List.AddString(text);
    if (!wardeck_curves::IsPlayableRecall(info)) {
      wardeck_curves::LogLine(2, "事故追忆 %s (%d) 的断面数不可用: 前 %d 后 %d", info.breakerCode, info.timeStamp,
                              info.preSection, info.postSection);
    }
  }
  m_List.SetCurSel(0);
  // Selecting a list entry from code sends no LBN_SELCHANGE, so the details and the start position
  // are set by a direct call.
  ShowSelectedRecall();
  db.EndSelectRcdSet();
}

int CPdrRecallDlg::GetSelectedIndex() const { return m_List.GetSafeHwnd() ? m_List.GetCurSel() : -1; }

// The pointer leads into m_RecallList and holds only until LoadRecallList empties it, so callers
// fetch it anew for each use.
const STRUCT_PDRINFO* CPdrRecallDlg::GetSelectedRecall() const {
  const int index = GetSelectedIndex();
  if (index < 0 || index >= m_RecallList.GetSize()) return nullptr;
  return &m_RecallList[index];
}

// Makes the selected event the one to replay: m_nCurrent and m_nPosition are set together, since a
// position means something only within its own event. The time shown is that of section 0.
void CPdrRecallDlg::ShowSelectedRecall() {
  const int index = GetSelectedIndex();
  const STRUCT_PDRINFO* info = GetSelectedRecall();
  if (info == nullptr) {
    for (int id : {IDC_PDR_TABLE, IDC_PDR_CURVE, IDC_PDR_PLAY}) EnableItem(id, FALSE);
    return;
  }
  SKV_CLOCK clock{};
  CKvTime::CovertTime(wardeck_curves::SectionTime(*info, 0), clock);
  CString text;
  text.Format("%2d:%2d:%2d", clock.hour, clock.minute, clock.second);
  SetDlgItemText(IDC_PDR_TIME, text);
  text.Format("%d", info->period);
  SetDlgItemText(IDC_PDR_PERIOD, text);
  text.Format("-%d", info->preSection);
  SetDlgItemText(IDC_PDR_PRE, text);
  text.Format("%d", info->postSection);
  SetDlgItemText(IDC_PDR_POST, text);
  m_Slider.SetRange(-info->preSection, info->postSection, TRUE);
  m_nCurrent = index;
  m_nPosition = -info->preSection;
  // Clearing the set lets a point with an unplayable type be logged again for the newly selected
  // event.
  m_LoggedUnplayable.clear();
  // An event whose section counts cannot be right is listed, but neither played nor tabled.
  const BOOL playable = wardeck_curves::IsPlayableRecall(*info) ? TRUE : FALSE;
  for (int id : {IDC_PDR_TABLE, IDC_PDR_CURVE, IDC_PDR_PLAY}) EnableItem(id, playable);
}

void CPdrRecallDlg::OnSelChange() { ShowSelectedRecall(); }

void CPdrRecallDlg::OnDateTimeChange(NMHDR*, LRESULT* pResult) {
  LoadRecallList();
  if (pResult) *pResult = 0;
}

// The map is asked before the pointer is used, because the window may have been closed meanwhile.
// Comparing the handle then tells the remembered window from a new one that happens to lie at the
// same address.
CGWnd* CPdrRecallDlg::LiveRecallWnd() const {
  if (m_pRecallWnd == nullptr || !g_LiveWndMap.IsLive(m_pRecallWnd)) return nullptr;
  return m_pRecallWnd->GetSafeHwnd() == m_hRecallWnd ? m_pRecallWnd : nullptr;
}

// Serves both as start and as resume: m_nPosition is not touched, so after a pause the replay goes
// on with the next section, and after a stop with the first. The list and the picker are locked so
// that m_nCurrent keeps pointing at the event being played.
void CPdrRecallDlg::OnPlay() {
  if (m_nCurrent < 0 || m_nCurrent >= m_RecallList.GetSize() || !wardeck_curves::IsPlayableRecall(m_RecallList[m_nCurrent])) {
    return;
  }
  EnableItem(IDC_PDR_STOP, TRUE);
  EnableItem(IDC_PDR_PAUSE, TRUE);
  for (int id : {IDC_PDR_PLAY, IDC_PDR_LIST, IDC_PDR_PICKER, IDC_PDR_TABLE, IDC_PDR_CURVE}) EnableItem(id, FALSE);
  m_nState = kPlaying;
  // The replay goes to the window it put into recall mode; a base window that changed since then
  // takes over, and the earlier one goes back to live values.
  CGWnd* base = BaseWndOfFirstScreen();
  CGWnd* held = LiveRecallWnd();
  if (base != nullptr && base != held) {
    if (held != nullptr) held->SetDataMode(0);
    m_pRecallWnd = base;
    m_hRecallWnd = base->GetSafeHwnd();
  }
  // Asked again because the block above may have changed the window; with no base window, one held
  // from before is still used.
  if (CGWnd* wnd = LiveRecallWnd()) wnd->SetDataMode(kRecallDataMode);
  m_bPlaying = 1;
  m_Slider.SetPos(m_nPosition);
}

// m_bPlaying stays set, so the event and position are kept while OnTimer skips the sections.
void CPdrRecallDlg::OnPause() {
  m_nState = kPaused;
  EnableItem(IDC_PDR_PLAY, TRUE);
}

// Rewinds to the first section, -3 for an event with preSection 3, and unlocks the controls. The
// window's data mode is not changed here; RestoreLive does that when the dialog ends.
void CPdrRecallDlg::EndReplay() {
  m_bPlaying = 0;
  EnableItem(IDC_PDR_STOP, FALSE);
  EnableItem(IDC_PDR_PAUSE, FALSE);
  for (int id : {IDC_PDR_PLAY, IDC_PDR_LIST, IDC_PDR_PICKER, IDC_PDR_TABLE, IDC_PDR_CURVE}) EnableItem(id, TRUE);
  m_nState = kStopped;
  m_nPosition = m_nCurrent >= 0 && m_nCurrent < m_RecallList.GetSize() ? -m_RecallList[m_nCurrent].preSection : 0;
  m_Slider.SetPos(m_nPosition);
}

void CPdrRecallDlg::OnStop() { EndReplay(); }

// Reads the rows of section m_nPosition, hands them to the replay window in one call and moves on
// to the next section. The caller must have checked m_nCurrent, which is used here as an index
// without a test.
void CPdrRecallDlg::PlaySection() {
  const STRUCT_PDRINFO& info = m_RecallList[m_nCurrent];
  const std::string sql = "select DISTURBPT,STATUS,VALUE,MEASTYPE from " +
                          wardeck_curves::QualifiedTable("KVDATUM", "rk_pdrDATA") +
                          " where TIMESTAMP=?  and GROUPNO=? and SECTIONNO=?";
  CKV_DBParams params;
  params.AddInt(info.timeStamp).AddInt(info.groupNo).AddInt(m_nPosition);
  CKV_DBOption db;
  const int rows = db.BeginSelectRcdSet(sql.c_str(), KVDB_MODEL_SELECTOR, params) == 1 ? db.GetRcdCount() : 0;
  std::vector<STRUCT_PDRVALUE> values;
  for (int row = 0; row < rows; ++row) {
    STRUCT_PDRVALUE value{};
    CopyField(value.pointCode, db.GetStringVal(row, 0, ""));
    value.status = db.GetIntVal(row, 1);
    value.value = db.GetFloatVal(row, 2);
    value.measType = db.GetIntVal(row, 3);
    // Only analog (1 to 199) and digital (300 to 699) types have objects to show them on.
    const bool playable = (value.measType >= 1 && value.measType <= 199) || (value.measType >= 300 && value.measType <= 699);
    // insert reports true only for a code not yet in the set, so each such point is logged once
    // and not again at every section.
    if (!playable && m_LoggedUnplayable.insert(value.pointCode).second) {
      wardeck_curves::LogLine(2, "事故追忆 %s (%d) 的点 %s 记录的量测类型 %d 不能回放", info.breakerCode, info.timeStamp,
                              value.pointCode, value.measType);
    }
    values.push_back(value);
  }
  db.EndSelectRcdSet();
  m_Slider.SetPos(m_nPosition);
  // The position advances before the empty test, so a section without rows takes one tick and the
  // replay does not stop at it.
  ++m_nPosition;
  if (values.empty()) return;
  if (CGWnd* wnd = LiveRecallWnd()) wnd->ApplyRecallValues(values.data(), static_cast<int>(values.size()));
}

void CPdrRecallDlg::OnTimer(UINT_PTR nIDEvent) {
  if (m_bPlaying && m_nCurrent >= 0 && m_nCurrent < m_RecallList.GetSize()) {
    // postSection itself is one past the last section. With 3 before and 5 after, eight ticks play
    // -3 to 4 and the ninth finds 5 and ends the replay.
    if (m_nPosition == m_RecallList[m_nCurrent].postSection) {
      EndReplay();
    } else if (m_nState != kPaused) {
      PlaySection();
    }
  }
  CDialog::OnTimer(nIDEvent);
}

void CPdrRecallDlg::OnTable() {
  // The data dialogs read the selected event through their parent, so this dialog must be passed
  // to them.
  CPdrDataDlg dlg(this);
  dlg.DoModal();
}

void CPdrRecallDlg::OnCurve() {
  CPdrCurveDlg dlg(this);
  dlg.DoModal();
}

// Can run more than once: OnOK or OnCancel calls it, then OnDestroy does so again. The cleared
// timer flag and window pointer turn the second call into a no-op.
void CPdrRecallDlg::RestoreLive() {
  if (m_bTimer && GetSafeHwnd()) KillTimer(kReplayTimer);
  m_bTimer = 0;
  if (CGWnd* wnd = LiveRecallWnd()) wnd->SetDataMode(0);
  m_pRecallWnd = nullptr;
  m_hRecallWnd = nullptr;
}

void CPdrRecallDlg::OnExit() { OnOK(); }

void CPdrRecallDlg::OnOK() {
  RestoreLive();
  EndDialog(IDOK);
}

void CPdrRecallDlg::OnCancel() {
  RestoreLive();
  EndDialog(IDCANCEL);
}

void CPdrRecallDlg::OnClose() { OnCancel(); }

// Covers a dialog destroyed without OnOK or OnCancel; the window handle is still valid at this
// point, so the timer can be stopped.
void CPdrRecallDlg::OnDestroy() {
  RestoreLive();
  CDialog::OnDestroy();
}
