#include "shell/MainFrame.h"

CMainFrame* g_pMainFrame = nullptr;

IMPLEMENT_DYNCREATE(CMainFrame, CMDIFrameWnd)

BEGIN_MESSAGE_MAP(CMainFrame, CMDIFrameWnd)
ON_WM_CREATE()
ON_WM_CLOSE()
ON_WM_TIMER()
ON_MESSAGE(WM_USER + 500, OnRealDataNews)
END_MESSAGE_MAP()

CMainFrame::CMainFrame() = default;
CMainFrame::~CMainFrame() = default;

BOOL CMainFrame::PreCreateWindow(CREATESTRUCT& cs) {
  if (!CMDIFrameWnd::PreCreateWindow(cs)) return FALSE;
  cs.hMenu = nullptr;
  return TRUE;
}

BOOL CMainFrame::OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext*) { return CreateClient(lpcs, nullptr); }

LRESULT CMainFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  return CMDIFrameWnd::WindowProc(message, wParam, lParam);
}

int CMainFrame::OnCreate(LPCREATESTRUCT lpcs) { return CMDIFrameWnd::OnCreate(lpcs) == -1 ? -1 : 0; }
void CMainFrame::OnClose() {}
void CMainFrame::OnTimer(UINT_PTR) {}
LRESULT CMainFrame::OnRealDataNews(WPARAM, LPARAM) { return 0; }

int CMainFrame::GetGlobalSwitch(int index) const {
  return index >= 0 && index < wardeck::kGlobalSwitchCount ? settings_.globalSwitch[index] : 0;
}
int CMainFrame::FindCommandMessage(const char*) const { return 0; }
const char* CMainFrame::FindMeasStateText(uint32_t) const { return nullptr; }
void CMainFrame::SetUser(const char* user, const char* role) {
  userName_ = user ? user : "";
  roleDescription_ = role ? role : "";
}
LogicFunction CMainFrame::GetLogicFunction(int) const { return nullptr; }
int CMainFrame::AddView(CWardeckView* view) {
  views_.push_back(view);
  return static_cast<int>(views_.size()) - 1;
}
CWardeckView* CMainFrame::GetScreenView(int n) const {
  return n >= 0 && n < static_cast<int>(views_.size()) ? views_[static_cast<size_t>(n)] : nullptr;
}
float CMainFrame::GetRdbValue(const char*, const char*, const char*) { return 0; }
void CMainFrame::PutRdbValue(const char*, const char*, const char*, float) {}
void CMainFrame::ShowTip(const char*, const POINT*) {}
bool CMainFrame::IsAlarmOnlyCode(const char*) { return false; }
int CMainFrame::LoadSymbolLib() { return 0; }
void CMainFrame::LoadTrainingDll() {}
void CMainFrame::LoadLogicDlls() {}
void CMainFrame::LoadDiagnoseDll() {}
void CMainFrame::InitTips() {}
void CMainFrame::Step(const char*) {}
void CMainFrame::ReleaseSubscription() {}
