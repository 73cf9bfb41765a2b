// CWinApp: the application object with the user-interface thread's message loop (idle work,
// pre-translation), and the process-wide accessors. The thread side (CWinThread, AfxBeginThread,
// AfxGetThread) is the base layer's; the application adds a message map, as commands reach it.
#pragma once

#include <string>

#include "compat/sys/winthread.h"
#include "compat/wnd/wnd.h"

class CWinApp : public CWinThread, public CCmdTarget {
  DECLARE_DYNAMIC(CWinApp)

 public:
  explicit CWinApp(LPCSTR lpszAppName = nullptr);
  ~CWinApp() override;

  CWnd* m_pMainWnd = nullptr;
  CWnd* m_pActiveWnd = nullptr;
  MSG m_msgCur{};
  LPCSTR m_pszAppName = nullptr;
  LPCSTR m_pszExeName = nullptr;
  LPCSTR m_pszProfileName = nullptr;
  LPCSTR m_pszRegistryKey = nullptr;
  LPCSTR m_pszHelpFilePath = nullptr;
  HINSTANCE m_hInstance = nullptr;
  HINSTANCE m_hPrevInstance = nullptr;
  LPSTR m_lpCmdLine = nullptr;
  int m_nCmdShow = SW_SHOWNORMAL;

  virtual CWnd* GetMainWnd();
  virtual BOOL InitApplication();
  BOOL InitInstance() override;
  int ExitInstance() override;
  // The message loop: idle work while the queue is empty, then every message through
  // PumpMessage, until WM_QUIT; returns ExitInstance().
  int Run() override;
  virtual BOOL PumpMessage();
  virtual BOOL PreTranslateMessage(MSG* pMsg);
  // lCount 0: command-UI update of the main window's tree. TRUE asks for more idle calls.
  virtual BOOL OnIdle(LONG lCount);
  virtual BOOL IsIdleMessage(MSG* pMsg);
  // What AfxMessageBox shows: a message box owned by the main window, captioned with the
  // application's name.
  virtual int DoMessageBox(LPCSTR lpszPrompt, UINT nType, UINT nIDPrompt);
  // ON_THREAD_MESSAGE entries for messages posted to the thread itself.
  BOOL DispatchThreadMessageEx(MSG* pMsg);

  HCURSOR LoadCursor(LPCSTR lpszResourceName) const;
  HCURSOR LoadCursor(UINT nIDResource) const;
  HCURSOR LoadStandardCursor(LPCSTR lpszCursorName) const;
  HCURSOR LoadOEMCursor(UINT nIDCursor) const;
  void SetRegistryKey(LPCSTR lpszRegistryKey);

  DECLARE_MESSAGE_MAP()

 private:
  std::string m_appName;
  std::string m_registryKey;
};

CWinApp* AfxGetApp();
// The calling thread's main window when the application's thread calls, else the application's.
CWnd* AfxGetMainWnd();
HINSTANCE AfxGetInstanceHandle();
HINSTANCE AfxGetResourceHandle();
void AfxSetResourceHandle(HINSTANCE hInstance);
LPCSTR AfxGetAppName();
void AfxPostQuitMessage(int nExitCode);
// Runs the application object: InitApplication, InitInstance, then Run (or ExitInstance when
// InitInstance fails). Returns the exit code.
int AfxWinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow);
