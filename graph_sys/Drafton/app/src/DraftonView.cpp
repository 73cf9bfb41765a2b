// The editing view: display windows of the project, their canvases and display documents.
#include "Drafton/DraftonView.h"

#include <memory>

#include "Drafton/DraftonApp.h"
#include "Drafton/DraftonDoc.h"
#include "Drafton/DisplayWindowRect.h"
#include "Drafton/EditorDefaults.h"
#include "Drafton/MainFrm.h"
#include "Drafton/MergeDisplay.h"
#include "Drafton/PrintLayout.h"
#include "Drafton/props/PropertyView.h"
#include "Drafton/NamedViews.h"
#include "Drafton/ProjectGraph.h"
#include "Drafton/Replace.h"
#include "Drafton/ViewWnd.h"
#include "Drafton/WindowManageDlg.h"
#include "Drafton/WndPropertyDlg.h"
#include "afxcdlg.h"
#include "compat/frame/print_info.h"
#include "app_ids.h"
#include "compat/gbk.h"
#include "graph/Global.h"

// Hosts the project's display windows as child canvases on a scrollable grey surface the size of
// the screen, and turns menu commands into work on them. The document's project object holds
// canvases, displays and records; this view creates, places and removes them through it. A new
// window's display is loaded at the index the next canvas will take, then its canvas is made and
// its record added, and each failure on the way undoes the earlier steps. The view is also the
// canvas host: canvases report edits, pointer position and zoom to it, and it passes them to the
// document or the main frame.
IMPLEMENT_DYNCREATE(CDraftonView, CScrollView)

BEGIN_MESSAGE_MAP(CDraftonView, CScrollView)
ON_WM_ERASEBKGND()
ON_WM_SIZE()
ON_WM_VSCROLL()
ON_WM_HSCROLL()
ON_COMMAND(IDM_ADD_FILES, OnAddFilesCmd)
ON_UPDATE_COMMAND_UI(IDM_ADD_FILES, OnUpdateAddFiles)
ON_COMMAND(IDM_SAVE_FILE, OnSaveFileCmd)
ON_UPDATE_COMMAND_UI(IDM_SAVE_FILE, OnUpdateSaveFile)
ON_COMMAND(IDM_SAVE_FILE_TB, OnSaveFileCmd)
ON_UPDATE_COMMAND_UI(IDM_SAVE_FILE_TB, OnUpdateSaveFile)
ON_UPDATE_COMMAND_UI(IDM_SAVE_PROJECT_TB, OnUpdateAddFiles)
ON_COMMAND(IDM_GRID, OnGrid)
ON_UPDATE_COMMAND_UI(IDM_GRID, OnUpdateGrid)
ON_COMMAND(IDM_GRID_SNAP, OnGridSnap)
ON_UPDATE_COMMAND_UI(IDM_GRID_SNAP, OnUpdateGridSnap)
ON_UPDATE_COMMAND_UI(IDM_TOGGLE_RULERS, OnUpdateRulers)
ON_COMMAND(IDM_FULL_SCREEN, OnFullScreen)
ON_COMMAND(ID_FILE_NEW, OnCtrlN)
ON_UPDATE_COMMAND_UI(ID_FILE_NEW, OnUpdateAddFiles)
ON_COMMAND(ID_FILE_PRINT, CView::OnFilePrint)
ON_COMMAND(IDM_PRINT_LAYOUT, OnPrintLayout)
ON_COMMAND(IDM_MERGE_DISPLAY, OnMergeDisplay)
ON_UPDATE_COMMAND_UI(IDM_MERGE_DISPLAY, OnUpdateHasCanvas)
// Batch replace.
ON_COMMAND(IDM_FIND_REPLACE, OnFindReplace)
// Named views.
ON_COMMAND(IDM_VIEW_MANAGER, OnViewManager)
END_MESSAGE_MAP()

namespace {

// Null when there is no main window or it is of another class. Callers test for this, so the view
// also works while the frame is missing.
CMainFrame* MainFrame() {
  CWnd* main = AfxGetMainWnd();
  return main != nullptr && main->IsKindOf(RUNTIME_CLASS(CMainFrame)) ? static_cast<CMainFrame*>(main) : nullptr;
}

CDraftonApp* App() { return static_cast<CDraftonApp*>(AfxGetApp()); }

}  // namespace

// Resets editor settings shared by the whole program and installs this view as canvas host,
// remembering the previous host for the destructor.
CDraftonView::CDraftonView() {
  CGlobal::scaleStep = 1.25;
  g_EditorDefaults.m_nNudgeStep = 1;
  g_EditorDefaults.m_bLinkDataDirect = 0;
  g_EditorDefaults.m_bContinuousCreate = 0;
  m_pOldHost = GetCanvasHost();
  SetCanvasHost(this);
}

CDraftonView::~CDraftonView() {
  // The windows go first, while this view is still the canvas host.
  RemoveAllWindows();
  // The earlier host is restored only if this view is still the current one; otherwise a host
  // installed later would be overwritten.
  if (GetCanvasHost() == this) SetCanvasHost(m_pOldHost);
}

CDraftonDoc* CDraftonView::GetDocument() { return static_cast<CDraftonDoc*>(m_pDocument); }

// A client DC reports the resolution of the whole screen here, not the size of the window.
void CDraftonView::MeasureScreen() {
  CClientDC dc(this);
  m_sizeScreen = CSize(dc.GetDeviceCaps(HORZRES), dc.GetDeviceCaps(VERTRES));
}

void CDraftonView::OnInitialUpdate() {
  CScrollView::OnInitialUpdate();
  // The scroll range is the screen size, so it must be measured before SetScrollSizes.
  MeasureScreen();
  SetScrollSizes(MM_TEXT, m_sizeScreen);
  CMainFrame* frame = MainFrame();
  if (frame == nullptr) return;
  frame->ShowRulers(1);
  // Sends the rulers their first values, including the screen size just measured.
  OnUpdate(nullptr, 0, nullptr);
}

void CDraftonView::OnDraw(CDC* pDC) {
  CBrush grey(RGB(128, 128, 128));
  // Covers the whole scroll range, since the scroll size is the same screen size; the canvases are
  // child windows and paint themselves.
  pDC->FillRect(CRect(0, 0, pDC->GetDeviceCaps(HORZRES), pDC->GetDeviceCaps(VERTRES)), &grey);
}

// TRUE tells Windows the background is done. OnDraw paints all of it, and erasing it before that
// would only flicker.
BOOL CDraftonView::OnEraseBkgnd(CDC*) { return TRUE; }

void CDraftonView::OnSize(UINT nType, int cx, int cy) {
  // Measured again at every resize, so that the limit below follows a change of screen resolution.
  MeasureScreen();
  // Sizes beyond the screen are ignored: the renderer and the bars keep their size.
  if (cx > m_sizeScreen.cx || cy > m_sizeScreen.cy) return;
  CScrollView::OnSize(nType, cx, cy);
  m_sizeAccepted = CSize(cx, cy);
  m_GraphGUI.ReSize(cx, cy);
  NotifyOverview();
}

// Refuses the job before it starts when the margins leave no printable area. Without a display
// there is nothing to measure, and printing goes on to OnPrint.
BOOL CDraftonView::OnPreparePrinting(CPrintInfo* pInfo) {
  if (!DoPreparePrinting(pInfo)) return FALSE;
  CViewWnd* canvas = CurrentCanvas();
  if (canvas == nullptr || canvas->GetWndMap() == nullptr) return TRUE;
  CDC printer;
  printer.Attach(pInfo->m_pPD->m_pd.hDC);
  const bool room = !drafton::PrintableArea(&printer, m_PrintLayout).IsRectEmpty();
  // The DC belongs to the print dialog's data and was only borrowed. Without Detach, the
  // destructor of the local CDC would delete it before printing begins.
  printer.Detach();
  if (!room) AfxMessageBox("页边距超出纸张,无法打印!", MB_ICONEXCLAMATION);
  return room ? TRUE : FALSE;
}

// A display prints on a single page, so the framework asks for page 1 only.
void CDraftonView::OnBeginPrinting(CDC*, CPrintInfo* pInfo) { pInfo->SetMaxPage(1); }

void CDraftonView::OnPrint(CDC* pDC, CPrintInfo* pInfo) {
  // PrintDisplay answers false when it has not printed, and the page then falls back to the view's
  // ordinary drawing.
  if (!drafton::PrintDisplay(pDC, CurrentCanvas(), m_PrintLayout)) CScrollView::OnPrint(pDC, pInfo);
}

// The dialog works on copies, so Cancel leaves the layout untouched. A new layout field must be
// copied both before and after DoModal. The layout is held by the view and read again by
// OnPreparePrinting and OnPrint.
void CDraftonView::OnPrintLayout() {
  CPrintLayoutDlg dialog(AfxGetMainWnd());
  dialog.m_dScale = m_PrintLayout.scale;
  dialog.m_dX = m_PrintLayout.x;
  dialog.m_dY = m_PrintLayout.y;
  dialog.m_bCentre = m_PrintLayout.centre;
  dialog.m_dLeft = m_PrintLayout.left;
  dialog.m_dRight = m_PrintLayout.right;
  dialog.m_dTop = m_PrintLayout.top;
  dialog.m_dBottom = m_PrintLayout.bottom;
  if (dialog.DoModal() != IDOK) return;
  m_PrintLayout.scale = dialog.m_dScale;
  m_PrintLayout.x = dialog.m_dX;
  m_PrintLayout.y = dialog.m_dY;
  m_PrintLayout.centre = dialog.m_bCentre;
  m_PrintLayout.left = dialog.m_dLeft;
  m_PrintLayout.right = dialog.m_dRight;
  m_PrintLayout.top = dialog.m_dTop;
  m_PrintLayout.bottom = dialog.m_dBottom;
}

void CDraftonView::OnMergeDisplay() { drafton::RunMergeCommand(CurrentCanvas()); }

void CDraftonView::OnUpdateHasCanvas(CCmdUI* pCmdUI) {
  CViewWnd* canvas = CurrentCanvas();
  pCmdUI->Enable(canvas != nullptr && canvas->GetWndMap() != nullptr);
}

void CDraftonView::OnUpdate(CView*, LPARAM, CObject*) {
  // A general refresh: kind 3 would mark a mouse at the rulers' corner.
  UpdateRulers(0, GetScrollPosition(), CPoint(0, 0));
  // An update may arrive while the view has no window, and there is then nothing to redraw.
  if (GetSafeHwnd() != nullptr) Invalidate(TRUE);
}

void CDraftonView::NotifyOverview() {
  if (CMainFrame* frame = MainFrame()) frame->UpdateOverview(-1);
}

// The kinds sent from here are 0 for a general refresh, 1 after a vertical scroll, 2 after a
// horizontal one and 3 for a pointer move. Only kind 3 carries a meaningful position; the others
// pass (0, 0).
void CDraftonView::UpdateRulers(int kind, CPoint scroll, CPoint pos) {
  CMainFrame* frame = MainFrame();
  if (frame == nullptr) return;
  STRUCT_RULERINFO info;
  info.nKind = kind;
  info.ptScroll = scroll;
  info.ptPos = pos;
  info.sizeScroll = m_sizeScreen;
  info.fScale = m_fRulerScale;
  frame->UpdateRulersInfo(info);
}

void CDraftonView::ToggleRulers() {
  m_bShowRuler = !m_bShowRuler;
  if (CMainFrame* frame = MainFrame()) frame->ShowRulers(m_bShowRuler);
}

// Windows ----------------------------------------------------------------------------------------

CProjectWindows& CDraftonView::Project() { return GetDocument()->Project(); }

CVGGraph* CDraftonView::GetGraph(int n) { return Project().Display(n); }

CViewWnd* CDraftonView::GetCanvas(int n) { return Project().Canvas(n); }

int CDraftonView::CanvasCount() { return Project().CanvasCount(); }

CViewWnd* CDraftonView::CurrentCanvas() { return Project().CurrentCanvas(); }

void CDraftonView::CanvasFocused(CViewWnd* canvas) { Project().CanvasFocused(canvas); }

// Also used to undo a failed open, when index n has a display but no canvas yet. The frame steps
// are then skipped, while CloseWindow still runs.
void CDraftonView::RemoveWindow(int n) {
  CViewWnd* canvas = GetCanvas(n);
  if (canvas != nullptr) {
    // The frame must let go of the canvas before CloseWindow, or it would be left with a pointer
    // to a closed window.
    if (CMainFrame* frame = MainFrame()) frame->ForgetCanvas(canvas);
  }
  Project().CloseWindow(n);
  // The main frame's current canvas follows the current window (window management).
  if (canvas != nullptr) drafton::KeepCurrentCanvasValid(this);
  // A display closed unsaved (the engineer said No) takes its edits with it.
  GetDocument()->ShowModifiedState();
}

void CDraftonView::RemoveAllWindows() {
  if (CMainFrame* frame = MainFrame()) {
    // All canvases are forgotten before any is closed, as the indices and pointers used here hold
    // only until CloseAll.
    for (int i = 0; i < CanvasCount(); ++i) frame->ForgetCanvas(GetCanvas(i));
  }
  Project().CloseAll();
}

// Creates the canvas for display n, which must already be loaded, and returns 1 on success. The
// record stays the caller's: this method fills in an empty rectangle but never stores or frees the
// record. The unnamed parameter is ignored.
int CDraftonView::CreateViewWnd(int n, CRect rect, STRUCT_WNDINFO* record, int, int zoom, short panOnly, short style) {
  auto* graph = static_cast<CProjectGraph*>(GetDocument()->GetGraph(n));
  if (graph == nullptr || record == nullptr) return 0;
  CDraftonDoc::EnableGroupLayers(graph->GetAllLayers());
  if (rect.IsRectEmpty()) {
    // A window without width or height would show nothing: it opens at its drawing's size, and the
    // record keeps that rectangle so scrolling places the canvas by it.
    rect = drafton::OpeningWindowRect(rect, graph);
    record->rect = rect;
    TRACE("display window %s has no window rectangle: opened at %d x %d\n", record->szName, rect.Width(),
          rect.Height());
  }
  auto canvas = std::make_unique<CViewWnd>();
  CRect shown = rect;
  // Records hold positions on the unscrolled surface. With a left edge of 300 and a horizontal
  // scroll of 100, the child window is created at 200. The display itself gets the unscrolled
  // rectangle further down.
  shown.OffsetRect(-m_nHScrollPos, -m_nVScrollPos);
  // On failure the unique_ptr destroys the canvas, and neither the display's settings nor the
  // project's canvas list have been touched.
  if (!canvas->Create(record->szName, shown, this, n)) return 0;
  graph->SetZoomFlag(zoom);
  graph->SetDisplayStyle(style);
  graph->SetPanOnly(panOnly);
  graph->SetClientRect(rect);
  canvas->Init(graph);
  canvas->SetWndName(record->szName);
  canvas->AttachWndMap(n);
  canvas->ShowWnd(1);
  // From here the project owns the canvas. This comes last, so that only a fully set up canvas
  // enters the list.
  Project().AddCanvas(canvas.release());
  return 1;
}

// Asks for the window's settings, loads or creates its display, opens the canvas and then adds the
// record. Until the record is added, a failure removes window n again and the project is not
// marked as changed.
void CDraftonView::NewWndFile() {
  if (!g_EditorDefaults.CheckEditRight(0)) {
    MessageBox("您无权限编辑过图形画面!", "提示", MB_ICONEXCLAMATION);
    return;
  }
  CDraftonApp* app = App();
  if (!app->m_bProjectOpen) return;
  CMultiWndProDlg dialog(this);
  if (dialog.DoModal() != IDOK) return;
  const std::string path = dialog.m_strPath.operator LPCTSTR();
  const std::string name = drafton::FileTitleOf(path, 0);
  // A length equal to the field size is refused too, because the closing zero needs one byte: a
  // field of 40 bytes would hold a name of at most 39.
  if (path.size() >= drafton::kWndPathField || name.size() >= drafton::kWndNameField) {
    AfxMessageBox((CString("名称或路径过长,无法使用:") + path.c_str()).operator LPCTSTR(), MB_ICONEXCLAMATION);
    return;
  }
  // The name is checked before anything is prepared, so a refusal leaves nothing behind.
  if (Project().FindRecord(name.c_str(), 0) >= 0) {
    AfxMessageBox("新窗口文件名重复,请重新设置!", MB_ICONEXCLAMATION);
    return;
  }
  // The count of canvases is the index the new canvas will get, so the display has to be loaded at
  // the same index.
  const int n = CanvasCount();
  // A display left beyond the canvases (a window without a canvas) never carries into this one.
  Project().DropDisplaysFrom(n);
  // For a new drawing the empty path makes the document build a blank display; the typed path is
  // still kept in the record for the first save.
  if (!GetDocument()->OpenWndGraph(dialog.m_nNewFile ? "" : path.c_str(), n)) {
    RemoveWindow(n);
    return;
  }
  auto record = std::make_unique<STRUCT_WNDINFO>();
  gbk::CopyToField(record->szName, sizeof record->szName, name);
  record->nInitShow = dialog.m_nInitShow;
  record->nZoom = dialog.m_nZoom;
  record->nPanOnly = static_cast<int16_t>(dialog.m_nPanOnly);
  record->nStyle = static_cast<int16_t>(dialog.m_nStyle);
  record->rect = dialog.TypedRect();
  gbk::CopyToField(record->szPath, sizeof record->szPath, path);
  if (!CreateViewWnd(n, CRect(record->rect), record.get(), record->nInitShow, record->nZoom, record->nPanOnly,
                     record->nStyle)) {
    AfxMessageBox("创建新窗口失败", MB_ICONEXCLAMATION);
    RemoveWindow(n);
    return;
  }
  // The project owns the record after this, and the plain pointer is kept only for the check
  // below.
  STRUCT_WNDINFO* kept = record.release();
  Project().AddRecord(kept);
  GetDocument()->SetModifiedFlag(TRUE);
  // A window the runtime does not show at first is written at once, as the project opens no canvas
  // for it; its canvas stays open all the same: the engineer made the display to draw it.
  if (kept->nInitShow == 0 && GetCanvas(n) != nullptr) {
    // The record was just appended, so it is the last one: with five records its index is 4. The
    // canvas index n may differ from it.
    GetDocument()->SaveWndGraph(kept->szPath, n, Project().RecordCount() - 1);
  }
}

// Each chosen file is handled on its own. One outside the root is reported and skipped, and the
// loop goes on with the rest of the selection.
void CDraftonView::OnAddFiles() {
  CDraftonApp* app = App();
  if (!app->m_bProjectOpen) return;
  const std::string root = drafton::RootWithoutSeparators(std::getenv("KVROOT"));
  const std::string start = root + "\\graph\\*.SVM";
  CFileDialog dialog(TRUE, nullptr, start.c_str(), OFN_HIDEREADONLY | OFN_ALLOWMULTISELECT | OFN_OVERWRITEPROMPT,
                     "图形文件 (*.Svm)|*.Svm||");
  if (dialog.DoModal() != IDOK) return;
  POSITION pos = dialog.GetStartPosition();
  while (pos != nullptr) {
    std::string chosen = dialog.GetNextPathName(pos).operator LPCTSTR();
    // The record must hold a path relative to the root, as the document puts the root in front
    // again when it opens or saves the display. An empty result means the file has no such path.
    std::string relative = drafton::RelativeToRoot(chosen, root, false);
    if (relative.empty() || !drafton::IsSafeRelativePath(relative)) {
      AfxMessageBox((CString(chosen.c_str()) + "文件不在指定目录下，请重新选择!").operator LPCTSTR(), MB_ICONEXCLAMATION);
      continue;
    }
    AddWndFile(relative.c_str());
  }
}

// Adds a record for an existing drawing without opening a window. The display is loaded for a
// moment at the first index beyond the canvases, its zoom, pan, style and rectangle are copied
// into the record, and it is dropped again. Returns 1 when the record was added.
int CDraftonView::AddWndFile(const char* relativePath) {
  const std::string path = relativePath != nullptr ? relativePath : "";
  const std::string name = drafton::FileTitleOf(path, 0);
  if (path.size() >= drafton::kWndPathField || name.size() >= drafton::kWndNameField) {
    AfxMessageBox((CString("名称或路径过长,无法使用:") + path.c_str()).operator LPCTSTR(), MB_ICONEXCLAMATION);
    return 0;
  }
  const int n = CanvasCount();
  if (!GetDocument()->OpenWndGraph(path.c_str(), n)) {
    RemoveWindow(n);
    return 0;
  }
  CProjectGraph* graph = Project().DisplayAt(n);
  if (graph == nullptr) return 0;
  auto record = std::make_unique<STRUCT_WNDINFO>();
  // Windows added this way start as not shown at first.
  record->nInitShow = 0;
  record->nZoom = graph->GetZoomFlag();
  record->nPanOnly = static_cast<int16_t>(graph->GetPanOnly());
  record->nStyle = static_cast<int16_t>(graph->GetDisplayStyle());
  record->rect = graph->GetClientRect();
  gbk::CopyToField(record->szPath, sizeof record->szPath, path);
  gbk::CopyToField(record->szName, sizeof record->szName, name);
  // The added window is not opened: its display goes again.
  Project().DropDisplaysFrom(n);
  // Checked after the temporary display is gone, so a duplicate name can return at once with
  // nothing to undo; the unique_ptr frees the record.
  if (Project().FindRecord(name.c_str(), 0) >= 0) {
    AfxMessageBox((CString(name.c_str()) + "文件名重复,不能加入!").operator LPCTSTR(), MB_ICONEXCLAMATION);
    return 0;
  }
  Project().AddRecord(record.release());
  GetDocument()->SetModifiedFlag(TRUE);
  return 1;
}

// Saves the current window's display to the path in its record. A canvas without a record has no
// path to save to, so it is reported and nothing is written.
void CDraftonView::SaveCurWnd() {
  if (!g_EditorDefaults.CheckEditRight(0)) {
    AfxMessageBox("您无权限保存编辑过的图形画面!", MB_ICONEXCLAMATION);
    return;
  }
  CViewWnd* canvas = CurrentCanvas();
  if (canvas == nullptr) return;
  CDraftonApp* app = App();
  const int k = Project().RecordOfCanvas(canvas);
  if (k < 0) {
    AfxMessageBox((CString("窗口没有对应的工程记录,未保存:") + canvas->GetWndName()).operator LPCTSTR(), MB_ICONEXCLAMATION);
    return;
  }
  // The display is found by canvas index and the settings by record index. If the first of three
  // records has no open window, canvas 0 may belong to record 1.
  if (GetDocument()->SaveWndGraph(Project().Record(k)->szPath, Project().CurrentIndex(), k)) {
    // Only a successful save renews the title: the single file's name if one is set, otherwise the
    // project path.
    app->SetMainTitle(app->m_szSingleFile[0] != '\0' ? app->m_szSingleFile : app->m_szProjectPath);
  }
}

// Returns 1 when the project was closed and 0 when it stays open, so a caller must stop on 0.
// Answering No discards the edits together with the windows.
int CDraftonView::CloseProject() {
  CDraftonApp* app = App();
  if (GetDocument()->IsModified()) {
    // Cancel is the way back: the project stays open with its edits.
    const int answer = AfxMessageBox("图形已修改，是否保存?", MB_YESNOCANCEL);
    if (answer == IDCANCEL) return 0;
    if (answer == IDYES && !app->DoSaveProject()) {
      // The save said why it did not happen; the project stays open with its edits.
      return 0;
    }
  }
  RemoveAllWindows();
  Project().FreeRecords();
  app->ClearSingleFile();
  app->m_bProjectOpen = 0;
  // Comes after the windows are removed: a display with unsaved edits would otherwise keep the
  // document modified in spite of FALSE.
  GetDocument()->SetModifiedFlag(FALSE);
  app->SetMainTitle("图形编辑工具");
  m_bTemplateMode = 0;
  return 1;
}

// Scrolling ----------------------------------------------------------------------------------------

void CDraftonView::MoveCanvases() {
  // Each position is worked out from the record and not from the canvas's present place, so
  // repeated scrolling adds up no error. A top edge of 200 with a vertical scroll of 50 always
  // gives 150. A canvas without a record stays where it is.
  for (int i = 0; i < CanvasCount(); ++i) {
    CViewWnd* canvas = GetCanvas(i);
    const int k = Project().RecordOfCanvas(canvas);
    if (k < 0) continue;
    CRect rect(Project().Record(k)->rect);
    rect.OffsetRect(-m_nHScrollPos, -m_nVScrollPos);
    canvas->MoveWindow(rect, TRUE);
  }
}

// The canvases are placed from the position after the scroll, in both directions, so that each
// stays at its record's rectangle however the scrolls follow one another.
void CDraftonView::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
  // The base class does the scrolling, so the position can be read only after this call.
  CScrollView::OnVScroll(nSBCode, nPos, pScrollBar);
  m_nHScrollPos = GetScrollPosition().x;
  m_nVScrollPos = GetScrollPosition().y;
  MoveCanvases();
  UpdateRulers(1, GetScrollPosition(), CPoint(0, 0));
}

void CDraftonView::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
  CScrollView::OnHScroll(nSBCode, nPos, pScrollBar);
  m_nHScrollPos = GetScrollPosition().x;
  m_nVScrollPos = GetScrollPosition().y;
  MoveCanvases();
  UpdateRulers(2, GetScrollPosition(), CPoint(0, 0));
}

// Commands of the view ---------------------------------------------------------------------------------

void CDraftonView::OnGrid() {
  if (CViewWnd* canvas = CurrentCanvas()) {
    // The grid is switched for the current canvas alone, while grid snap below is one setting
    // shared by the whole editor.
    canvas->ShowGrid(!canvas->IsGridShown());
    canvas->Invalidate(TRUE);
  }
}

void CDraftonView::OnGridSnap() { g_EditorDefaults.m_bGridSnap = !g_EditorDefaults.m_bGridSnap; }

void CDraftonView::OnFullScreen() {
  if (CMainFrame* frame = MainFrame()) frame->ToggleFullScreen();
}

// Also serves the New command and the toolbar's project save, which likewise need an open project.
void CDraftonView::OnUpdateAddFiles(CCmdUI* pCmdUI) { pCmdUI->Enable(App()->m_bProjectOpen != 0); }

void CDraftonView::OnUpdateSaveFile(CCmdUI* pCmdUI) {
  // The document's state covers the project and all displays, so Save can be enabled although the
  // current display itself has no edits.
  pCmdUI->Enable(CurrentCanvas() != nullptr && GetDocument()->IsModified());
}

void CDraftonView::OnUpdateGrid(CCmdUI* pCmdUI) {
  CViewWnd* canvas = CurrentCanvas();
  pCmdUI->SetCheck(canvas != nullptr && canvas->IsGridShown() ? 1 : 0);
}

void CDraftonView::OnUpdateGridSnap(CCmdUI* pCmdUI) { pCmdUI->SetCheck(g_EditorDefaults.m_bGridSnap ? 1 : 0); }

void CDraftonView::OnUpdateRulers(CCmdUI* pCmdUI) { pCmdUI->SetCheck(m_bShowRuler ? 1 : 0); }

// What the canvases ask ----------------------------------------------------------------------------------

// A canvas edits the display of the current window (the canvas that took the click or key).
void CDraftonView::SetModifiedFlag() {
  GetDocument()->MarkDisplayModified(Project().DisplayAt(Project().CurrentIndex()));
}

// A recorded step marks the display of the canvas that recorded it.
void CDraftonView::MarkDisplayModified(CViewWnd* canvas) {
  GetDocument()->MarkDisplayModified(canvas != nullptr ? canvas->GetWndMap() : nullptr);
}

void CDraftonView::AttachGraph(CViewWnd* canvas) {
  if (CMainFrame* frame = MainFrame()) frame->AttachGraph(canvas);
}

void CDraftonView::SetCoordText(const CFPoint& p) {
  if (CMainFrame* frame = MainFrame()) frame->SetCoordText(p.x, p.y);
  // The rulers mark the pointer where it is over this view (their panes line up with it).
  if (GetSafeHwnd() == nullptr) return;
  CPoint pointer;
  ::GetCursorPos(&pointer);
  ScreenToClient(&pointer);
  UpdateRulers(3, GetScrollPosition(), pointer);
}

void CDraftonView::SetZoomText(double scale) {
  if (CMainFrame* frame = MainFrame()) frame->SetZoomText(scale);
}

void CDraftonView::SetSelCountText(int count) {
  if (CMainFrame* frame = MainFrame()) frame->SetSelCountText(count);
}

void CDraftonView::UpdateOverview(COLORREF colour) {
  // Going through int keeps the sign: a colour value of 0xFFFFFFFF arrives as -1, the value
  // NotifyOverview sends, and not as 4294967295 where LPARAM has 64 bits.
  if (CMainFrame* frame = MainFrame()) frame->UpdateOverview(static_cast<LPARAM>(static_cast<int>(colour)));
}

void CDraftonView::RefreshPropertyView() {
  CMainFrame* frame = MainFrame();
  // Does nothing if the frame is missing or its property pane is of another class; the cast gives
  // null for both a null and a foreign pane.
  if (auto* grid = frame ? dynamic_cast<CPropertyView*>(frame->GetPropertyView()) : nullptr) grid->RefreshSelection();
}

BOOL CDraftonView::IsFullScreen() {
  CMainFrame* frame = MainFrame();
  return frame && frame->IsFullScreen();
}

void CDraftonView::ToggleFullScreen() {
  if (CMainFrame* frame = MainFrame()) frame->ToggleFullScreen();
}

void CDraftonView::ExitFullScreen() {
  CMainFrame* frame = MainFrame();
  // Asks for the state first, so the call has no effect when the frame is not in full screen.
  if (frame && frame->IsFullScreen()) frame->ExitFullScreen();
}

BOOL CDraftonView::IsPropertyBarVisible() {
  // The canvases' property bar is the frame's layer bar; the toggle below acts on the same bar, so
  // the answer and the switch agree.
  CMainFrame* frame = MainFrame();
  return frame && frame->IsLayerBarVisible();
}

// Layer bar.
void CDraftonView::TogglePropertyBar() {
  if (CMainFrame* frame = MainFrame()) frame->ToggleLayerBar();
}

void CDraftonView::UpdateGraphBars(int mode) {
  if (CMainFrame* frame = MainFrame()) frame->UpdateGraphBars(mode);
}

void CDraftonView::RedrawAllCanvases() {
  for (int i = 0; i < CanvasCount(); ++i) GetCanvas(i)->RedrawAll();
}

// Batch replace -----------------------------------------------------------------------------------
void CDraftonView::OnFindReplace() {
  // Without a canvas the dialog still opens and answers its replace with a failure.
  CChangeDialog dialog;
  if (CViewWnd* canvas = CurrentCanvas()) {
    dialog.m_pViewWnd = canvas;
    dialog.m_pGraph = canvas->GetWndMap();
  }
  dialog.DoModal();
}

// Named views --------------------------------------------------------------------------------------
void CDraftonView::OnViewManager() { RunNamedViewManager(CurrentCanvas()); }
