// The application object and its message loop.
#include "compat/wnd/display.h"
#include "compat/wnd/win_app.h"
#include "compat/res/resources.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "compat/paths.h"
#include "compat/profile.h"

#include "compat/gdi/cdc.h"
#include "compat/sys/heap_start.h"
#include "compat/sys/thread.h"
#include "compat/wnd/app_hooks.h"
#include "compat/wnd/input_script.h"
#include "compat/wnd/message_map.h"

// Runs the application: AfxWinMain starts the display, initialises the registered CWinApp and
// hands over to Run, which alternates idle work with pumping messages until WM_QUIT. The
// application object registers itself on construction, so it must exist before AfxWinMain is
// called, and the Afx functions find it through an atomic pointer. Profile settings go to an ini
// file named after the registry key and the program. Document calls are passed to a table of hooks
// that is registered separately, with plain defaults when there is none.
IMPLEMENT_DYNAMIC(CWinApp, CCmdTarget)

namespace {

std::atomic<CWinApp*> g_app{nullptr};
// Null until it is set; AfxGetResourceHandle then falls back to the instance handle.
std::atomic<HINSTANCE> g_resourceHandle{nullptr};

}  // namespace

BEGIN_MESSAGE_MAP(CWinApp, CCmdTarget)
END_MESSAGE_MAP()

CWnd* CWinApp::GetMainWnd() {
  if (m_pActiveWnd != nullptr) return m_pActiveWnd;
  return m_pMainWnd;
}

BOOL CWinApp::PumpMessage() {
  // m_msgCur keeps the message after the call: Run checks it for idle work, and ExitInstance takes
  // the exit code from it once WM_QUIT arrives.
  if (!::GetMessage(&m_msgCur, nullptr, 0, 0)) return FALSE;
  if (!PreTranslateMessage(&m_msgCur)) {
    ::TranslateMessage(&m_msgCur);
    ::DispatchMessage(&m_msgCur);
  }
  return TRUE;
}

BOOL CWinApp::IsIdleMessage(MSG* pMsg) {
  // Paint, timers' ticks and idle kicks do not start a new round of idle work.
  return pMsg->message != WM_PAINT && pMsg->message != WM_TIMER && pMsg->message != WM_KICKIDLE &&
         pMsg->message != WM_NULL;
}

// The work is done at count 0, which returns TRUE; count 1 does nothing and returns FALSE. A round
// of idle work is thus two calls.
BOOL CWinApp::OnIdle(LONG lCount) {
  if (lCount <= 0) {
    // Temporary CDC objects end here, so a pointer to one must not be kept across idle time.
    CDC::DeleteTempMap();
    CWnd* main = GetMainWnd();
    if (main != nullptr && main->m_hWnd != nullptr && main->IsWindowVisible()) {
      // The main window gets the update message directly, because the call for the descendants
      // does not include the window itself.
      AfxCallWndProc(main, main->m_hWnd, WM_IDLEUPDATECMDUI, TRUE, 0);
      main->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
    }
  }
  return lCount < 1;
}

// Each pass does idle work while the queue is empty, then pumps at least one message, waiting for
// it if necessary. The result is that of ExitInstance.
int CWinApp::Run() {
  if (m_pMainWnd == nullptr) {
    // Nothing to show: the application ends at once, as it would without a main window.
    AfxPostQuitMessage(0);
  }
  bool idle = true;
  LONG idleCount = 0;
  const char* script = std::getenv("COMPAT_INPUT_SCRIPT");
  bool scriptPending = script != nullptr && *script != '\0';
  for (;;) {
    MSG msg{};
    while (idle && !::PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
      if (!OnIdle(idleCount++)) idle = false;
    }
    // idle turns false only when OnIdle has no more to do, so messages from the start are handled
    // before the script begins.
    if (scriptPending && !idle) {
      // A headless run: the user's steps start once the program has settled.
      scriptPending = false;
      std::string error;
      // Between two steps the program does its idle work, as it does between a user's inputs.
      auto idleWork = [this] {
        // The limit of 16 ends the round even if an overriding OnIdle keeps asking for more.
        for (LONG count = 0; count < 16 && OnIdle(count); ++count) {
        }
      };
      if (!compat::input::RunScriptFile(script, &error, idleWork)) AfxTrace("input script: %s\n", error.c_str());
    }
    // Waiting messages are drained before the next idle round, so idle work does not hold up
    // input.
    do {
      if (!PumpMessage()) return ExitInstance();
      if (IsIdleMessage(&m_msgCur)) {
        idle = true;
        idleCount = 0;
      }
    } while (::PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE));
  }
}

BOOL CWinApp::DispatchThreadMessageEx(MSG* pMsg) {
  const AFX_MSGMAP_ENTRY* entry = FindMessageEntry(GetMessageMap(), pMsg->message);
  // FALSE lets PreTranslateMessage go on with the window walk; otherwise the handler's own result
  // decides.
  if (entry == nullptr) return FALSE;
  compat::MessageCall call;
  call.message = pMsg->message;
  call.wParam = pMsg->wParam;
  call.lParam = pMsg->lParam;
  return entry->pfn(this, call);
}

BOOL CWinApp::PreTranslateMessage(MSG* pMsg) {
  // A message without a window has no window procedure to reach, so the application's message map
  // gets it first.
  if (pMsg->hwnd == nullptr && DispatchThreadMessageEx(pMsg)) return TRUE;
  CWnd* main = AfxGetMainWnd();
  return CWnd::WalkPreTranslateTree(main ? main->m_hWnd : nullptr, pMsg);
}

CWinApp::CWinApp(LPCSTR lpszAppName) {
  if (lpszAppName != nullptr) m_appName = lpszAppName;
  // Points into the object's own copy, so the caller's string need not outlive the constructor.
  // Without a name it stays null and ProgramName looks elsewhere.
  m_pszAppName = lpszAppName ? m_appName.c_str() : nullptr;
  m_nThreadID = GetCurrentThreadId();
  m_bAutoDelete = FALSE;
  CWinApp* expected = nullptr;
  // Only the first application object registers; a later one leaves the pointer alone.
  g_app.compare_exchange_strong(expected, this);
}

CWinApp::~CWinApp() {
  CWinApp* self = this;
  // Clears the pointer only if this object is the registered one.
  g_app.compare_exchange_strong(self, nullptr);
}

BOOL CWinApp::InitApplication() { return TRUE; }
BOOL CWinApp::InitInstance() { return TRUE; }
// After Run this is the code given to PostQuitMessage, carried in the wParam of WM_QUIT.
int CWinApp::ExitInstance() { return static_cast<int>(m_msgCur.wParam); }

int CWinApp::DoMessageBox(LPCSTR lpszPrompt, UINT nType, UINT /*nIDPrompt*/) {
  CWnd* main = AfxGetMainWnd();
  return ::MessageBox(main ? main->m_hWnd : nullptr, lpszPrompt, AfxGetAppName(), nType);
}

HCURSOR CWinApp::LoadCursor(LPCSTR lpszResourceName) const {
  // A null instance asks for a system cursor, as LoadStandardCursor does, so 1 is passed while
  // m_hInstance is unset.
  return ::LoadCursor(m_hInstance ? m_hInstance : reinterpret_cast<HINSTANCE>(1), lpszResourceName);
}
HCURSOR CWinApp::LoadCursor(UINT nIDResource) const { return LoadCursor(MAKEINTRESOURCE(nIDResource)); }
HCURSOR CWinApp::LoadStandardCursor(LPCSTR lpszCursorName) const { return ::LoadCursor(nullptr, lpszCursorName); }
HCURSOR CWinApp::LoadOEMCursor(UINT nIDCursor) const { return ::LoadCursor(nullptr, MAKEINTRESOURCE(nIDCursor)); }

void CWinApp::SetRegistryKey(LPCSTR lpszRegistryKey) {
  m_registryKey = lpszRegistryKey ? lpszRegistryKey : "";
  m_pszRegistryKey = m_registryKey.c_str();
}

CWinApp* AfxGetApp() { return g_app.load(); }

CWnd* AfxGetMainWnd() {
  CWinApp* app = g_app.load();
  if (app == nullptr) return nullptr;
  // The active window counts only on the application's own thread; other threads get the main
  // window.
  return app->m_nThreadID == GetCurrentThreadId() ? app->GetMainWnd() : app->m_pMainWnd;
}

HINSTANCE AfxGetInstanceHandle() {
  CWinApp* app = g_app.load();
  return app ? app->m_hInstance : nullptr;
}

HINSTANCE AfxGetResourceHandle() {
  HINSTANCE handle = g_resourceHandle.load();
  return handle ? handle : AfxGetInstanceHandle();
}

void AfxSetResourceHandle(HINSTANCE hInstance) {
  g_resourceHandle.store(hInstance);
  compat::res::SetResourceHandle(hInstance);  // where every resource lookup starts
}

LPCSTR AfxGetAppName() {
  CWinApp* app = g_app.load();
  return app && app->m_pszAppName ? app->m_pszAppName : "";
}

void AfxPostQuitMessage(int nExitCode) { ::PostQuitMessage(nExitCode); }

int AfxWinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow) {
  CWinApp* app = AfxGetApp();
  if (app == nullptr) return -1;
  // The heap the start fills, grown once and on large pages rather than faulted page by page.
  compat::PrepareStartUpHeap(compat::kStartUpHeapBytes);
  app->m_hInstance = hInstance;
  app->m_hPrevInstance = hPrevInstance;
  app->m_lpCmdLine = lpCmdLine;
  app->m_nCmdShow = nCmdShow;
  // The constructor may have run on another thread; AfxGetMainWnd compares against the thread that
  // runs the loop.
  app->m_nThreadID = GetCurrentThreadId();
  // The thread's queue exists before the presenter starts: a presenter that loses its server at
  // once asks this thread to quit through it.
  MSG none{};
  ::PeekMessage(&none, nullptr, 0, 0, PM_NOREMOVE);
  std::string displayError;
  if (!compat::display::Start(displayError)) {
    std::fprintf(stderr, "%s\n", displayError.c_str());
    AfxTrace("%s\n", displayError.c_str());
    return 1;
  }
  if (!app->InitApplication()) return -1;
  int code = 0;
  // A failed InitInstance skips the loop: a main window that still exists is destroyed and
  // ExitInstance supplies the code.
  if (!app->InitInstance()) {
    if (app->m_pMainWnd != nullptr && ::IsWindow(app->m_pMainWnd->m_hWnd)) app->m_pMainWnd->DestroyWindow();
    code = app->ExitInstance();
  } else {
    code = app->Run();
  }
  // The display stops last, after ExitInstance has run on either path.
  compat::display::Stop();
  return code;
}

// ---- Profile settings ----

namespace {

// A key or program name as part of a file name: separators and control characters become '_'.
std::string BareProfilePart(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    // A byte from 0x81 to 0xFE is taken as the lead of a two-byte character and copied with its
    // follower. In code pages such as Shift-JIS the second byte can equal a backslash, and
    // replacing it would break the character.
    if (c >= 0x81 && c <= 0xFE && i + 1 < text.size()) {
      out += text[i];
      out += text[++i];
      continue;
    }
    out += (c < 0x20 || c == '\\' || c == '/' || c == ':' || c == '*' || c == '?' || c == '"' || c == '<' ||
            c == '>' || c == '|')
               ? '_'
               : static_cast<char>(c);
  }
  // These would name no file, or a directory.
  if (out.empty() || out == "." || out == "..") out = "_";
  return out;
}

// Prefers the executable name, then the application name, then the name the process was started
// with, so that there is a name even before the fields are set.
std::string ProgramName(const CWinApp* app) {
  if (app->m_pszExeName != nullptr && *app->m_pszExeName != '\0') return app->m_pszExeName;
  if (app->m_pszAppName != nullptr && *app->m_pszAppName != '\0') return app->m_pszAppName;
  return program_invocation_short_name;
}

}  // namespace

void CWinApp::SetRegistryKey(UINT nIDRegistryKey) {
  // Zeroed, so a failed load gives an empty key. Longer strings are cut to 255 characters and the
  // terminator.
  char text[256] = {};
  ::LoadString(nullptr, nIDRegistryKey, text, sizeof text);
  SetRegistryKey(text);
}

CString CWinApp::GetProfilePath() const {
  std::string name = BareProfilePart(ProgramName(this));
  // Each part is cleaned before joining: key \"Tools/A\" and program \"Editor\" give
  // Tools_A-Editor.ini. Without a key the program name stands alone.
  if (!m_registryKey.empty()) name = BareProfilePart(m_registryKey) + "-" + name;
  return CString(compat::KvPath("cfg\\" + name + ".ini").c_str());
}

CString CWinApp::GetProfileString(LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszDefault) {
  // A null section or entry returns the default, where the Win32 call would list names instead.
  if (lpszSection == nullptr || lpszEntry == nullptr) return CString(lpszDefault ? lpszDefault : "");
  // Values longer than the buffer are cut to fit, terminator included.
  std::vector<char> buffer(4096);
  ::GetPrivateProfileString(lpszSection, lpszEntry, lpszDefault ? lpszDefault : "", buffer.data(),
                            static_cast<DWORD>(buffer.size()), GetProfilePath());
  return CString(buffer.data());
}

UINT CWinApp::GetProfileInt(LPCSTR lpszSection, LPCSTR lpszEntry, int nDefault) {
  // A negative default comes back as a large unsigned value: -1 is 4294967295 until the caller
  // casts it to int.
  if (lpszSection == nullptr || lpszEntry == nullptr) return static_cast<UINT>(nDefault);
  return ::GetPrivateProfileInt(lpszSection, lpszEntry, nDefault, GetProfilePath());
}

BOOL CWinApp::WriteProfileString(LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszValue) {
  if (lpszSection == nullptr) return FALSE;
  CString path = GetProfilePath();
  // The directory may not exist before the first setting is written.
  compat::MakeDirectories(compat::KvPath("cfg"));
  // A null entry or value is passed on; in the Win32 call that removes the whole section or the
  // one key.
  return ::WritePrivateProfileString(lpszSection, lpszEntry, lpszValue, path);
}

BOOL CWinApp::WriteProfileInt(LPCSTR lpszSection, LPCSTR lpszEntry, int nValue) {
  // Room for -2147483648, the longest int, with its terminator.
  char text[16];
  std::snprintf(text, sizeof text, "%d", nValue);
  return WriteProfileString(lpszSection, lpszEntry, text);
}

// ---- Document entry points (the work is compat_frame's) ----

namespace {
// Only the pointer is kept, so the table must outlive its use here.
std::atomic<const compat::wnd::AppDocumentHooks*> g_documentHooks{nullptr};
}  // namespace

namespace compat::wnd {
void SetAppDocumentHooks(const AppDocumentHooks* hooks) { g_documentHooks.store(hooks); }
const AppDocumentHooks* GetAppDocumentHooks() { return g_documentHooks.load(); }
}  // namespace compat::wnd

CDocument* CWinApp::OpenDocumentFile(LPCSTR lpszFileName) {
  const compat::wnd::AppDocumentHooks* hooks = compat::wnd::GetAppDocumentHooks();
  return hooks != nullptr ? hooks->openDocumentFile(this, lpszFileName) : nullptr;
}

void CWinApp::AddToRecentFileList(LPCSTR lpszPathName) {
  const compat::wnd::AppDocumentHooks* hooks = compat::wnd::GetAppDocumentHooks();
  if (hooks != nullptr) hooks->addToRecentFileList(this, lpszPathName);
}

BOOL CWinApp::SaveAllModified() {
  const compat::wnd::AppDocumentHooks* hooks = compat::wnd::GetAppDocumentHooks();
  // Without hooks the answer is TRUE, so a caller about to close is not held back.
  return hooks != nullptr ? hooks->saveAllModified(this) : TRUE;
}
