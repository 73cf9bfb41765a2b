// Placeholder definitions while the windows are written.
#include "curves/DayCurveDlg.h"
#include "curves/DevRealDataDlg.h"
#include "curves/PdrDataDlg.h"
#include "curves/PdrRecallDlg.h"
#include "curves/TrendCurveDlg.h"

CTrendCurveDlg::CTrendCurveDlg(CWnd* parent) : CDialog(IDD, parent) {}
CTrendCurveDlg::~CTrendCurveDlg() = default;
// CGWnd::OpenTrendCurve ignores the result, so a request that arrives here ends with no window and
// no message.
CTrendCurveDlg* CTrendCurveDlg::Open(CWnd*, const char*) { return nullptr; }
BYTE CTrendCurveDlg::LoadPoint(const char*) { return 0; }
// Binds no control members, so the dialog's controls stay unattached after the base call.
void CTrendCurveDlg::DoDataExchange(CDataExchange* pDX) { CDialog::DoDataExchange(pDX); }
BOOL CTrendCurveDlg::OnInitDialog() { return CDialog::OnInitDialog(); }
// Destroys the window instead of calling the base, whose EndDialog is meant for modal dialogs and
// would only hide a modeless one.
void CTrendCurveDlg::OnCancel() { DestroyWindow(); }
// The C++ object outlives its window here, so whoever created it still has to delete it.
void CTrendCurveDlg::PostNcDestroy() {}
LRESULT CTrendCurveDlg::OnRealDataNews(WPARAM, LPARAM) { return 0; }
// Zero lets window creation go on; -1 would make Windows destroy the new window.
int CTrendCurveDlg::OnCreate(LPCREATESTRUCT) { return 0; }
void CTrendCurveDlg::OnDestroy() {}
void CTrendCurveDlg::OnTimer(UINT_PTR) {}
void CTrendCurveDlg::OnClose() {}
void CTrendCurveDlg::Unsubscribe() {}
// With no entries, messages pass on to CDialog's map and do not reach the message handlers above;
// OnCancel still runs, because it is virtual and CDialog routes IDCANCEL to it.
BEGIN_MESSAGE_MAP(CTrendCurveDlg, CDialog)
END_MESSAGE_MAP()

CDayCurveDlg::CDayCurveDlg(CWnd* parent) : CDialog(IDD, parent) {}
CDayCurveDlg::~CDayCurveDlg() = default;
CDayCurveDlg* CDayCurveDlg::Open(CWnd*, const char*) { return nullptr; }
// Zero is the answer for a day that was not loaded, on which an opener gives the window up.
BYTE CDayCurveDlg::LoadDay(const char*) { return 0; }
// Returns a literal, so the pointer stays valid after the call and is never null for the axis
// code.
const char* CDayCurveDlg::FormatTimeLabel(void*, float) { return ""; }
void CDayCurveDlg::ShowDate(const SKV_DATE&) {}
void CDayCurveDlg::DoDataExchange(CDataExchange* pDX) { CDialog::DoDataExchange(pDX); }
BOOL CDayCurveDlg::OnInitDialog() { return CDialog::OnInitDialog(); }
void CDayCurveDlg::OnCancel() { DestroyWindow(); }
void CDayCurveDlg::PostNcDestroy() {}
int CDayCurveDlg::OnCreate(LPCREATESTRUCT) { return 0; }
void CDayCurveDlg::OnDestroy() {}
void CDayCurveDlg::OnClose() {}
void CDayCurveDlg::OnPrevDay() {}
void CDayCurveDlg::OnNextDay() {}
// Leaves the result untouched, so the notification's answer stays as the caller preset it.
void CDayCurveDlg::OnDateTimeChange(NMHDR*, LRESULT*) {}
void CDayCurveDlg::OnDateCloseUp(NMHDR*, LRESULT*) {}
void CDayCurveDlg::SetPickerToDate() {}
BEGIN_MESSAGE_MAP(CDayCurveDlg, CDialog)
END_MESSAGE_MAP()

namespace wardeck_curves {
// Turns down every recall whatever its contents, so a caller that filters by this test finds none
// to play.
bool IsPlayableRecall(const STRUCT_PDRINFO&) { return false; }
long SectionTime(const STRUCT_PDRINFO&, int) { return 0; }
}  // namespace wardeck_curves
CPdrRecallDlg::CPdrRecallDlg(CWnd* parent) : CDialog(IDD, parent) {}
CPdrRecallDlg::~CPdrRecallDlg() = default;
// Reports a cancelled dialog without showing one, so a caller takes the path of a user who chose
// nothing.
INT_PTR CPdrRecallDlg::Run() { return IDCANCEL; }
void CPdrRecallDlg::LoadRecallList() {}
void CPdrRecallDlg::ShowSelectedRecall() {}
// Agrees with GetSelectedRecall below: index -1 goes with a null record, and callers must test for
// either before using a recall.
int CPdrRecallDlg::GetSelectedIndex() const { return -1; }
const STRUCT_PDRINFO* CPdrRecallDlg::GetSelectedRecall() const { return nullptr; }
void CPdrRecallDlg::DoDataExchange(CDataExchange* pDX) { CDialog::DoDataExchange(pDX); }
BOOL CPdrRecallDlg::OnInitDialog() { return CDialog::OnInitDialog(); }
// The base call reads the controls through DoDataExchange and then ends the modal loop with IDOK;
// OnCancel ends it with IDCANCEL. Both suit a modal dialog, unlike the DestroyWindow of the
// modeless windows in this file.
void CPdrRecallDlg::OnOK() { CDialog::OnOK(); }
void CPdrRecallDlg::OnCancel() { CDialog::OnCancel(); }
void CPdrRecallDlg::OnPlay() {}
void CPdrRecallDlg::OnPause() {}
void CPdrRecallDlg::OnStop() {}
void CPdrRecallDlg::OnTable() {}
void CPdrRecallDlg::OnCurve() {}
void CPdrRecallDlg::OnExit() {}
void CPdrRecallDlg::OnDateTimeChange(NMHDR*, LRESULT*) {}
void CPdrRecallDlg::OnSelChange() {}
void CPdrRecallDlg::OnTimer(UINT_PTR) {}
void CPdrRecallDlg::OnClose() {}
void CPdrRecallDlg::EnableItem(int, BOOL) {}
void CPdrRecallDlg::EndReplay() {}
void CPdrRecallDlg::PlaySection() {}
// Null means there is no live window to act on, so callers must test the result before using it.
CGWnd* CPdrRecallDlg::LiveRecallWnd() const { return nullptr; }
void CPdrRecallDlg::RestoreLive() {}
BEGIN_MESSAGE_MAP(CPdrRecallDlg, CDialog)
END_MESSAGE_MAP()

CPdrDataDlg::CPdrDataDlg(CWnd* parent) : CDialog(IDD, parent) {}
CPdrDataDlg::~CPdrDataDlg() = default;
void CPdrDataDlg::FillGrid() {}
// Each cell gets an empty string, whatever the two indexes are, so no range check is needed here.
CString CPdrDataDlg::StateText(int, int) { return CString(); }
void CPdrDataDlg::DoDataExchange(CDataExchange* pDX) { CDialog::DoDataExchange(pDX); }
BOOL CPdrDataDlg::OnInitDialog() { return CDialog::OnInitDialog(); }
BEGIN_MESSAGE_MAP(CPdrDataDlg, CDialog)
END_MESSAGE_MAP()

CPdrCurveDlg::CPdrCurveDlg(CWnd* parent) : CDialog(IDD, parent) {}
CPdrCurveDlg::~CPdrCurveDlg() = default;
BYTE CPdrCurveDlg::LoadRecallPoints() { return 0; }
void CPdrCurveDlg::ShowPointCurve(int) {}
void CPdrCurveDlg::DoDataExchange(CDataExchange* pDX) { CDialog::DoDataExchange(pDX); }
BOOL CPdrCurveDlg::DestroyWindow() { return CDialog::DestroyWindow(); }
BOOL CPdrCurveDlg::OnInitDialog() { return CDialog::OnInitDialog(); }
void CPdrCurveDlg::OnPointChange() {}
BEGIN_MESSAGE_MAP(CPdrCurveDlg, CDialog)
END_MESSAGE_MAP()

CDevRealDataDlg::CDevRealDataDlg(CWnd* parent) : CDialog(IDD, parent) {}
CDevRealDataDlg::~CDevRealDataDlg() = default;
// Both callers in CGWnd drop the result, so a device request ends here quietly.
CDevRealDataDlg* CDevRealDataDlg::Open(CWnd*, const char*) { return nullptr; }
int CDevRealDataDlg::SetDevCode(const char*) { return 0; }
// Zero stands for nothing shown, the same answer SetDevCode gives above.
int CDevRealDataDlg::Refresh(BOOL) { return 0; }
void CDevRealDataDlg::LoadPoints() {}
void CDevRealDataDlg::DoDataExchange(CDataExchange* pDX) { CDialog::DoDataExchange(pDX); }
BOOL CDevRealDataDlg::OnInitDialog() { return CDialog::OnInitDialog(); }
void CDevRealDataDlg::OnCancel() { DestroyWindow(); }
void CDevRealDataDlg::PostNcDestroy() {}
void CDevRealDataDlg::OnDestroy() {}
LRESULT CDevRealDataDlg::OnRealDataNews(WPARAM, LPARAM) { return 0; }
void CDevRealDataDlg::OnCurve() {}
void CDevRealDataDlg::OnChooseDevice() {}
void CDevRealDataDlg::OnItemChanged(NMHDR*, LRESULT*) {}
void CDevRealDataDlg::OnHeaderDblClick(NMHDR*, LRESULT*) {}
void CDevRealDataDlg::OnTabChange(NMHDR*, LRESULT*) {}
void CDevRealDataDlg::Unsubscribe() {}
BEGIN_MESSAGE_MAP(CDevRealDataDlg, CDialog)
END_MESSAGE_MAP()
