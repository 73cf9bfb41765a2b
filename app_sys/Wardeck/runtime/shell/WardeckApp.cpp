#include "shell/WardeckApp.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "Brumid/Brumid.h"
#include "Cadwin.h"
#include "Jonquel/Rbac.h"
#include "Kestane/RdbAdmin.h"
#include "Sorbin/DBOption.h"
#include "../../WardeckLog.h"
#include "compat/secret_memory.h"
#include "compat/sys/all.h"
#include "compat/wnd/modal.h"
#include "host/DisplayHost.h"
#include "graph/DraftonLib.h"
#include "graph/Global.h"
#include "graph/RunPath.h"
#include "res/shell_ids.h"
#include "shell/ChildFrame.h"
#include "shell/EntryLibraries.h"
#include "shell/MainFrame.h"
#include "shell/OperatorMessage.h"
#include "shell/WardeckDoc.h"
#include "view/WardeckView.h"

CWardeckApp theApp;

namespace {

CBrumid* g_splash = nullptr;

const char kMutexName[] = "HWardeckMUTEX";
const char kAlreadyRunning[] = "Norvale综合监控系统人机界面已运行！\n请先退出后再重新账号登陆进入！";
const char kNoInstanceMutex[] = "人机界面无法建立运行实例标志，不能启动！\n原因见日志。";

// Logs in to the real-time database with the account its readers take while the process is still
// small. The account rtdb create made is checked at once; one whose password a person set has a
// memory-hard hash, whose check needs 64 MiB for a moment on top of what the process holds then,
// and the readers that log in later find it accepted without the check. A refusal is met again,
// and reported, by them.
void CheckDatabaseAccountEarly() {
  std::string user;
  compat::SecretText password;
  if (rdb::GetReaderAccount(user, password)) rdb::CheckClientAccount(user);
}

const char* WithoutFlag(const char* argument) {
  return (*argument == '-' || *argument == '/') ? argument + 1 : argument;
}

// KVROOT of 1 to 258 bytes, else the installation's default folder.
std::string RootFolder() {
  const char* value = std::getenv("KVROOT");
  size_t length = value ? std::strlen(value) : 0;
  return length >= 1 && length <= 258 ? std::string(value) : std::string("C:\\KVSYS");
}

}  // namespace

void ShowSplashText(const char* text) {
  if (text != nullptr) {
    if (g_splash == nullptr) {
      g_splash = new CBrumid();
      g_splash->Create();
    }
    g_splash->ShowText(text);
    return;
  }
  if (g_splash == nullptr) return;
  g_splash->Close(AfxGetApp() ? AfxGetApp()->m_pMainWnd : nullptr);
  delete g_splash;
  g_splash = nullptr;
}

namespace {

// Before main: the views' services show the splash text through the hook, not by naming the shell.
const bool g_viewsShowSplash = (SetSplashTextShower(&ShowSplashText), true);

}  // namespace

BEGIN_MESSAGE_MAP(CWardeckApp, CWinApp)
ON_COMMAND(ID_APP_ABOUT, OnAppAbout)
ON_COMMAND(ID_FILE_NEW, CWinApp::OnFileNew)
ON_COMMAND(ID_FILE_OPEN, CWinApp::OnFileOpen)
ON_COMMAND(ID_FILE_PRINT_SETUP, CWinApp::OnFilePrintSetup)
END_MESSAGE_MAP()

CWardeckApp::CWardeckApp() = default;

void CWardeckApp::SetArguments(int count, char** arguments) {
  argumentCount_ = count > 0 ? count : 0;
  arguments_ = arguments;
}

int CWardeckApp::TakeArguments() {
  // The password leaves the argument memory at once, whatever else is wrong, so that the
  // process list never shows it.
  int tooLong = 0;
  for (int i = 0; i < argumentCount_ && i < 2; ++i) {
    char* argument = arguments_[i];
    const char* value = WithoutFlag(argument);
    size_t length = std::strlen(value);
    char* field = i == 0 ? user_ : password_;
    if (length >= kArgumentField) {
      tooLong = tooLong ? tooLong : i + 1;
    } else {
      std::memcpy(field, value, length + 1);
    }
    if (i == 1) compat::WipeMemory(argument, std::strlen(argument));
  }
  return tooLong;
}

BOOL CWardeckApp::InitInstance() {
  int tooLong = TakeArguments();
  Enable3dControls();

  HANDLE mutex = CreateMutex(nullptr, FALSE, kMutexName);
  if (mutex == nullptr) {
    // Without it the runtime cannot keep to one per workstation. Why (a folder of named objects
    // that another user made, say) is in the trace just before.
    ShowMessage(kNoInstanceMutex, MB_OK | MB_ICONSTOP);
    return FALSE;
  }
  if (GetLastError() == ERROR_ALREADY_EXISTS) {
    ShowMessage(kAlreadyRunning, MB_OK);
    CloseHandle(mutex);
    return FALSE;
  }
  instanceMutex_ = mutex;

  InitLog("Wardeck");
  if (KVDB_StartDB() != 1) {
    ShowMessage("数据库打开失败！", MB_OK);
    return FALSE;
  }
  if (RBAC_Initialize() == 0) return FALSE;

  if (tooLong != 0) {
    // Which argument, never its text: it may be the password.
    kprintf(wardeck::kWardeckLogModule, 0, 2, "命令行第%d个参数超过%d字节, 程序退出", tooLong,
            static_cast<int>(kArgumentField - 1));
    ShowMessage(tooLong == 1 ? "用户名过长(最多23个字符)！" : "密码过长(最多23个字符)！", MB_OK | MB_ICONSTOP);
    compat::WipeMemory(password_, sizeof password_);
    return FALSE;
  }
  if (argumentCount_ == 0) {
    if (RBAC_Login(nullptr, 3, 1, 1, 0) == 0) return FALSE;
  } else {
    int loggedIn = RBAC_InitUserInfo(0, user_, password_);
    compat::WipeMemory(password_, sizeof password_);
    if (loggedIn <= 0) return FALSE;
  }
  CheckDatabaseAccountEarly();

  ShowSplashText("初始化窗口参数 ...");
  CGlobal::m_IsPaintFlag = 0;
  InitDraftonLib();
  SetRunPath(RootFolder().c_str());

  SetRegistryKey("Corvane Velt");
  LoadStdProfileSettings(4);
  AddDocTemplate(new CMultiDocTemplate(IDR_WARDECKTYPE, RUNTIME_CLASS(CWardeckDoc), RUNTIME_CLASS(CChildFrame),
                                       RUNTIME_CLASS(CWardeckView)));

  auto* frame = new CMainFrame;
  if (!frame->LoadFrame(IDR_MAINFRAME, WS_POPUP)) {
    // The frame deleted itself with its window, when it got one.
    ShowSplashText(nullptr);
    return FALSE;
  }
  m_pMainWnd = frame;
  frame->BecomeProgramFrame();

  int screens = GetSystemMetrics(SM_CMONITORS);
  int setting = frame->GlobalSwitch(wardeck::kMonitorCount, 0);
  if (setting > 0 && setting < screens) screens = setting;
  for (int i = 0; i < screens; ++i) {
    CCommandLineInfo shellCommand;
    if (!ProcessShellCommand(shellCommand)) return FALSE;
  }
  int width = screens * GetSystemMetrics(SM_CXSCREEN);
  int height = GetSystemMetrics(SM_CYSCREEN);

  ReadPluginList();
  LoadStartupPlugins();

  frame->SetWindowPos(nullptr, -2, -2, width + 4, height + 4, SWP_NOZORDER | SWP_SHOWWINDOW);
  frame->UpdateWindow();
  ShowSplashText(nullptr);
  LogLayout(frame, screens);
  return TRUE;
}

void CWardeckApp::LogLayout(CMainFrame* frame, int screens) {
  CRect r;
  frame->GetWindowRect(&r);
  kprintf(wardeck::kWardeckLogModule, 0, 1, "启动完成: 用户 %s, %d个屏幕, 主窗口 (%d,%d) %dx%d",
          static_cast<LPCSTR>(frame->UserName()), screens, r.left, r.top, r.Width(), r.Height());
  // Child frames in screen order (the window list holds the newest first).
  std::vector<CRect> children;
  for (HWND child = ::GetWindow(frame->m_hWndMDIClient, GW_CHILD); child != nullptr;
       child = ::GetWindow(child, GW_HWNDNEXT)) {
    ::GetWindowRect(child, &r);
    children.push_back(r);
  }
  std::sort(children.begin(), children.end(), [](const CRect& a, const CRect& b) { return a.left < b.left; });
  for (size_t k = 0; k < children.size(); ++k) {
    const CRect& c = children[k];
    kprintf(wardeck::kWardeckLogModule, 0, 1, "子框架%d: (%d,%d) %dx%d", static_cast<int>(k), c.left, c.top, c.Width(),
            c.Height());
  }
}

int CWardeckApp::ExitInstance() {
  // A message loop ended by WM_QUIT leaves the frame standing: it goes first, as after a close.
  if (m_pMainWnd != nullptr && ::IsWindow(m_pMainWnd->m_hWnd)) m_pMainWnd->DestroyWindow();
  m_pMainWnd = nullptr;
  FreeDraftonLib();
  RBAC_Logout(0);
  KVDB_EndDB();
  ExitLog();
  return CWinApp::ExitInstance();
}

void CWardeckApp::ReadPluginList() {
  plugins_.clear();
  const char* root = std::getenv("KVROOT");
  if (root == nullptr) return;
  std::string iniPath = std::string(root) + "\\cfg\\Wardeckcfg.ini";
  for (const std::string& entry : wardeck::ReadPreloadPlugins(iniPath)) {
    if (entry.empty()) continue;
    if (entry.size() >= kPluginEntryField) {
      // Cut to its field it would name another file.
      kprintf(wardeck::kWardeckLogModule, 0, 2, "提前加载插件 %s 超过%d字节, 不加载", entry.c_str(),
              static_cast<int>(kPluginEntryField - 1));
      continue;
    }
    plugins_.push_back(entry);
  }
}

void CWardeckApp::LoadStartupPlugins() {
  for (const std::string& plugin : plugins_) {
    // Nothing is called in it and it stays loaded for the life of the process.
    if (wardeck::LoadEntryLibrary(plugin) == nullptr) ShowSplashText(nullptr);
  }
}

// No about box is shown.
void CWardeckApp::OnAppAbout() {}
