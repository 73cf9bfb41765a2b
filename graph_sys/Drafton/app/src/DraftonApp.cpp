// Start-up, shut-down and the project commands of the editor.
#include "Drafton/DraftonApp.h"

#include <chrono>
#include <memory>

#include "Brumid/Brumid.h"
#include "Drafton/DraftonDoc.h"
#include "Drafton/DraftonView.h"
#include "Drafton/EditorDefaults.h"
#include "Drafton/EditorParts.h"
#include "Drafton/MainFrm.h"
#include "Drafton/ProjectFile.h"
#include "Drafton/ProjectGraph.h"
#include "Drafton/ViewWnd.h"
#include "Drafton/WindowManageDlg.h"
#include "Drafton/WndPropertyDlg.h"
#include "Havrel/Select.h"
#include "Jonquel/Rbac.h"
#include "Sorbin/DBOption.h"
#include "afxcdlg.h"
#include "app_ids.h"
#include "compat/gbk.h"
#include "compat/paths.h"
#include "compat/timeutil.h"
#include "compat/wnd/message_api.h"
#include "graph/DraftonLib.h"
#include "graph/Global.h"
#include "graph/RunPath.h"

// InitInstance sets both pointers only after the shell command has made the document and the
// frame, so code that runs during start-up must expect null.
CDraftonApp* g_pApp = nullptr;
CDraftonDoc* g_pDoc = nullptr;
CSelect g_Select;

namespace {

constexpr char kFrameTitle[] = "图形编辑工具";
// File types of the open and save dialogs. Each description is followed by its pattern: a type
// without one ends the list there, and the dialog's 文件类型 list would stay empty.
constexpr char kProjectFilter[] = "工程文件 (*.Prj)|*.Prj||";
constexpr char kDisplayFilter[] = "图形文件 (*.SVM)|*.SVM||";
constexpr char kOpenAnyFilter[] = "图形文件 (*.SVM)|*.SVM|工程文件 (*.Prj)|*.Prj||";

// An absolute path on this system begins with '/', which the standard parsing takes for a
// switch: a switch that names an existing file is the file.
class CProjectCommandLine : public CCommandLineInfo {
 public:
  // The framework strips the leading switch character and sets bFlag, so /home/a.Prj arrives as
  // home/a.Prj. The slash is put back for the test, and an existing file goes on as an ordinary
  // argument.
  void ParseParam(LPCSTR pszParam, BOOL bFlag, BOOL bLast) override {
    const std::string asPath = std::string("/") + (pszParam != nullptr ? pszParam : "");
    if (bFlag && compat::FileExists(asPath)) {
      CCommandLineInfo::ParseParam(asPath.c_str(), FALSE, bLast);
      return;
    }
    CCommandLineInfo::ParseParam(pszParam, bFlag, bLast);
  }
};

void TooLong(const char* what) {
  AfxMessageBox((CString("名称或路径过长,无法使用:") + what).operator LPCTSTR(), MB_ICONEXCLAMATION);
}

// Copies text into a fixed field only when it fits whole.
bool FitsField(char* field, size_t size, const std::string& text) {
  // The terminator needs a byte too: a field of 64 takes at most 63 bytes, and longer text leaves
  // it unchanged.
  if (text.size() >= size) return false;
  gbk::CopyToField(field, size, text);
  return true;
}

}  // namespace

BEGIN_MESSAGE_MAP(CDraftonApp, CWinApp)
ON_COMMAND(ID_APP_ABOUT, OnAppAbout)
ON_COMMAND(ID_APP_EXIT, OnAppExit)
ON_COMMAND(IDM_LOGIN, OnLogin)
ON_COMMAND(IDM_LOGOUT, OnLogout)
ON_UPDATE_COMMAND_UI(IDM_LOGOUT, OnUpdateLogout)
ON_COMMAND(IDM_LOGIN_TOGGLE, OnLoginToggle)
ON_UPDATE_COMMAND_UI(IDM_LOGIN_TOGGLE, OnUpdateLoginToggle)
ON_COMMAND(ID_FILE_OPEN, OnStandardOpen)
ON_COMMAND(IDM_NEW_PROJECT, OnNewProject)
ON_UPDATE_COMMAND_UI(IDM_NEW_PROJECT, OnUpdateWhenClosed)
ON_COMMAND(IDM_OPEN_PROJECT, OnOpenProject)
ON_UPDATE_COMMAND_UI(IDM_OPEN_PROJECT, OnUpdateWhenClosed)
ON_COMMAND(IDM_OPEN_FILE, OnOpenFile)
ON_UPDATE_COMMAND_UI(IDM_OPEN_FILE, OnUpdateWhenClosed)
ON_COMMAND(IDM_SAVE_PROJECT, OnSaveProject)
ON_UPDATE_COMMAND_UI(IDM_SAVE_PROJECT, OnUpdateWhenOpen)
ON_COMMAND(IDM_SAVE_PROJECT_TB, OnSaveProject)
ON_COMMAND(IDM_SAVE_PROJECT_AS, OnSaveProjectAs)
ON_UPDATE_COMMAND_UI(IDM_SAVE_PROJECT_AS, OnUpdateWhenOpen)
ON_COMMAND(IDM_NEW_FILE, OnNewWndFile)
ON_UPDATE_COMMAND_UI(IDM_NEW_FILE, OnUpdateWhenOpen)
ON_COMMAND(IDM_CLOSE_PROJECT, OnCloseProject)
ON_COMMAND(IDM_TOGGLE_RULERS, OnToggleRulers)
ON_COMMAND(IDM_WINDOW_MANAGE, OnWindowManage)
END_MESSAGE_MAP()

CDraftonApp::CDraftonApp() : CWinApp("Drafton") {}

// A std::thread destroyed while still joinable ends the process, so the progress thread is joined
// first.
CDraftonApp::~CDraftonApp() { EndProgress(); }

// Starts the database, user rights, selector and graph library in that order, then the document
// and frame. Database, selector and library each set a flag once they run; after a FALSE the
// framework calls ExitInstance, which ends just the parts whose flag is set.
BOOL CDraftonApp::InitInstance() {
  CGlobal::m_IsPaintFlag = 1;
  AfxEnableControlContainer();
  if (!AfxOleInit()) {
    AfxMessageBox("OLE 程序初始化失败。请确认 OLE 库程序是正确的版本。", MB_ICONEXCLAMATION);
    return FALSE;
  }
  DWORD started = GetTickCount();
  int db = KVDB_StartDB();
  TRACE("KVDB_START: %d\n", static_cast<int>(GetTickCount() - started));
  if (db != 1) {
    // m_bDbStarted is not set yet, so ExitInstance would skip the database; a positive result
    // other than 1 is therefore ended here.
    if (db > 0) KVDB_EndDB();
    AfxMessageBox("VGDB 初始化失败。", MB_ICONINFORMATION);
    return FALSE;
  }
  m_bDbStarted = true;
  started = GetTickCount();
  RBAC_Initialize();
  TRACE("Init UserInfo: %d\n", static_cast<int>(GetTickCount() - started));
  // A user without the operator right has to log in, and a log-in that returns 0 ends the start.
  if (!jonquel::HoldsPrivilege("operator")) {
    if (RBAC_Login("operator", 3, 0, 0, 0) == 0) return FALSE;
  }
  // The log-in commands show the right the user holds from the start, not only after a check.
  g_EditorDefaults.RefreshUserRight();
  started = GetTickCount();
  if (g_Select.Init(1) == 0) {
    AfxMessageBox("对象选择器 初始化失败。", MB_ICONINFORMATION);
    return FALSE;
  }
  m_bSelectReady = true;
  TRACE("Sel Init: %d\n", static_cast<int>(GetTickCount() - started));
  started = GetTickCount();
  InitDraftonLib();
  m_bLibReady = true;
  TRACE("Init Graph Base: %d\n", static_cast<int>(GetTickCount() - started));
  Enable3dControls();
  SetRegistryKey("Local AppWizard-Generated Applications");
  LoadStdProfileSettings(4);
  m_strRoot = drafton::TrimmedRoot(std::getenv("KVROOT"));
  SetRunPath(m_strRoot.c_str());
  drafton::InstallEditorParts();
  // The application owns the template from here on and deletes it.
  AddDocTemplate(new CSingleDocTemplate(IDR_DRAFTONTYPE, RUNTIME_CLASS(CDraftonDoc), RUNTIME_CLASS(CMainFrame),
                                        RUNTIME_CLASS(CDraftonView)));
  CProjectCommandLine cmdInfo;
  ParseCommandLine(cmdInfo);
  // A project named on the command line opens once the empty document, the frame and g_pDoc exist.
  if (cmdInfo.m_nShellCommand == CCommandLineInfo::FileOpen) {
    m_bCommandLineProject = true;
    m_strCommandLineProject = cmdInfo.m_strFileName;
    // Left as FileOpen, the shell command would call OpenDocumentFile, which returns null while
    // g_pDoc is null, and the start would fail.
    cmdInfo.m_nShellCommand = CCommandLineInfo::FileNew;
    cmdInfo.m_strFileName.Empty();
  }
  if (!ProcessShellCommand(cmdInfo)) return FALSE;
  g_pApp = this;
  // The first document of the only template is the one the shell command has just made.
  POSITION pos = GetFirstDocTemplatePosition();
  CDocTemplate* docTemplate = GetNextDocTemplate(pos);
  POSITION docPos = docTemplate != nullptr ? docTemplate->GetFirstDocPosition() : nullptr;
  g_pDoc = docPos != nullptr ? static_cast<CDraftonDoc*>(docTemplate->GetNextDoc(docPos)) : nullptr;
  if (m_pMainWnd == nullptr || g_pDoc == nullptr) return FALSE;
  m_pMainWnd->SetWindowText(kFrameTitle);
  m_pMainWnd->ShowWindow(SW_SHOWMAXIMIZED);
  m_pMainWnd->UpdateWindow();
  // The result is not tested: when the project cannot be opened, the editor stays up without one.
  if (m_bCommandLineProject) OpenDocumentFile(m_strCommandLineProject.operator LPCTSTR());
  // Set last, so that an earlier return makes ExitInstance report 1.
  m_bStarted = true;
  return TRUE;
}

// Undoes InitInstance backwards: progress thread and windows first, then library, selector and
// database. Clearing each flag keeps a part from being ended twice.
int CDraftonApp::ExitInstance() {
  EndProgress();
  // A run ended without closing the frame (a script's quit) still takes its windows down.
  if (m_pMainWnd != nullptr && m_pMainWnd->GetSafeHwnd() != nullptr) m_pMainWnd->DestroyWindow();
  if (m_bLibReady) FreeDraftonLib();
  m_bLibReady = false;
  if (m_bSelectReady) g_Select.UnInit();
  m_bSelectReady = false;
  if (m_bDbStarted) KVDB_EndDB();
  m_bDbStarted = false;
  const int code = CWinApp::ExitInstance();
  // A start that failed ends the program with a failure.
  return m_bStarted ? code : 1;
}

// Loads into the existing document instead of making a new one. Returns null while a project is
// open, before the document exists, or when loading fails.
CDocument* CDraftonApp::OpenDocumentFile(LPCSTR lpszFileName) {
  if (m_bProjectOpen) {
    AfxMessageBox("工程已经打开,请先关闭!", MB_ICONEXCLAMATION);
    return nullptr;
  }
  if (g_pDoc == nullptr || lpszFileName == nullptr) return nullptr;
  return OpenProjectPath(lpszFileName) ? g_pDoc : nullptr;
}

CDraftonView* CDraftonApp::View() { return g_pDoc != nullptr ? g_pDoc->GetDraftonView() : nullptr; }

CProjectWindows& CDraftonApp::Project() {
  // Before the document is made (and after it went) the project has no windows.
  static CProjectWindows none;
  return g_pDoc != nullptr ? g_pDoc->Project() : none;
}

// The progress thread reads the path while the main thread replaces it, so the caller gets a copy
// made under the lock.
std::string CDraftonApp::LoadingPath() {
  std::lock_guard<std::mutex> lock(m_LoadingLock);
  return m_szLoadingPath;
}

void CDraftonApp::SetLoadingPath(const char* path) {
  std::lock_guard<std::mutex> lock(m_LoadingLock);
  gbk::CopyToField(m_szLoadingPath, sizeof m_szLoadingPath, path != nullptr ? path : "");
}

// The title keeps the change mark while anything is unsaved (saving one display leaves the others').
void CDraftonApp::SetMainTitle(const char* title) {
  if (m_pMainWnd == nullptr || m_pMainWnd->GetSafeHwnd() == nullptr) return;
  const bool unsaved = g_pDoc != nullptr && g_pDoc->IsModified();
  m_pMainWnd->SetWindowText(drafton::TitleWithMark(title != nullptr ? title : "", unsaved).c_str());
}

void CDraftonApp::OnAppAbout() {
  CBrumid about;
  about.About(0, nullptr, nullptr, nullptr);
}

void CDraftonApp::OnLogin() { g_EditorDefaults.CheckEditRight(1); }

// The workstation's log-in ends, so the edit right goes with it: the next save asks for a log-in.
void CDraftonApp::OnLogout() {
  RBAC_Logout(0);
  g_EditorDefaults.RefreshUserRight();
}

void CDraftonApp::OnUpdateLogout(CCmdUI* pCmdUI) { pCmdUI->Enable(g_EditorDefaults.m_nEditRight != 0); }

void CDraftonApp::OnLoginToggle() {
  if (g_EditorDefaults.m_nEditRight != 0) {
    OnLogout();
  } else {
    OnLogin();
  }
}

void CDraftonApp::OnUpdateLoginToggle(CCmdUI* pCmdUI) { pCmdUI->SetCheck(g_EditorDefaults.m_nEditRight != 0 ? 1 : 0); }

// Ctrl+O shows the standard open dialog on the graph folder and opens what was chosen: a project
// file as "打开工程" opens it, any other file as a display of its own as "打开文件" does. Both need
// the project closed first, so an open project is said before the dialog, not after a choice.
void CDraftonApp::OnStandardOpen() {
  if (m_bProjectOpen) {
    AfxMessageBox("工程已经打开,请先关闭!", MB_ICONEXCLAMATION);
    return;
  }
  std::string name = drafton::TrimmedRoot(std::getenv("KVROOT")) + "\\Graph\\*.svm";
  CFileDialog dialog(TRUE, nullptr, name.c_str(), OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, kOpenAnyFilter);
  if (dialog.DoModal() != IDOK) return;
  const std::string path = dialog.GetPathName().operator LPCTSTR();
  const std::string upper = gbk::ToUpper(path);
  // The test runs on upper-case text, so the extension counts as a project in any letter case.
  if (upper.size() > 4 && upper.compare(upper.size() - 4, 4, ".PRJ") == 0) {
    OpenDocumentFile(path.c_str());
    return;
  }
  ClearSingleFile();
  OpenChosenDisplay(path, dialog.GetFileName().operator LPCTSTR());
}

// A display opened on its own sets m_bProjectOpen as well, so it too disables the opening commands
// and enables saving.
void CDraftonApp::OnUpdateWhenClosed(CCmdUI* pCmdUI) { pCmdUI->Enable(m_bProjectOpen == 0); }
void CDraftonApp::OnUpdateWhenOpen(CCmdUI* pCmdUI) { pCmdUI->Enable(m_bProjectOpen != 0); }

void CDraftonApp::ResetProjectPaths() {
  m_bProjectOpen = 0;
  m_szProjectPath[0] = '\0';
  m_szProjectName[0] = '\0';
  m_bNewProjectResult = 0;
}

// Asks for a path, checks it, writes an empty project file and makes the folder of the same name
// beside it. On success the path fields name the new file and the project counts as open.
// Cancelling leaves the path fields alone, while the other failures clear them.
int CDraftonApp::RunNewProject() {
  const std::string root = drafton::TrimmedRoot(std::getenv("KVROOT"));
  const std::string graphFolder = root + "\\graph\\";
  CFileDialog dialog(FALSE, "Prj", "*.Prj", OFN_HIDEREADONLY, kProjectFilter);
  dialog.m_ofn.lpstrTitle = "保存为";
  dialog.m_ofn.lpstrInitialDir = graphFolder.c_str();
  if (dialog.DoModal() != IDOK) {
    m_bNewProjectResult = 0;
    return 0;
  }
  const std::string path = dialog.GetPathName().operator LPCTSTR();
  const std::string title = dialog.GetFileTitle().operator LPCTSTR();
  const std::string upper = gbk::ToUpper(path);
  // Inside the graph folder means beginning with it; a project file ends in ".Prj".
  if (upper.compare(0, graphFolder.size(), gbk::ToUpper(graphFolder)) != 0 || upper.size() <= 4 ||
      upper.compare(upper.size() - 4, 4, ".PRJ") != 0 || title.empty() ||
      drafton::RelativeToRoot(path, root, true).empty() ||
      !drafton::IsSafeRelativePath(drafton::RelativeToRoot(path, root, true))) {
    AfxMessageBox("路径设置不对!", MB_ICONEXCLAMATION);
    ResetProjectPaths();
    return 0;
  }
  // Checked before the file is written, since the path must fit its field together with the
  // terminator.
  if (path.size() >= sizeof m_szProjectPath) {
    TooLong(path.c_str());
    ResetProjectPaths();
    return 0;
  }
  if (compat::FileExists(path)) {
    CWnd* active = CWnd::GetActiveWindow();
    ::MessageBox(active != nullptr ? active->GetSafeHwnd() : nullptr, "工程重名请重试!", "警告", MB_OK);
    ResetProjectPaths();
    return 0;
  }
  // A project without windows is the count 0, so that it opens again.
  if (!compat::WriteFileAtomically(path, drafton::EncodeProject({}))) {
    AfxMessageBox((CString("保存失败:") + path.c_str()).operator LPCTSTR(), MB_ICONEXCLAMATION);
    ResetProjectPaths();
    return 0;
  }
  // Dropping the four characters of the extension gives the project's folder: Plant.Prj gets
  // Plant.
  compat::MakeDirectories(path.substr(0, path.size() - 4));
  gbk::CopyToField(m_szProjectPath, sizeof m_szProjectPath, path);
  gbk::CopyToField(m_szProjectName, sizeof m_szProjectName, title);
  m_bProjectOpen = 1;
  m_bNewProjectResult = 1;
  return 1;
}

void CDraftonApp::OnNewProject() {
  if (m_bProjectOpen) return;
  if (!RunNewProject()) return;
  // A new project starts without windows and without a single display.
  ClearSingleFile();
  // The windows go before the records, because CreateViewWnd was given pointers to those records.
  if (CDraftonView* view = View()) view->RemoveAllWindows();
  Project().FreeRecords();
}

void CDraftonApp::OnOpenProject() {
  if (m_bProjectOpen) return;
  ClearSingleFile();
  Project().FreeRecords();
  const std::string graphFolder = drafton::TrimmedRoot(std::getenv("KVROOT")) + "\\graph\\";
  CFileDialog dialog(TRUE, "Prj", "*.Prj", OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, kProjectFilter);
  dialog.m_ofn.lpstrInitialDir = graphFolder.c_str();
  if (dialog.DoModal() != IDOK) return;
  OpenProjectPath(dialog.GetPathName().operator LPCTSTR());
}

// Clears the old windows and records, sets the path fields, lets the document read the records and
// then makes the canvases. A path that is too long or has no title is refused before anything
// changes; a later failure goes through DiscardOpening.
int CDraftonApp::OpenProjectPath(const char* fullPath) {
  const std::string path = fullPath != nullptr ? fullPath : "";
  const std::string title = drafton::FileTitleOf(path, 0);
  if (path.size() >= sizeof m_szProjectPath || title.empty()) {
    TooLong(path.c_str());
    return 0;
  }
  ClearSingleFile();
  if (CDraftonView* view = View()) view->RemoveAllWindows();
  Project().FreeRecords();
  // Only a title that passes as a bare name becomes a folder; otherwise opening goes on without
  // making one.
  if (compat::IsBareName(title)) {
    compat::MakeDirectories(drafton::TrimmedRoot(std::getenv("KVROOT")) + "\\graph\\" + title);
  }
  gbk::CopyToField(m_szProjectPath, sizeof m_szProjectPath, path);
  gbk::CopyToField(m_szProjectName, sizeof m_szProjectName, title);
  CWaitCursor wait;
  if (g_pDoc == nullptr || !g_pDoc->OnOpenDocument(path.c_str())) {
    DiscardOpening();
    return 0;
  }
  g_pDoc->SetPathName(path.c_str(), TRUE);
  // The thread runs only while m_bProjectOpen is 0, so the project must still count as closed
  // here.
  StartProgress();
  int opened = OpenProjectWindows();
  EndProgress();
  // OpenProjectWindows has already discarded the project when it returns 0.
  if (!opened) return 0;
  SetMainTitle(m_szProjectPath);
  return 1;
}

// i counts records and n counts canvases, and n advances only for a window that was made. With
// three records of which the second is not shown at start, records 0 and 2 become canvases 0 and
// 1.
int CDraftonApp::OpenProjectWindows() {
  CDraftonView* view = View();
  if (view == nullptr) {
    DiscardOpening();
    return 0;
  }
  int n = 0;
  for (int i = 0; i < Project().RecordCount();) {
    STRUCT_WNDINFO* record = Project().Record(i);
    SetLoadingPath(record->szPath);
    if (record->nInitShow == 0) {
      ++i;
      continue;
    }
    if (!g_pDoc->OpenWndGraph(record->szPath, n)) {
      // The window stays in the project, not opened, like one not shown at start: saving writes
      // its record back as it was read and leaves its display file alone.
      view->RemoveWindow(n);
      ++i;
      continue;
    }
    // Unlike a display that cannot be opened, a window that cannot be made gives up the whole
    // project.
    if (!view->CreateViewWnd(n, CRect(record->rect), record, record->nInitShow, record->nZoom, record->nPanOnly,
                             record->nStyle)) {
      AfxMessageBox("创建新窗口失败", MB_ICONEXCLAMATION);
      DiscardOpening();
      return 0;
    }
    ++n;
    ++i;
  }
  // This also ends the progress thread's loop, which waits for it. A project without records gets
  // here too and opens empty.
  m_bProjectOpen = 1;
  return 1;
}

void CDraftonApp::DiscardOpening() {
  if (CDraftonView* view = View()) view->RemoveAllWindows();
  Project().FreeRecords();
  m_bProjectOpen = 0;
  m_szProjectPath[0] = '\0';
  m_szProjectName[0] = '\0';
  // Cleared before the title is set, because SetMainTitle adds the change mark by this flag.
  if (g_pDoc != nullptr) g_pDoc->SetModifiedFlag(FALSE);
  SetMainTitle(kFrameTitle);
  // Does nothing more if the thread has been joined already, so the caller may call it again.
  EndProgress();
}

// Shows the current file name from a thread of its own while the main thread loads.
// m_bProgressStop asks the thread to end; m_bProgressDone tells that its window is closed.
void CDraftonApp::StartProgress() {
  // Assigning to a std::thread that is still joinable would end the process.
  EndProgress();
  // Both flags are reset before the thread starts, or it could see the old stop request and quit
  // at once.
  m_bProgressStop = 0;
  m_bProgressDone = 0;
  m_Progress = std::thread([this] {
    CBrumid progress;
    progress.Create();
    std::string shown;
    while (m_bProjectOpen == 0 && m_bProgressStop == 0) {
      std::string path = LoadingPath();
      long slash = gbk::ReverseFindChar(path, '\\');
      // Takes what follows the last backslash, so \GRAPH\A.SVM shows as A.SVM; a result of -1
      // gives the whole text.
      std::string name = path.substr(static_cast<size_t>(slash + 1));
      name.resize(gbk::FitLength(name.data(), name.size(), 63));
      if (name != shown) {
        progress.ShowText(name.c_str());
        shown = name;
      }
      // Its window answers what other threads send it (activation, the text) while it waits.
      compat::PumpMessagesUntil([this] { return m_bProjectOpen != 0 || m_bProgressStop != 0; }, 3);
    }
    progress.Close(nullptr);
    // Set only after the window is closed, because EndProgress stops reading messages once it sees
    // this.
    m_bProgressDone = 1;
  });
}

void CDraftonApp::EndProgress() {
  m_bProgressStop = 1;
  // Makes the call harmless when no thread was started or it has been joined before.
  if (!m_Progress.joinable()) return;
  // This thread reads its messages meanwhile: the activation changes the progress window made
  // reach the main window as messages.
  compat::PumpMessagesUntil([this] { return m_bProgressDone.load() != 0; }, 10000);
  m_Progress.join();
}

// Saves either the single display or the project file and then each canvas. One failing display
// does not stop the others but makes the result 0. Windows that were not opened have no canvas, so
// their display files are not written.
int CDraftonApp::DoSaveProject() {
  if (!g_EditorDefaults.CheckEditRight(0)) {
    AfxMessageBox("您无权限保存编辑过的图形画面!", MB_ICONEXCLAMATION);
    return 0;
  }
  CDraftonView* view = View();
  if (m_szSingleFile[0] != '\0') {
    // A display opened on its own is saved to its own path.
    if (view == nullptr || view->GetCanvas(0) == nullptr) return 0;
    // A view implies a document, as View() returns null without g_pDoc.
    int saved = g_pDoc->SaveWndGraph(m_szSingleFile, 0, 0);
    if (saved) {
      g_pDoc->SetModifiedFlag(FALSE);
      SetMainTitle(m_szSingleFile);
    }
    return saved ? 1 : 0;
  }
  // The project file comes first; if it cannot be saved, no display file is touched.
  if (g_pDoc == nullptr || !g_pDoc->DoSave(m_szProjectPath, TRUE)) return 0;
  SetMainTitle(m_szProjectPath);
  int all = 1;
  if (view == nullptr) return all;
  for (int i = 0; i < Project().CanvasCount(); ++i) {
    CViewWnd* canvas = Project().Canvas(i);
    // Canvas and record numbers differ as soon as one window is not open, so the record is looked
    // up and both numbers are passed on.
    const int k = Project().RecordOfCanvas(canvas);
    if (k < 0) {
      AfxMessageBox((CString("窗口没有对应的工程记录,未保存:") + canvas->GetWndName()).operator LPCTSTR(),
                    MB_ICONEXCLAMATION);
      all = 0;
      continue;
    }
    if (!g_pDoc->SaveWndGraph(Project().Record(k)->szPath, i, k)) all = 0;
  }
  return all;
}

void CDraftonApp::OnSaveProject() { DoSaveProject(); }

// Lets RunNewProject write an empty project, works out the new names, copies the display files,
// renames canvases and records, and then saves the current state under the new names. Failures
// before the renaming put the old project's fields back.
void CDraftonApp::OnSaveProjectAs() {
  if (!g_EditorDefaults.CheckEditRight(0)) {
    AfxMessageBox("您无权限保存编辑过的图形画面!", MB_ICONEXCLAMATION);
    return;
  }
  // RunNewProject changes these fields on success and clears them on most failures, so the old
  // values are kept for restore.
  const std::string oldPath = m_szProjectPath;
  const std::string oldName = m_szProjectName;
  const int oldOpen = m_bProjectOpen;
  auto restore = [&] {
    gbk::CopyToField(m_szProjectPath, sizeof m_szProjectPath, oldPath);
    gbk::CopyToField(m_szProjectName, sizeof m_szProjectName, oldName);
    m_bProjectOpen = oldOpen;
  };
  if (!RunNewProject()) {
    restore();
    return;
  }
  const std::string newPath = m_szProjectPath;
  const std::string newName = m_szProjectName;
  const std::string root = drafton::TrimmedRoot(std::getenv("KVROOT"));
  // Deletes the project file that RunNewProject has just written and makes the old project current
  // again.
  auto abandon = [&](const std::string& message) {
    if (!message.empty()) AfxMessageBox(message.c_str(), MB_ICONEXCLAMATION);
    compat::RemoveFile(newPath);
    restore();
  };
  // Every new name and path is worked out and checked before anything changes.
  const std::vector<STRUCT_WNDINFO*> records = Project().Records();
  // Both lists keep the order of records, so a record's number also finds its new path and name.
  std::vector<std::string> paths, names;
  for (STRUCT_WNDINFO* record : records) {
    // Saving Plant as Site turns \Graph\Plant\Main.SVM into \Graph\Site\Main.SVM.
    std::string path = drafton::ReplaceAll(record->szPath, oldName, newName);
    std::string name = drafton::ReplaceAll(record->szName, oldName, newName);
    // A text as long as its field is refused as well, not cut short.
    if (path.size() >= drafton::kWndPathField || name.size() >= drafton::kWndNameField) {
      abandon("名称或路径过长,无法使用:" + path);
      return;
    }
    if (!drafton::IsSafeRelativePath(path)) {
      abandon("路径设置不对!");
      return;
    }
    paths.push_back(path);
    names.push_back(name);
  }
  for (size_t i = 0; i < records.size(); ++i) {
    // A path without the old name still means the same file, so there is nothing to copy.
    if (paths[i] == records[i]->szPath) continue;
    const std::string target = root + paths[i];
    std::string bytes;
    long slash = gbk::ReverseFindChar(target, '\\');
    if (slash > 0) compat::MakeDirectories(target.substr(0, static_cast<size_t>(slash)));
    // The copy matters most for windows that are not open, whose display files DoSaveProject does
    // not write.
    if (!compat::ReadWholeFile(root + records[i]->szPath, bytes) || !compat::WriteFileAtomically(target, bytes)) {
      abandon(std::string("文件复制失败:") + root + records[i]->szPath);
      return;
    }
  }
  // Each canvas takes its record's new name, so that this save and later ones find it.
  for (int c = 0; c < Project().CanvasCount(); ++c) {
    CViewWnd* canvas = Project().Canvas(c);
    // Canvas and record are matched by name, so this lookup has to run before the records are
    // renamed below.
    const int k = Project().RecordOfCanvas(canvas);
    if (k >= 0) canvas->SetWndName(names[static_cast<size_t>(k)].c_str());
  }
  for (size_t i = 0; i < records.size(); ++i) {
    gbk::CopyToField(records[i]->szPath, sizeof records[i]->szPath, paths[i]);
    gbk::CopyToField(records[i]->szName, sizeof records[i]->szName, names[i]);
  }
  DoSaveProject();
  SetMainTitle(m_szProjectPath);
}

void CDraftonApp::OnOpenFile() {
  if (m_bProjectOpen) return;
  ClearSingleFile();
  const std::string root = drafton::TrimmedRoot(std::getenv("KVROOT"));
  const std::string check = root + "\\graph\\";
  CFileDialog dialog(TRUE, "SVM", "*.SVM", OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, kDisplayFilter);
  dialog.m_ofn.lpstrInitialDir = check.c_str();
  if (dialog.DoModal() != IDOK) return;
  OpenChosenDisplay(dialog.GetPathName().operator LPCTSTR(), dialog.GetFileName().operator LPCTSTR());
}

// Accepts only a file below the graph folder, compared in upper case, and keeps its path relative
// to the root. With the root D:\KV, D:\KV\Graph\a.svm is stored as \GRAPH\A.SVM.
int CDraftonApp::OpenChosenDisplay(const std::string& path, const std::string& fileName) {
  const std::string root = drafton::TrimmedRoot(std::getenv("KVROOT"));
  const std::string check = root + "\\graph\\";
  const std::string upper = gbk::ToUpper(path);
  if (upper.compare(0, check.size(), gbk::ToUpper(check)) != 0 ||
      !drafton::IsSafeRelativePath(upper.substr(root.size()))) {
    AfxMessageBox("文件位置选择不对!", MB_ICONEXCLAMATION);
    return 0;
  }
  const std::string relative = upper.substr(root.size());
  // The path may already be stored when the name turns out too long, so the single file is cleared
  // again.
  if (!FitsField(m_szSingleFile, sizeof m_szSingleFile, relative) ||
      !FitsField(m_szSingleName, sizeof m_szSingleName, fileName)) {
    ClearSingleFile();
    TooLong(path.c_str());
    return 0;
  }
  CWaitCursor wait;
  if (!OpenSingleFile()) {
    ClearSingleFile();
    return 0;
  }
  SetMainTitle(m_szSingleFile);
  return 1;
}

// Opens the display in m_szSingleFile as canvas 0. There is no project file to describe the
// window, so its record is filled from the graph's own settings.
int CDraftonApp::OpenSingleFile() {
  CDraftonView* view = View();
  if (view == nullptr) return 0;
  view->RemoveAllWindows();
  Project().FreeRecords();
  if (!g_pDoc->OpenWndGraph(m_szSingleFile, 0)) {
    view->RemoveWindow(0);
    return 0;
  }
  CProjectGraph* graph = Project().Display(0);
  // Owned here until AddRecord takes it over, so an early return frees it.
  auto record = std::make_unique<STRUCT_WNDINFO>();
  // The record and the canvas are named alike (the file name without extension), so saving
  // finds the record of the canvas.
  gbk::CopyToField(record->szName, sizeof record->szName, drafton::FileTitleOf(m_szSingleName, 0));
  record->nInitShow = 1;
  record->nZoom = graph->GetZoomFlag();
  record->nPanOnly = static_cast<int16_t>(graph->GetPanOnly());
  record->nStyle = static_cast<int16_t>(graph->GetDisplayStyle());
  record->rect = graph->GetClientRect();
  gbk::CopyToField(record->szPath, sizeof record->szPath, m_szSingleFile);
  if (!view->CreateViewWnd(0, CRect(record->rect), record.get(), 1, record->nZoom, record->nPanOnly, record->nStyle)) {
    AfxMessageBox("创建新窗口失败", MB_ICONEXCLAMATION);
    // The windows go while the record still exists, since CreateViewWnd was given its address.
    view->RemoveAllWindows();
    return 0;
  }
  Project().AddRecord(record.release());
  // The display now counts as an open project; DoSaveProject tells the two apart by
  // m_szSingleFile.
  m_bProjectOpen = 1;
  return 1;
}

// Without a document View() is null and the command does nothing; the commands below that pass on
// to the view follow the same rule.
void CDraftonApp::OnNewWndFile() {
  if (CDraftonView* view = View()) view->NewWndFile();
}

void CDraftonApp::OnCloseProject() {
  if (CDraftonView* view = View()) view->CloseProject();
}

void CDraftonApp::OnToggleRulers() {
  if (CDraftonView* view = View()) view->ToggleRulers();
}

void CDraftonApp::OnWindowManage() {
  if (CDraftonView* view = View()) view->OpenWindowManager();
}
