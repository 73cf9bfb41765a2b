// Minimal bodies of the view's operations, so that the runtime links while they are written.
#include "view/PopWndDlg.h"
#include "view/ViewServices.h"
#include "view/WardeckView.h"

namespace {
// One pointer at file scope, so every view shares it; null means none was set, and Services() then
// falls back to the main frame's.
CViewServices* g_viewServices = nullptr;
}

IMPLEMENT_DYNCREATE(CWardeckView, CView)
BEGIN_MESSAGE_MAP(CWardeckView, CView)
END_MESSAGE_MAP()

CWardeckView::CWardeckView() = default;
CWardeckView::~CWardeckView() = default;
// Only the pointer is kept, so the object must stay alive while it is set here; passing null
// brings the fallback back.
void CWardeckView::SetServices(CViewServices* services) { g_viewServices = services; }
// The choice is made anew on each call, so a later SetServices takes effect from the next one.
CViewServices* CWardeckView::Services() { return g_viewServices != nullptr ? g_viewServices : MainFrameViewServices(); }
// On null OpenDisplayGuarded gives up with 0 before it loads anything.
CGWnd* CWardeckView::CreateDisplayWnd() { return nullptr; }
void CWardeckView::RemoveDisplayWnd(CGWnd*) {}
// Null stands for a display that is not open: opening with reuse goes on to create a window, and
// recording history skips the name.
CGWnd* CWardeckView::FindDisplayWnd(const char*, int) { return nullptr; }
CVGGraph* CWardeckView::GetBaseGraph() { return nullptr; }
CGraphGUI* CWardeckView::GetBaseGraphGUI() { return nullptr; }
CGWnd* CWardeckView::GetDisplayWnd(int) const { return nullptr; }
// The code replaces %GROUP% in relative display names after the path is upper-cased, so it keeps
// its own case.
void CWardeckView::SetGroupCode(const char* code) { m_strGroupCode = code; }
void CWardeckView::RegisterPlugIn(CGWnd*, CVGPlugInCore*, const char*) {}
void CWardeckView::UnregisterPlugIns(CGWnd*) {}
void CWardeckView::NotifyPlugIns(int, const char*) {}
void CWardeckView::SetPlugInParam(const char*, int, const char*, int) {}
void CWardeckView::AddTagSign(const char*, int, int) {}
void CWardeckView::RemoveTagSign(const char*, int) {}
// The buffer is terminated before 0 is returned, so a caller that ignores the result reads an
// empty name, not stale bytes.
int CWardeckView::ResolveDisplayPath(const char*, char* out) {
  out[0] = '\0';
  return 0;
}
CString CWardeckView::SearchDisplayFile(const char*, const char*) { return CString(); }
int CWardeckView::OpenDisplay(const char*, int, int, LPRECT, POINT*, const char*) { return 0; }
int CWardeckView::OpenDisplayCommand(const char*, int) { return 0; }
void CWardeckView::CloseDisplay(const char*) {}
void CWardeckView::RecordDisplayHistory(const CStringArray&) {}
void CWardeckView::ClearHistory() {}
void CWardeckView::GoHomeDisplay() {}
void CWardeckView::GoBackDisplay() {}
void CWardeckView::GoForwardDisplay() {}
// An empty list makes OpenHistoryEntry open nothing.
std::vector<CString> CWardeckView::GetHistoryEntry(int) const { return {}; }
void CWardeckView::PublishBigScreenState() {}
void CWardeckView::OnDraw(CDC*) {}
void CWardeckView::OnInitialUpdate() { CView::OnInitialUpdate(); }
BOOL CWardeckView::PreCreateWindow(CREATESTRUCT& cs) { return CView::PreCreateWindow(cs); }
BOOL CWardeckView::PreTranslateMessage(MSG* pMsg) { return CView::PreTranslateMessage(pMsg); }
int CWardeckView::OnCreate(LPCREATESTRUCT lpcs) { return CView::OnCreate(lpcs); }
void CWardeckView::OnDestroy() { CView::OnDestroy(); }
// TRUE reports the background as already erased, so Windows does not count it as still to be
// erased when painting begins.
BOOL CWardeckView::OnEraseBkgnd(CDC*) { return TRUE; }
void CWardeckView::OnKeyDown(UINT, UINT, UINT) {}
void CWardeckView::OnRButtonDown(UINT, CPoint) {}
LRESULT CWardeckView::OnIdleUpdateCmdUI(WPARAM, LPARAM) { return 0; }
LRESULT CWardeckView::OnClearOperMode(WPARAM, LPARAM) { return 0; }
void CWardeckView::OnToolbarDropDown(NMHDR*, LRESULT* pResult) { *pResult = 0; }
void CWardeckView::OnToolbarRClick(NMHDR*, LRESULT* pResult) { *pResult = 0; }

BEGIN_MESSAGE_MAP(CPopWndDlg, CDialog)
END_MESSAGE_MAP()
CPopWndDlg::CPopWndDlg(CWnd* pParent) : CDialog(IDD, pParent) {}
CPopWndDlg::~CPopWndDlg() = default;
int CPopWndDlg::CustomCaptionHeight() { return 0; }
void CPopWndDlg::UseCustomCaption() { m_bCustomCaption = 1; }
void CPopWndDlg::SetDisplayWnd(CGWnd* wnd, LPRECT, int) { m_pDisplayWnd = wnd; }
BOOL CPopWndDlg::PreTranslateMessage(MSG* pMsg) { return CDialog::PreTranslateMessage(pMsg); }
// The dialog is made with Create, so it is modeless: the base class's EndDialog would only hide
// it. Destroying the window leads on to PostNcDestroy.
void CPopWndDlg::OnCancel() { DestroyWindow(); }
// Runs after the window's last message. The object must therefore come from new, and no pointer to
// it may be used once DestroyWindow has returned.
void CPopWndDlg::PostNcDestroy() { delete this; }
void CPopWndDlg::OnNcPaint() {}
void CPopWndDlg::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS*) {}
// TRUE lets the activation change go ahead; FALSE could block deactivation.
BOOL CPopWndDlg::OnNcActivate(BOOL) { return TRUE; }
void CPopWndDlg::OnNcMouseMove(UINT, CPoint) {}
void CPopWndDlg::OnNcLButtonDown(UINT, CPoint) {}
void CPopWndDlg::OnNcLButtonUp(UINT, CPoint) {}
LRESULT CPopWndDlg::OnNcHitTest(CPoint) { return HTCLIENT; }
void CPopWndDlg::DrawCustomCaption(int) {}
