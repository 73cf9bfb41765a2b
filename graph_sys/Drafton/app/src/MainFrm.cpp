// The editor's main window.
#include "Drafton/MainFrm.h"

#include <cstdio>

#include "Drafton/DraftonApp.h"
#include "Drafton/DraftonDoc.h"
#include "Drafton/DraftonView.h"
#include "Drafton/EditorDefaults.h"
#include "Drafton/MetaBoxView.h"
#include "Drafton/ProjectFile.h"
#include "Drafton/URCmdStack.h"
#include "Drafton/ViewWnd.h"
#include "app_ids.h"
#include "compat/paths.h"
#include "graph/LibGlobals.h"
#include "graph/SymbolLib.h"
#include "graph/VGLayer.h"

// Builds and runs the editor's frame: OnCreate loads the editor settings, creates the toolbars,
// status bar and icon menu, then the palette, overview and layer bars, and places the last two.
// Those two follow one shared canvas, m_pCurCanvas, which AttachGraph sets and ForgetCanvas
// clears, so a canvas has to be forgotten before it is destroyed. Drawing tool messages go through
// EditingView to the canvases, while coordinates, zoom, selection count and work layer end up in
// numbered status panes. OnClose asks about unsaved edits before it takes anything down.
IMPLEMENT_DYNCREATE(CMainFrame, CMDIFrameWnd)

BEGIN_MESSAGE_MAP(CMainFrame, CMDIFrameWnd)
ON_WM_CREATE()
ON_WM_CLOSE()
ON_WM_DESTROY()
ON_MESSAGE(WM_MENUCHAR, OnMenuCharMessage)
ON_MESSAGE(WM_SET_DRAW_TOOL, OnSetDrawTool)
ON_MESSAGE(WM_SET_DRAW_TOOL_ALL, OnSetDrawToolAll)
ON_MESSAGE(WM_LOCATE_VIEW, OnLocateView)
ON_MESSAGE(WM_WORK_LAYER_CHANGED, OnWorkLayerChanged)
ON_MESSAGE(WM_LAYER_STYLE_CHANGED, OnLayerStyleChanged)
ON_COMMAND(IDM_LAYOUT_TOOLBAR, OnLayoutToolbar)
ON_UPDATE_COMMAND_UI(IDM_LAYOUT_TOOLBAR, OnUpdateLayoutToolbar)
ON_COMMAND(IDM_VIEW_TOOLBAR, OnViewToolbar)
ON_UPDATE_COMMAND_UI(IDM_VIEW_TOOLBAR, OnUpdateViewToolbar)
ON_COMMAND(IDM_PALETTE_BAR, OnPaletteBar)
ON_UPDATE_COMMAND_UI(IDM_PALETTE_BAR, OnUpdatePaletteBar)
ON_COMMAND(IDM_LAYER_BAR, OnLayerBar)
ON_UPDATE_COMMAND_UI(IDM_LAYER_BAR, OnUpdateLayerBar)
ON_COMMAND(IDM_OVERVIEW_BAR, OnOverviewBar)
ON_UPDATE_COMMAND_UI(IDM_OVERVIEW_BAR, OnUpdateOverviewBar)
END_MESSAGE_MAP()

namespace {

struct PaneSpec {
  UINT style;
  int width;
  const char* text;
};

// The even panes from 2 to 8 hold values and the pane before each holds its label: 2 selection
// count, 4 zoom, 6 coordinates, 8 work layer. The setters below use these numbers directly, so
// moving a row means changing them too.
constexpr PaneSpec kPanes[11] = {
    {SBPS_NORMAL, 150, ""},          {SBPS_NOBORDERS, 50, "选中对象:"}, {SBPS_NORMAL, 80, ""},
    {SBPS_NOBORDERS, 50, "缩放系数:"}, {SBPS_NORMAL, 50, ""},          {SBPS_NOBORDERS, 50, "当前坐标:"},
    {SBPS_STRETCH, 100, ""},         {SBPS_NOBORDERS, 50, "工作图层:"}, {SBPS_STRETCH, 50, ""},
    {SBPS_STRETCH, 50, "Drafton"},   {SBPS_STRETCH, 120, "电力监控图形编辑"}};

}  // namespace

CMainFrame::~CMainFrame() { CRWCfgService().SaveEditorSet(); }

BOOL CMainFrame::PreCreateWindow(CREATESTRUCT& cs) {
  if (!CMDIFrameWnd::PreCreateWindow(cs)) return FALSE;
  // Without this style MFC does not add the document's name to the caption, so the text set by
  // SetWindowText stays.
  cs.style &= ~static_cast<LONG>(FWS_ADDTOTITLE);
  return TRUE;
}

BOOL CMainFrame::PreTranslateMessage(MSG* pMsg) {
  if (pMsg != nullptr && pMsg->message == WM_RBUTTONUP) {
    // Toolbars, the status bar and the docking bars alike: a bar closed by its button comes back
    // from here. The release still takes its usual way afterwards.
    CWnd* target = CWnd::FromHandlePermanent(pMsg->hwnd);
    if (target != nullptr && target->IsKindOf(RUNTIME_CLASS(CControlBar))) {
      // Signed casts, because client coordinates can be negative: LOWORD alone would turn -5 into
      // 65531.
      CPoint at(static_cast<short>(LOWORD(pMsg->lParam)), static_cast<short>(HIWORD(pMsg->lParam)));
      target->ClientToScreen(&at);
      CMenu menu;
      if (menu.LoadMenu(IDR_BAR_MENU)) {
        if (CMenu* popup = menu.GetSubMenu(0)) popup->TrackPopupMenu(TPM_VERTICAL, at.x, at.y, this);
      }
    }
  }
  return CMDIFrameWnd::PreTranslateMessage(pMsg);
}

BOOL CMainFrame::OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext) {
  if (pContext == nullptr) return FALSE;
  if (m_wndSplitter.CreateRulers(this, pContext)) return TRUE;
  TRACE("Error creation of rulers\n");
  // What the failed splitter made goes, so the plain view can take the first pane's id.
  if (m_wndSplitter.GetSafeHwnd() != nullptr) m_wndSplitter.DestroyWindow();
  return CreateView(pContext) != nullptr;
}

// Returning -1 makes the window's creation fail. The order matters: the icon menu takes its
// pictures from toolbars already loaded, and PlaceGraphBars sizes bars that must exist by then.
int CMainFrame::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  // The defaults are read before the editing view exists: the view resets some of them.
  CRWCfgService().LoadEditorSet();
  if (CMDIFrameWnd::OnCreate(lpCreateStruct) == -1) return -1;
  MoveWindow(0, 0, GetSystemMetrics(SM_CXSCREEN) - 20, GetSystemMetrics(SM_CYSCREEN) - 40, TRUE);
  const DWORD barStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER | CBRS_TOOLTIPS | CBRS_FLYBY;
  struct {
    CToolBar* bar;
    UINT resource;
    const char* caption;
    const char* failure;
  } bars[] = {{&m_wndToolBar, IDR_MAINFRAME, "标准", "Failed to create toolbar\n"},
              {&m_wndViewBar, IDR_VIEW_BAR, "视图", "Failed to create View toolbar\n"},
              {&m_wndLayoutBar, IDR_LAYOUT_BAR, "布局", "Failed to create Layout toolbar\n"}};
  for (auto& b : bars) {
    if (!b.bar->CreateEx(this, TBSTYLE_FLAT, barStyle, CRect(0, 0, 0, 0), AFX_IDW_TOOLBAR) ||
        !b.bar->LoadToolBar(b.resource)) {
      TRACE(b.failure);
      return -1;
    }
    b.bar->SetHeight(26);
    b.bar->SetWindowText(b.caption);
  }
  // Zero is ID_SEPARATOR: the panes get no string resource, and the loop below sets their style,
  // width and text.
  static const UINT kIndicators[11] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  if (!m_wndStatusBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, AFX_IDW_STATUS_BAR) ||
      !m_wndStatusBar.SetIndicators(kIndicators, 11)) {
    TRACE("Failed to create status bar\n");
    return -1;
  }
  for (int i = 0; i < 11; ++i) {
    m_wndStatusBar.SetPaneInfo(i, 0, kPanes[i].style, kPanes[i].width);
    if (kPanes[i].text[0] != '\0') m_wndStatusBar.SetPaneText(i, kPanes[i].text);
  }
  InstallIconMenu();
  m_wndToolBar.EnableDocking(CBRS_ALIGN_ANY);
  m_wndViewBar.EnableDocking(CBRS_ALIGN_ANY);
  m_wndLayoutBar.EnableDocking(CBRS_ALIGN_ANY);
  EnableDocking(CBRS_ALIGN_ANY);
  DockControlBar(&m_wndToolBar);
  DockControlBar(&m_wndViewBar);
  DockControlBar(&m_wndLayoutBar);
  if (!CreatePaletteBar()) return -1;
  if (!CreateOverviewBar()) return -1;
  if (!CreateLayerBar()) return -1;
  // The result is not checked: a library that fails to load shows its message and the editor opens
  // all the same.
  LoadSymbolLibrary();
  PlaceGraphBars();
  RecalcLayout();
  return 0;
}

bool CMainFrame::CreatePaletteBar() {
  if (!m_MixedBar.Create(this, IDW_PALETTE_BAR, "图元选择", CSize(200, 200), CBRS_RIGHT)) {
    TRACE("Failed to create dialog bar m_MixedBar\n");
    return false;
  }
  // Showing the tab makes the palette view the frame's active view; the editing view takes that
  // place back afterwards, or the project's commands would no longer reach the document.
  CView* editing = GetActiveView();
  // During creation there may be no active view yet; the first pane then serves, provided it is a
  // view itself. Otherwise editing stays null and no view is made active.
  if (editing == nullptr) {
    CWnd* pane = GetDlgItem(AFX_IDW_PANE_FIRST);
    if (pane != nullptr && pane->IsKindOf(RUNTIME_CLASS(CView))) editing = static_cast<CView*>(pane);
  }
  m_MixedBar.AddTabView("图元", RUNTIME_CLASS(CMetaBoxView));
  m_MixedBar.ShowTabView(RUNTIME_CLASS(CMetaBoxView));
  CWnd* shown = m_MixedBar.GetShownView();
  m_pMetaBoxView = shown != nullptr && shown->IsKindOf(RUNTIME_CLASS(CMetaBoxView)) ? static_cast<CMetaBoxView*>(shown)
                                                                                     : nullptr;
  m_MixedBar.ShowTabView(RUNTIME_CLASS(CMetaBoxView));
  // FALSE switches the active view without calling OnActivateView on it.
  SetActiveView(editing, FALSE);
  m_ilPaletteTabs.Create(IDB_PALETTE_TAB, 16, 1, RGB(0, 255, 0));
  m_MixedBar.SetTabImages(&m_ilPaletteTabs);
  m_MixedBar.SetBarStyle(m_MixedBar.GetBarStyle() | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_DYNAMIC | CBRS_FLOAT_MULTI);
  m_MixedBar.EnableDocking(CBRS_ALIGN_ANY);
  EnableDocking(CBRS_ALIGN_ANY);
  DockControlBar(&m_MixedBar, AFX_IDW_DOCKBAR_LEFT);
  ShowControlBar(&m_MixedBar, TRUE, TRUE);
  return true;
}

// The visible state is asked of the window, so no flag can fall out of step when the bar is closed
// by its button.
void CMainFrame::OnPaletteBar() { ShowControlBar(&m_MixedBar, !m_MixedBar.IsWindowVisible(), FALSE); }

void CMainFrame::OnUpdatePaletteBar(CCmdUI* pCmdUI) { pCmdUI->SetCheck(m_MixedBar.IsWindowVisible() ? 1 : 0); }

// Returns 1 when the library is loaded or still empty, 0 after a failed load. Spaces and tabs
// around KVROOT are cut: "D:\kv " gives D:\kv\cfg\graphset\symbolset.dat, and an unset variable
// gives \cfg\graphset\symbolset.dat on the current drive.
int CMainFrame::LoadSymbolLibrary() {
  std::string root = std::getenv("KVROOT") != nullptr ? std::getenv("KVROOT") : "";
  while (!root.empty() && (root.back() == ' ' || root.back() == '\t')) root.pop_back();
  while (!root.empty() && (root.front() == ' ' || root.front() == '\t')) root.erase(0, 1);
  if (root.empty() || root.back() != '\\') root += '\\';
  const std::string path = root + "cfg\\graphset\\symbolset.dat";
  // Only a missing library is made (empty); one that exists but cannot be read is kept as it is.
  if (!compat::FileExists(path)) {
    long slash = static_cast<long>(path.rfind('\\'));
    compat::MakeDirectories(path.substr(0, static_cast<size_t>(slash)));
    if (std::FILE* file = compat::OpenFile(path, "wb")) std::fclose(file);
  }
  g_SymLib.SetLoadPath(path.c_str());
  // An empty file is a library without symbols yet.
  std::string bytes;
  // An unreadable file is not taken for an empty one: it goes on to Load, and a zero from there
  // brings up the message.
  if (compat::ReadWholeFile(path, bytes) && bytes.empty()) return 1;
  if (g_SymLib.Load() == 0) {
    AfxMessageBox("初始化常用图元库失败!", MB_ICONSTOP);
    return 0;
  }
  return 1;
}

void CMainFrame::InstallIconMenu() {
  // If the icon menu cannot be loaded, the frame keeps its plain menu.
  if (!m_IconMenu.LoadIconMenu(IDR_DRAFTONTYPE)) {
    TRACE("Failed to create the icon menu\n");
    return;
  }
  m_IconMenu.AttachToolbarObjectIcons(&m_wndToolBar, IDR_MAINFRAME);
  m_IconMenu.AttachToolbarObjectIcons(&m_wndViewBar, IDR_VIEW_BAR);
  m_IconMenu.AttachToolbarObjectIcons(&m_wndLayoutBar, IDR_LAYOUT_BAR);
  // Read before the swap: SetMenu does not destroy the menu it replaces, so the old one is
  // destroyed here.
  HMENU plain = ::GetMenu(m_hWnd);
  ::SetMenu(m_hWnd, m_IconMenu.m_hMenu);
  if (plain != nullptr && plain != m_IconMenu.m_hMenu) ::DestroyMenu(plain);
  // The frame's own menu is the icon menu now; the menu object destroys it.
  m_hMenuDefault = nullptr;
  DrawMenuBar();
}

void CMainFrame::OnDestroy() {
  // Windows destroys a menu still attached to a window that is destroyed. Taking it off first
  // leaves that to m_IconMenu, which would otherwise hold a dead handle.
  if (::GetMenu(m_hWnd) == m_IconMenu.m_hMenu) ::SetMenu(m_hWnd, nullptr);
  m_IconMenu.ReleaseItems();
  CMDIFrameWnd::OnDestroy();
}

LRESULT CMainFrame::OnMenuCharMessage(WPARAM wParam, LPARAM lParam) {
  CMenu* menu = CMenu::FromHandle(reinterpret_cast<HMENU>(lParam));
  // For WM_MENUCHAR the low word is the key, the high word the menu type and lParam the menu. A
  // zero result falls through to the default handling.
  if (const LRESULT found = ZqMenu::MatchMnemonic(LOWORD(wParam), HIWORD(wParam), menu)) return found;
  return Default();
}

void CMainFrame::OnClose() {
  CDraftonApp* app = static_cast<CDraftonApp*>(AfxGetApp());
  if (g_pDoc != nullptr && g_pDoc->IsModified()) {
    // Cancel is the way back to the edits: the engineer who closed by mistake loses nothing.
    const int answer = AfxMessageBox("图形已修改，是否保存?", MB_YESNOCANCEL);
    if (answer == IDCANCEL) return;
    if (answer == IDYES && !app->DoSaveProject()) {
      // The save said why it did not happen: the editor stays open with the edits.
      return;
    }
  }
  if (CDraftonView* view = EditingView()) view->RemoveAllWindows();
  if (g_pDoc != nullptr) g_pDoc->Project().FreeRecords();
  app->m_bProjectOpen = 0;
  SetWindowText("图形编辑工具");
  if (m_wndLayerBar.GetSafeHwnd() != nullptr) m_wndLayerBar.Detach();
  // The base OnClose asks to save a document still marked as modified; clearing the flag stops a
  // second question after the answer No. The CDocument:: prefix calls the base version directly,
  // past any override in the document class.
  if (g_pDoc != nullptr) g_pDoc->CDocument::SetModifiedFlag(FALSE);
  CMDIFrameWnd::OnClose();
}

// Null when there is no document, which the callers that use the view test for.
CDraftonView* CMainFrame::EditingView() { return g_pDoc != nullptr ? g_pDoc->GetDraftonView() : nullptr; }

void CMainFrame::SetCoordText(double x, double y) {
  char text[96];
  // 12.5 and 3 show as "12.5000, 3.0000"; snprintf cuts a text longer than the buffer.
  std::snprintf(text, sizeof text, "%1.4f, %1.4f", x, y);
  m_wndStatusBar.SetPaneText(6, text);
}

void CMainFrame::SetSelCountText(int count) {
  m_wndStatusBar.SetPaneText(2, drafton::SelCountPaneText(count).c_str());
}

void CMainFrame::SetZoomText(double scale) { m_wndStatusBar.SetPaneText(4, drafton::ZoomPaneText(scale).c_str()); }

// Points both bars at the canvas and has the overview refit before the canvas is recorded as
// current. Bars without a window are skipped, and the result is 1 in either case.
int CMainFrame::AttachGraph(CViewWnd* canvas) {
  if (m_wndOverviewBar.GetSafeHwnd() != nullptr) {
    m_wndOverviewBar.AttachView(canvas);
    UpdateOverview(-1);
  }
  if (m_wndLayerBar.GetSafeHwnd() != nullptr) m_wndLayerBar.AttachView(canvas);
  m_pCurCanvas = canvas;
  return 1;
}

void CMainFrame::UpdateGraphBars(BOOL attach) {
  if (attach && m_pCurCanvas != nullptr) AttachGraph(m_pCurCanvas);
}

void CMainFrame::ForgetCanvas(CViewWnd* canvas) {
  // The overview must not keep painting a canvas (and display) that is going.
  if (CDlgOverview* overview = GetOverview()) overview->DetachCanvas(canvas);
  if (canvas != nullptr && m_wndLayerBar.GetCanvas() == canvas) m_wndLayerBar.Detach();
  // Forgetting a canvas in the background leaves the current one recorded.
  if (m_pCurCanvas == canvas) m_pCurCanvas = nullptr;
}

// Overview ---------------------------------------------------------------------------------------

bool CMainFrame::CreateOverviewBar() {
  if (!m_wndOverviewBar.Create("导航图", this, 0x400, WS_CHILD | WS_VISIBLE | CBRS_TOP)) {
    TRACE("Failed to create overview bar\n");
    // Also true on failure: the frame opens without the overview, and later calls test its window
    // handle.
    return true;
  }
  m_wndOverviewBar.SetBarStyle(m_wndOverviewBar.GetBarStyle() | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_DYNAMIC);
  m_wndOverviewBar.SetSCBStyle(m_wndOverviewBar.GetSCBStyle() | SCBS_SHOWEDGES | SCBS_SIZECHILD);
  ShowControlBar(&m_wndOverviewBar, FALSE, FALSE);
  return true;
}

void CMainFrame::UpdateOverview(LPARAM value) {
  CDlgOverview* overview = GetOverview();
  if (overview != nullptr && overview->GetSafeHwnd() != nullptr) overview->SendMessage(WM_OVERVIEW_REFIT, 0, value);
}

void CMainFrame::OnOverviewBar() {
  if (m_wndOverviewBar.GetSafeHwnd() == nullptr) return;
  ShowControlBar(&m_wndOverviewBar, IsOverviewBarVisible() ? FALSE : TRUE, TRUE);
}

void CMainFrame::OnUpdateOverviewBar(CCmdUI* pCmdUI) { pCmdUI->SetCheck(IsOverviewBarVisible() ? 1 : 0); }

BOOL CMainFrame::IsOverviewBarVisible() {
  return m_wndOverviewBar.GetSafeHwnd() != nullptr && m_wndOverviewBar.IsWindowVisible();
}

// Layer bar ---------------------------------------------------------------------------------------

bool CMainFrame::CreateLayerBar() {
  if (!m_wndLayerBar.Create("图层管理", this, 0x401, WS_CHILD | WS_VISIBLE | CBRS_TOP)) {
    TRACE("Failed to create QueryTheme bar\n");
    // Unlike the overview, a missing layer bar stops the frame's creation, as OnCreate then
    // returns -1.
    return false;
  }
  m_wndLayerBar.SetBarStyle(m_wndLayerBar.GetBarStyle() | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_DYNAMIC);
  m_wndLayerBar.SetSCBStyle(m_wndLayerBar.GetSCBStyle() | SCBS_SHOWEDGES | SCBS_SIZECHILD);
  ShowControlBar(&m_wndLayerBar, TRUE, TRUE);
  m_wndLayerBar.EnableDocking(CBRS_ALIGN_ANY);
  EnableDocking(CBRS_ALIGN_ANY);
  DockControlBar(&m_wndLayerBar, AFX_IDW_DOCKBAR_RIGHT);
  m_wndLayerBar.ShowPageCaption();  // the bar's caption names the page it shows
  return true;
}

void CMainFrame::PlaceGraphBars() {
  CRect client;
  GetClientRect(&client);
  if (m_wndLayerBar.GetSafeHwnd() != nullptr) {
    // Integer arithmetic on the client area: at 1800 by 900 the layer bar gets 400 by 570, two
    // ninths of the width and two thirds of the height less 30.
    m_wndLayerBar.SetDockedSize(CSize(2 * client.Width() / 9, 2 * client.Height() / 3 - 30));
  }
  if (m_wndOverviewBar.GetSafeHwnd() != nullptr) {
    // The overview only floats; it stays hidden until the user shows it.
    m_wndOverviewBar.EnableDocking(0);
    ClientToScreen(&client);
    // ClientToScreen shifts both corners, so the width is unchanged: 1800 gives x = 1440 - 25 =
    // 1415, while y is 30 below the client area's top.
    FloatControlBar(&m_wndOverviewBar, CPoint(client.Width() * 4 / 5 - 25, client.top + 30), CBRS_ALIGN_TOP);
    ShowControlBar(&m_wndOverviewBar, FALSE, FALSE);
  }
}

BOOL CMainFrame::IsLayerBarVisible() {
  return m_wndLayerBar.GetSafeHwnd() != nullptr && m_wndLayerBar.IsWindowVisible();
}

void CMainFrame::ToggleLayerBar() {
  if (m_wndLayerBar.GetSafeHwnd() == nullptr) return;
  ShowControlBar(&m_wndLayerBar, m_wndLayerBar.IsWindowVisible() ? FALSE : TRUE, FALSE);
}

// Gives null unless the page has a live window, so callers need a single test.
CWnd* CMainFrame::GetPropertyView() {
  CWnd* page = m_wndLayerBar.GetSafeHwnd() != nullptr ? m_wndLayerBar.GetPropertyView() : nullptr;
  return page != nullptr && page->GetSafeHwnd() != nullptr ? page : nullptr;
}

void CMainFrame::OnUpdateLayerBar(CCmdUI* pCmdUI) { pCmdUI->SetCheck(IsLayerBarVisible() ? 1 : 0); }

// Rulers ------------------------------------------------------------------------------------------

void CMainFrame::ShowRulers(BOOL show) {
  m_bRulersShown = show;
  if (HasRulers()) m_wndSplitter.ShowRulers(show, TRUE);
}

void CMainFrame::UpdateRulersInfo(STRUCT_RULERINFO info) {
  ++m_nRulerUpdates;
  if (HasRulers()) m_wndSplitter.UpdateRulersInfo(info);
}

void CMainFrame::ToggleFullScreen() {
  m_bFullScreen = !m_bFullScreen;
  if (m_bFullScreen) {
    // TRUE delays the layout, so the frame need not be arranged anew for each bar. The overview
    // bar is not touched.
    ShowControlBar(&m_wndToolBar, FALSE, TRUE);
    ShowControlBar(&m_wndStatusBar, FALSE, TRUE);
    ShowControlBar(&m_wndLayoutBar, FALSE, TRUE);
    ShowControlBar(&m_wndViewBar, FALSE, TRUE);
    ShowControlBar(&m_MixedBar, FALSE, TRUE);
    if (m_wndLayerBar.GetSafeHwnd() != nullptr) ShowControlBar(&m_wndLayerBar, FALSE, TRUE);
    // Saved because OnUpdateLayoutToolbar and OnUpdateViewToolbar overwrite the two flags from the
    // hidden bars while the screen is full. A layout bar hidden before stays hidden afterwards:
    // FALSE is saved, restored and passed to ShowControlBar.
    m_bSavedLayoutBar = m_bLayoutBar;
    m_bSavedViewBar = m_bViewBar;
  } else {
    m_bLayoutBar = m_bSavedLayoutBar;
    m_bViewBar = m_bSavedViewBar;
    ShowControlBar(&m_wndToolBar, TRUE, TRUE);
    ShowControlBar(&m_wndStatusBar, TRUE, TRUE);
    ShowControlBar(&m_wndLayoutBar, m_bLayoutBar, TRUE);
    ShowControlBar(&m_wndViewBar, m_bViewBar, TRUE);
    // The standard bar, status bar, palette and layer bar have no saved state and come back shown
    // even if they were hidden before.
    ShowControlBar(&m_MixedBar, TRUE, TRUE);
    if (m_wndLayerBar.GetSafeHwnd() != nullptr) ShowControlBar(&m_wndLayerBar, TRUE, TRUE);
  }
}

void CMainFrame::ExitFullScreen() {
  if (m_bFullScreen) ToggleFullScreen();
}

LRESULT CMainFrame::OnSetDrawTool(WPARAM wParam, LPARAM) {
  CDraftonView* view = EditingView();
  if (view == nullptr) return 0;
  if (CViewWnd* canvas = view->CurrentCanvas()) {
    // wParam is the tool's number and reaches the current canvas alone; the focus then goes to the
    // view, so that key presses arrive there.
    canvas->SetDrawTool(static_cast<int>(wParam));
    view->SetFocus();
  }
  return 0;
}

LRESULT CMainFrame::OnSetDrawToolAll(WPARAM wParam, LPARAM) {
  CDraftonView* view = EditingView();
  if (view == nullptr) return 0;
  for (int i = 0; i < view->CanvasCount(); ++i) {
    if (CViewWnd* canvas = view->GetCanvas(i)) {
      canvas->SetDrawTool(static_cast<int>(wParam));
      view->SetFocus();
    }
  }
  return 0;
}

LRESULT CMainFrame::OnLocateView(WPARAM, LPARAM) {
  EditingView();
  return 0;
}

LRESULT CMainFrame::OnWorkLayerChanged(WPARAM, LPARAM lParam) {
  // lParam carries the layer's address, so the layer has to be alive when the message is handled;
  // zero leaves the name shown.
  if (lParam != 0) m_wndStatusBar.SetPaneText(8, reinterpret_cast<CVGLayer*>(lParam)->GetLayerName());
  return 0;
}

LRESULT CMainFrame::OnLayerStyleChanged(WPARAM, LPARAM) {
  if (m_pCurCanvas == nullptr) return 0;
  // The layer table may have renamed or hidden layers: the tree is filled afresh.
  if (m_wndLayerBar.GetSafeHwnd() != nullptr) m_wndLayerBar.AttachView(m_pCurCanvas);
  m_pCurCanvas->RedrawAll();
  return 0;
}

void CMainFrame::OnLayoutToolbar() {
  m_bLayoutBar = !m_bLayoutBar;
  ShowControlBar(&m_wndLayoutBar, m_bLayoutBar, TRUE);
}

void CMainFrame::OnViewToolbar() {
  m_bViewBar = !m_bViewBar;
  ShowControlBar(&m_wndViewBar, m_bViewBar, TRUE);
}

void CMainFrame::OnUpdateLayoutToolbar(CCmdUI* pCmdUI) {
  // Read from the window itself, since a bar can also be closed by its own button or hidden by
  // ToggleFullScreen. OnLayoutToolbar flips this flag: a closed bar gives FALSE here, and the next
  // command shows it.
  m_bLayoutBar = (m_wndLayoutBar.GetStyle() & WS_VISIBLE) != 0;
  pCmdUI->SetCheck(m_bLayoutBar ? 1 : 0);
}

void CMainFrame::OnUpdateViewToolbar(CCmdUI* pCmdUI) {
  // Taken from the window for the same reason as the layout bar's flag, here for the flip in
  // OnViewToolbar.
  m_bViewBar = (m_wndViewBar.GetStyle() & WS_VISIBLE) != 0;
  pCmdUI->SetCheck(m_bViewBar ? 1 : 0);
}
