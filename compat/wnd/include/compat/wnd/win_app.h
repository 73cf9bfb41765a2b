// CWinApp: the application object with the user-interface thread's message loop (idle work,
// pre-translation), and the process-wide accessors. The thread side (CWinThread, AfxBeginThread,
// AfxGetThread) is the base layer's; the application adds a message map, as commands reach it.
#pragma once

#include <memory>
#include <string>

#include "compat/collections.h"
#include "compat/sys/winthread.h"
#include "compat/wnd/wnd.h"

class CCommandLineInfo;
class CDocTemplate;
class CDocument;
class CRecentFileList;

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
  void SetRegistryKey(UINT nIDRegistryKey);

  // ---- Profile settings: a private-profile file KVROOT\cfg\<key>-<program>.ini (or
  // KVROOT\cfg\<program>.ini without a registry key) ----
  CString GetProfileString(LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszDefault = nullptr);
  UINT GetProfileInt(LPCSTR lpszSection, LPCSTR lpszEntry, int nDefault);
  BOOL WriteProfileString(LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszValue);
  BOOL WriteProfileInt(LPCSTR lpszSection, LPCSTR lpszEntry, int nValue);
  // The system path of that file.
  CString GetProfilePath() const;

  // The look of dialogs is always three-dimensional here: both succeed and change nothing.
  BOOL Enable3dControls() { return TRUE; }
  BOOL Enable3dControlsStatic() { return TRUE; }

  // ---- Documents (defined by the framework library, compat_frame) ----
  // Loads the recent-file list (nMaxMRU entries) from the profile.
  void LoadStdProfileSettings(UINT nMaxMRU = 4);
  void SaveStdProfileSettings();
  void AddDocTemplate(CDocTemplate* pTemplate);  // the application owns it from now on
  POSITION GetFirstDocTemplatePosition() const;
  CDocTemplate* GetNextDocTemplate(POSITION& pos) const;
  virtual CDocument* OpenDocumentFile(LPCSTR lpszFileName);
  virtual void AddToRecentFileList(LPCSTR lpszPathName);
  void ParseCommandLine(CCommandLineInfo& rCmdInfo);
  // Carries out what the command line asked (a default record: File New). FALSE when it failed.
  BOOL ProcessShellCommand(CCommandLineInfo& rCmdInfo);
  virtual BOOL SaveAllModified();
  void CloseAllDocuments(BOOL bEndSession);
  int GetOpenDocumentCount();
  // The file dialog of File Open and Save As; FALSE when cancelled.
  BOOL DoPromptFileName(CString& fileName, UINT nIDSTitle, DWORD lFlags, BOOL bOpenFileDialog,
                        CDocTemplate* pTemplate);

  afx_msg void OnFileNew();
  afx_msg void OnFileOpen();
  afx_msg void OnFilePrintSetup();
  afx_msg void OnAppExit();
  afx_msg BOOL OnOpenRecentFile(UINT nID);

  CRecentFileList* m_pRecentFileList = nullptr;
  // The framework library's state (templates, recent list); owned here, shaped there.
  std::shared_ptr<void> m_frameState;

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
