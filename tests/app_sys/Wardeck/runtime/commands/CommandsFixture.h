// A main frame and one view in the test's process, on a temporary root with three more operators:
// "maint" without "operator", "area1" holding "operator" with only area 1 for right "S".
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "Cadwin.h"
#include "Fennick/CommandLog.h"
#include "Jonquel/Rbac.h"
#include "LeastCostAccounts.h"
#include "RunProgram.h"
#include "RuntimeRoot.h"
#include "Sorbin/Admin.h"
#include "Sorbin/DBOption.h"
#include "compat/gbk.h"
#include "compat/wnd/message_api.h"
#include "compat/wnd/message_clock.h"
#include "compat/wnd/modal.h"
#include "compat/wnd/screen.h"
#include "res/shell_ids.h"
#include "shell/MainFrame.h"
#include "view/WardeckView.h"

struct TestUser {
  const char* name;
  const char* password;
};
inline const TestUser kDispatcher{"dispatcher", "dp-Pass1"};
inline const TestUser kMaint{"maint", "mt-Pass4"};
inline const TestUser kArea1{"area1", "a1-Pass5"};

// The installation plus the role and the two operators above, made once per process.
inline const RuntimeRoot::Template& CommandsTemplate() {
  static const RuntimeRoot::Template made = RuntimeRoot::Extend(RuntimeRoot::Base(), [] {
    const std::string kvuser = RuntimeRoot::Program("kvuser");
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"role", "add", "area1op", "2"},
             {"role", "privileges", "area1op", "operator"},
             {"role", "areas", "area1op", "S", "1"},
             {"role", "areas", "area1op", "C", "1"}}) {
      ToolRun run = RunProgram(kvuser, args);
      if (run.exitCode != 0) return "kvuser " + args[0] + " " + args[1] + " failed: " + run.out;
    }
    ToolRun maint = RunProgram(kvuser, {"user", "add", kMaint.name, u8"维护员"}, std::string(kMaint.password) + "\n");
    if (maint.exitCode != 0) return "kvuser user add maint failed: " + maint.out;
    ToolRun area = RunProgram(kvuser, {"user", "add", kArea1.name, "area1op"}, std::string(kArea1.password) + "\n");
    if (area.exitCode != 0) return "kvuser user add area1 failed: " + area.out;
    // The cases log in and confirm commands hundreds of times.
    return RehashAtLeastCost({{kDispatcher.name, kDispatcher.password},
                              {kMaint.name, kMaint.password},
                              {kArea1.name, kArea1.password}});
  });
  return made;
}

class CommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    compat::UseLeastPasswordCostInThisProcess(true);
    ASSERT_TRUE(root_.Ok()) << root_.Error();
    // Commands are carried out at once, so what was sent shows in the command log without delay.
    root_.WriteFile("cfg/fennick.ini", "[命令执行]\n延时毫秒=0\n");
    Begin();
  }
  void TearDown() override { End(); }

  // The per-run part: databases, log-in settings, the log. A test that runs several sessions
  // calls End() and Begin() between them.
  void Begin() {
    compat::SetMonitorLayout({{0, 0, 1280, 1024}, {1280, 0, 2560, 1024}});
    compat::modal::ClearAnswers();
    compat::modal::ClearShownMessageBoxes();
    ASSERT_EQ(1, KVDB_StartDB());
    ASSERT_NE(0, RBAC_Initialize());
    InitLog("wardeck_commands_tests");
  }
  void End() {
    if (::IsWindow(host_)) ::DestroyWindow(host_);
    if (frame_ != nullptr && ::IsWindow(frameWindow_)) {
      frame_->SetExitAllowed(1);
      ::SendMessage(frameWindow_, WM_CLOSE, 0, 0);
    }
    compat::PumpPendingMessages();
    g_pMainFrame = nullptr;
    compat::UseSteadyMessageClock();
    compat::modal::ClearAnswers();
    ExitLog();
    RBAC_Logout(0);
    KVDB_EndDB();
    compat::SetMonitorLayout({});
    frame_ = nullptr;
    view_ = nullptr;
  }

  // Logs the user in, makes the main frame and a view on screen 0 served by it.
  void Start(const TestUser& user) {
    ASSERT_EQ(1, RBAC_InitUserInfo(0, user.name, user.password));
    frame_ = new CMainFrame;
    ASSERT_TRUE(frame_->LoadFrame(IDR_MAINFRAME, WS_POPUP));
    frameWindow_ = frame_->m_hWnd;
    g_pMainFrame = frame_;
    SetDisplayHost(nullptr);
    host_ = ::CreateWindowEx(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 1280, 1024, nullptr, nullptr, nullptr,
                             nullptr);
    ASSERT_NE(nullptr, host_);
    view_ = new CWardeckView;
    ASSERT_TRUE(view_->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 1280, 1024),
                              CWnd::FromHandle(host_), AFX_IDW_PANE_FIRST, nullptr));
    compat::modal::ClearShownMessageBoxes();
  }

  // A command as a control sends it: the framework's own gate (a menu command whose update handler
  // disables it is dropped) does not apply, so the handler's own check is what is tested.
  void Command(UINT id) { view_->SendMessage(WM_COMMAND, id, reinterpret_cast<LPARAM>(host_)); }
  std::string Tip() { return static_cast<const char*>(frame_->GetMessageTip().GetText()); }
  // The process log as written so far (UTF-8).
  std::string Log() { return root_.ReadFile("log/wardeck_commands_tests.log"); }

  static std::vector<fennick::CommandLogEntry> Sent() {
    std::vector<fennick::CommandLogEntry> entries;
    fennick::ReadCommandLog(entries);
    return entries;
  }
  // The command log once it holds count entries (bounded wait).
  static std::vector<fennick::CommandLogEntry> SentWhen(size_t count) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    std::vector<fennick::CommandLogEntry> entries = Sent();
    while (entries.size() < count && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      entries = Sent();
    }
    return entries;
  }

  // Loads model rows (UTF-8 CSV with its header) into a table.
  void LoadModelRows(const std::string& table, const std::string& csv) {
    const std::string file = root_.Join("data/" + table + ".csv");
    root_.WriteFile("data/" + table + ".csv", csv);
    std::string message;
    ASSERT_TRUE(sorbin::LoadCsv("KVMODEL." + table, file, message)) << message;
  }

  RuntimeRoot root_{CommandsTemplate()};
  CMainFrame* frame_ = nullptr;
  HWND frameWindow_ = nullptr;
  HWND host_ = nullptr;
  CWardeckView* view_ = nullptr;
};
