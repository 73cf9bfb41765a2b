// The editor in the test's own process: a temporary KVROOT with the sample model database, the
// sample roles plus a drawing role, two accounts made by the real kvuser tool (one holding
// "operator" and "graphedt", one with "operator" only), and the application started as the
// program starts it. Modal questions are answered through compat's input scripts.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "Drafton/DraftonApp.h"
#include "Drafton/DraftonDoc.h"
#include "Drafton/DraftonView.h"
#include "Drafton/EditorDefaults.h"
#include "Drafton/MainFrm.h"
#include "Drafton/ViewWnd.h"
#include "Jonquel/Rbac.h"
#include "LeastCostAccounts.h"
#include "RunProgram.h"
#include "Sorbin/Admin.h"
#include "Sorbin/DBOption.h"
#include "TempRoot.h"
#include "compat/gbk.h"
#include "compat/wnd/input_driver.h"
#include "compat/wnd/input_script.h"
#include "compat/wnd/message_api.h"
#include "compat/wnd/message_clock.h"
#include "compat/wnd/modal.h"
#include "compat/wnd/paint_api.h"

constexpr char kDrawer[] = "小赵";
constexpr char kDrawerPassword[] = "xz-Pass4";
constexpr char kOperator[] = "张三";
constexpr char kOperatorPassword[] = "zs-Pass1";

namespace editortest {

namespace fs = std::filesystem;

// A template root made once: model database, roles and accounts.
inline TempRoot* TemplateRoot() {
  static TempRoot* root = [] {
    auto* made = new TempRoot(false);
    const fs::path sample = fs::path(PROJECT_TEST_SAMPLE_DIR);
    fs::create_directories(made->Join("cfg/rbac"));
    fs::create_directories(made->Join("data"));
    fs::copy(sample / "cfg" / "sorbin", made->Join("cfg/sorbin"), fs::copy_options::recursive);
    fs::copy(sample / "data" / "sorbin", made->Join("data/sorbin"), fs::copy_options::recursive);
    made->WriteFile("cfg/sorbin.ini", "[database]\nbackend=sqlite\n");
    std::string roles;
    std::ifstream in(sample / "cfg" / "rbac" / "roles.ini", std::ios::binary);
    roles.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    roles += std::string("\n[role]\nname=") + "图形员" + "\nlevel=1\nprivileges=operator,graphedt\n";
    made->WriteFile("cfg/rbac/roles.ini", roles);
    const char* old = std::getenv("KVROOT");
    std::string saved = old != nullptr ? old : "";
    setenv("KVROOT", made->Path().c_str(), 1);
    std::string message;
    EXPECT_TRUE(sorbin::CreateDatabases(true, message)) << message;
    KVDB_EndDB();
    struct Account {
      const char* user;
      const char* role;
      const char* password;
    } accounts[] = {{kDrawer, "图形员", kDrawerPassword}, {kOperator, "调度员", kOperatorPassword}};
    for (const Account& a : accounts) {
      ToolRun run = RunProgram(std::string(DRAFTON_PROGRAM_DIR) + "/kvuser",
                               {"user", "add", gbk::ToUtf8Lossy(a.user), gbk::ToUtf8Lossy(a.role)},
                               std::string(a.password) + "\n");
      EXPECT_EQ(0, run.exitCode) << run.out;
    }
    // Every case logs in; the memory-hard work itself is tested with the accounts and kvlogin.
    const std::string rehashed = RehashAtLeastCost({{kDrawer, kDrawerPassword}, {kOperator, kOperatorPassword}});
    EXPECT_EQ("", rehashed);
    if (old != nullptr) setenv("KVROOT", saved.c_str(), 1);
    else unsetenv("KVROOT");
    return made;
  }();
  return root;
}

// Queues the answer of the next log-in dialog.
inline void AnswerLogin(const char* user, const char* password) {
  compat::modal::QueueAnswer(1, std::string(user) + "\n" + password);
}

class EditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = std::make_unique<TempRoot>(true);
    fs::copy(TemplateRoot()->Path(), root_->Path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    fs::create_directories(root_->Join("graph"));
    fs::create_directories(root_->Join("cfg/graphset"));
    compat::modal::ClearAnswers();
    compat::modal::ClearShownMessageBoxes();
    compat::input::Reset();
    ASSERT_NE(0, RBAC_Initialize());
    RBAC_Logout(0);
    g_EditorDefaults = CEditorDefaults();
  }

  void TearDown() override {
    Stop();
    RBAC_Logout(0);
    compat::modal::ClearAnswers();
    compat::input::Reset();
    root_.reset();
  }

  // Starts the editor with the drawing user logged in; false when start-up ended it.
  bool Start(const char* user = kDrawer, const char* password = kDrawerPassword) {
    if (user != nullptr) {
      AnswerLogin(user, password);
      if (RBAC_Login("operator", 1, 0, 0, 0) == 0) return false;
    }
    app_ = std::make_unique<CDraftonApp>();
    app_->m_lpCmdLine = cmdLine_.data();
    started_ = app_->InitInstance() != FALSE;
    Pump();
    return started_;
  }

  void Stop() {
    if (!app_) return;
    if (app_->m_pMainWnd != nullptr && app_->m_pMainWnd->GetSafeHwnd() != nullptr) {
      app_->m_pMainWnd->DestroyWindow();
    }
    Pump();
    app_->ExitInstance();
    MSG quit{};
    while (PeekMessage(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
    app_.reset();
    g_pApp = nullptr;
    g_pDoc = nullptr;
  }

  void Pump() {
    MSG msg{};
    while (PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
      if (msg.message == WM_QUIT) break;
      if (!PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) break;
      if (!app_ || !app_->PreTranslateMessage(&msg)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
      }
    }
    compat::PumpPendingMessages();
  }

  // Steps of an input script (queued answers and dialog actions), then the command.
  void Command(UINT id, const std::string& script = std::string()) {
    if (!script.empty()) {
      std::string error;
      ASSERT_TRUE(compat::input::RunScript(script, &error)) << error;
    }
    Frame()->SendMessage(WM_COMMAND, id, 0);
    Pump();
  }

  CMainFrame* Frame() { return static_cast<CMainFrame*>(app_->m_pMainWnd); }
  CDraftonView* View() { return g_pDoc->GetDraftonView(); }
  std::string Root() const { return root_->Path(); }
  // The system path of a file below the root, as the dialogs hand it over (UTF-8 for a script).
  std::string Sys(const std::string& relative) const { return root_->Path() + "\\" + relative; }
  std::string Title() {
    CString title;
    Frame()->GetWindowText(title);
    return static_cast<LPCTSTR>(title);
  }
  static std::vector<std::string> Boxes() {
    std::vector<std::string> texts;
    for (const compat::modal::Shown& shown : compat::modal::ShownMessageBoxes()) texts.push_back(shown.text);
    compat::modal::ClearShownMessageBoxes();
    return texts;
  }
  std::string Bytes(const std::string& relative) { return root_->ReadFile(relative); }
  static std::string Picture(const std::string& name) {
    fs::create_directories(DRAFTON_PICTURES);
    return std::string(DRAFTON_PICTURES) + "/" + name;
  }

  std::unique_ptr<TempRoot> root_;
  std::unique_ptr<CDraftonApp> app_;
  std::string cmdLine_;
  bool started_ = false;
};

}  // namespace editortest
