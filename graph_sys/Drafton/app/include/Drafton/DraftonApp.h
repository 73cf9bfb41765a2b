// The editor's application object: start-up and shut-down of its services, the state of the
// open project (paths, open flag; its windows are the document's CProjectWindows) and the project
// commands.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Drafton/ProjectFile.h"
#include "EasyList.h"
#include "afxframe.h"

class CDraftonDoc;
class CProjectWindows;
class CDraftonView;
class CSelect;

class CDraftonApp : public CWinApp {
 public:
  CDraftonApp();
  ~CDraftonApp() override;

  BOOL InitInstance() override;
  int ExitInstance() override;
  CDocument* OpenDocumentFile(LPCSTR lpszFileName) override;

  void SaveProject() { OnSaveProject(); }
  // The save-project command; 1 when the project and every open display were written.
  int DoSaveProject();
  // Opens a project file by its full path (the open-project command after its dialog).
  int OpenProjectPath(const char* fullPath);
  // Opens the displays and canvases of the records; 1 on success. A failure removes what it made.
  int OpenProjectWindows();
  int OpenSingleFile();
  // Forgets the single-file state (closing the project ends it).
  void ClearSingleFile() {
    m_szSingleFile[0] = '\0';
    m_szSingleName[0] = '\0';
  }
  // The loading path, whole, for the progress display.
  std::string LoadingPath();
  void SetLoadingPath(const char* path);
  void SetMainTitle(const char* title);

  char m_szSingleFile[128] = {};
  char m_szProjectPath[128] = {};
  char m_szProjectName[128] = {};
  char m_szLoadingPath[256] = {};
  char m_szSingleName[64] = {};
  std::atomic<int> m_bProjectOpen{0};
  int m_bNewProjectResult = 0;

  // Start-up steps that a test may stand in for (the services themselves stay real).
  std::string m_strRoot;  // KVROOT trimmed, set in start-up step 9

 protected:
  afx_msg void OnAppAbout();
  afx_msg void OnLogin();
  // Log-out (32913) gives up the edit right; the toggle (32914) logs out while it is held and
  // logs in otherwise. Log-out is enabled and the toggle checked while the right is held.
  afx_msg void OnLogout();
  afx_msg void OnUpdateLogout(CCmdUI* pCmdUI);
  afx_msg void OnLoginToggle();
  afx_msg void OnUpdateLoginToggle(CCmdUI* pCmdUI);
  afx_msg void OnStandardOpen();
  afx_msg void OnNewProject();
  afx_msg void OnOpenProject();
  afx_msg void OnOpenFile();
  afx_msg void OnSaveProject();
  afx_msg void OnSaveProjectAs();
  afx_msg void OnNewWndFile();
  afx_msg void OnCloseProject();
  afx_msg void OnToggleRulers();
  afx_msg void OnWindowManage();
  afx_msg void OnUpdateWhenClosed(CCmdUI* pCmdUI);
  afx_msg void OnUpdateWhenOpen(CCmdUI* pCmdUI);
  DECLARE_MESSAGE_MAP()

 private:
  // The new-project steps; 1 when a project was created.
  int RunNewProject();
  // Opens the display at a chosen full path as "打开文件" does (it must lie under the graph
  // folder); fileName is its name without folders. 1 when it is open.
  int OpenChosenDisplay(const std::string& path, const std::string& fileName);
  void ResetProjectPaths();
  void StartProgress();
  std::atomic<int> m_bProgressStop{0};
  std::atomic<int> m_bProgressDone{1};
  void EndProgress();
  // Discards what a failed opening made: canvases, displays, records; not open.
  void DiscardOpening();
  CDraftonView* View();
  // The project's windows (the document keeps them).
  CProjectWindows& Project();

  std::mutex m_LoadingLock;
  std::thread m_Progress;
  bool m_bCommandLineProject = false;
  CString m_strCommandLineProject;
  bool m_bSelectReady = false;
  bool m_bDbStarted = false;
  bool m_bLibReady = false;
  bool m_bStarted = false;
};

extern CDraftonApp* g_pApp;
extern CDraftonDoc* g_pDoc;
extern CSelect g_Select;
