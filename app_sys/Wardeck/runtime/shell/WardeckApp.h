// CWardeckApp: the runtime's application object. Its start-up makes sure one runtime runs on the
// workstation, logs the operator in, creates the main frame over all monitors with one child
// frame and view per monitor and loads the start-up plug-ins; its shut-down undoes that.
//
// Command-line arguments live in fixed 24-byte fields: a longer one stops the start-up. The
// password is wiped from the process's argument memory as soon as it is copied, and never logged.
#pragma once

#include <string>
#include <vector>

#include "afxframe.h"

class CMainFrame;

class CWardeckApp : public CWinApp {
 public:
  static constexpr size_t kArgumentField = 24;
  static constexpr size_t kPluginEntryField = 40;

  CWardeckApp();

  // The program's arguments (without the program name); main hands them over before running.
  // The memory stays the caller's: the password argument is overwritten in place.
  void SetArguments(int count, char** arguments);

  BOOL InitInstance() override;
  int ExitInstance() override;

  // Empties the start-up plug-in list and fills it from [提前加载插件] of the runtime ini.
  void ReadPluginList();
  const std::vector<std::string>& GetPluginList() const { return plugins_; }

  // The log-in fields, for tests (the password field is cleared after the log-in).
  const char* GetLoginUser() const { return user_; }

 protected:
  afx_msg void OnAppAbout();
  DECLARE_MESSAGE_MAP()

 private:
  // 1 when the arguments fit their fields (and were copied), 0 after the refusal message.
  int TakeArguments();
  void LoadStartupPlugins();
  // One log line with the frame's place, and one per child frame.
  void LogLayout(CMainFrame* frame, int screens);

  std::vector<std::string> plugins_;
  int argumentCount_ = 0;
  char** arguments_ = nullptr;
  char user_[kArgumentField] = {};
  char password_[kArgumentField] = {};
  void* instanceMutex_ = nullptr;
};

// Shows a start-up progress text in the splash window (created on first use); null closes it.
void ShowSplashText(const char* text);

// The one application object.
extern CWardeckApp theApp;
