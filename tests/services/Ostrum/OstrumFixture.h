// A temporary KVROOT with the shipped model, real-time tables and settings, operators with chosen
// areas and a short command delay; a command interface and control-state word handed to the
// dialogs as the main frame hands them; helpers to drive a dialog and read the databases.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Fennick.h"
#include "Jonquel/Rbac.h"
#include "Jonquel/Settings.h"
#include "Kestane.h"
#include "Kestane/RdbAdmin.h"
#include "Ostrum.h"
#include "Pallow/Bbd.h"
#include "Sorbin/Admin.h"
#include "RealtimeFields.h"
#include "TempRoot.h"
#include "TestProcess.h"
#include "Yarrick/Aoj.h"
#include "afxcontrols.h"
#include "afxdlg.h"
#include "compat/gbk.h"
#include "compat/wnd/message_clock.h"
#include "compat/wnd/modal.h"
#include "compat/wnd/paint_api.h"

inline std::string SamplePath(const std::string& relative) { return std::string(OSTRUM_SAMPLE_DIR) + "/" + relative; }

struct Operator {
  const char* user;
  const char* role;
  const char* password;
};
// Model area values are 1 (station SS01) and 2 (SS02).
inline const std::vector<Operator>& Operators() {
  static const std::vector<Operator> list = {
      {"张三", "调度员", "zs-Pass1"},  // every area for every right
      {"小赵", "维护员", "xz-Pass4"},  // no "operator"
      {"c1", "C1", "c1-Pass"},         // control in area 1 only
  };
  return list;
}
inline const char* PasswordOf(const std::string& user) {
  for (const Operator& o : Operators())
    if (user == o.user) return o.password;
  return "";
}

inline std::string U8(const std::string& gbkText) { return gbk::ToUtf8Lossy(gbkText); }

class OstrumTest : public ::testing::Test, protected RealtimeFields {
 public:
  static void SetUpTestSuite() {
    if (templateRoot_ != nullptr) return;
    templateRoot_ = new TempRoot(true);
    std::filesystem::copy(SamplePath("cfg"), templateRoot_->Join("cfg"), std::filesystem::copy_options::recursive);
    std::filesystem::copy(SamplePath("data"), templateRoot_->Join("data"), std::filesystem::copy_options::recursive);
    std::string message;
    ASSERT_TRUE(sorbin::CreateDatabases(true, message)) << message;
    jonquel::Settings settings;
    ASSERT_TRUE(jonquel::ParseRolesFile(templateRoot_->ReadFile("cfg/rbac/roles.ini"), settings, message)) << message;
    jonquel::Role c1;
    c1.name = "C1";
    c1.level = 1;
    c1.privileges = {"operator"};
    c1.areas[0] = 2;  // S: area 2
    c1.areas[1] = 1;  // C: area 1
    c1.areas[2] = 2;
    c1.areas[3] = 3;
    settings.roles.push_back(c1);
    for (const Operator& o : Operators()) {
      jonquel::Account a;
      a.name = o.user;
      a.role = o.role;
      ASSERT_TRUE(jonquel::SetPassword(a, o.password));
      settings.accounts.push_back(a);
    }
    ASSERT_TRUE(jonquel::SaveSettings(settings, message)) << message;
    templateRoot_->WriteFile("cfg/fennick.ini", "[命令执行]\n延时毫秒=20\n");
  }
  static void TearDownTestSuite() {
    delete templateRoot_;
    templateRoot_ = nullptr;
  }

  void SetUp() override {
    root_ = std::make_unique<TempRoot>(true);
    std::filesystem::copy(templateRoot_->Join("cfg"), root_->Join("cfg"), std::filesystem::copy_options::recursive);
    std::filesystem::copy(templateRoot_->Join("data"), root_->Join("data"), std::filesystem::copy_options::recursive);
    std::string message;
    ASSERT_EQ(RDB_OK, rdb::CreateDatabase(true, message)) << message;
    ASSERT_NE(0, RBAC_Initialize());
    compat::modal::ClearAnswers();
    compat::modal::ClearShownMessageBoxes();
    DrainReplies();
    csi_ = std::make_unique<CScdCsi>();
    state_ = 0;
    SetSysCtrlPara(csi_.get(), &state_);
    owner_ = CreateWindowEx(0, AFX_WND_CLASS, "画面", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 800, 600, nullptr,
                            nullptr, nullptr, nullptr);
    ASSERT_NE(owner_, nullptr);
  }
  void TearDown() override {
    // A command still waiting out its delay is carried out in this test's root, not the template's.
    fennick::WaitForAcceptedCommands();
    dialogs_.clear();
    if (IsWindow(owner_)) DestroyWindow(owner_);
    ostrum::ClearSysCtrlPara();
    csi_.reset();
    RBAC_Logout(0);
    DrainReplies();
    compat::UseSteadyMessageClock();
    compat::modal::ClearAnswers();
    root_.reset();
  }

  void LogIn(const std::string& user) { ASSERT_EQ(1, RBAC_InitUserInfo(0, user.c_str(), PasswordOf(user))); }

  // A dialog made as the runtime makes it: constructed, created modeless from its template with
  // the display window as parent, and kept until the test ends.
  template <class Dialog, class... Args>
  Dialog* Make(UINT templateId, Args... args) {
    auto dialog = std::make_unique<Dialog>(args...);
    EXPECT_TRUE(dialog->Create(templateId, CWnd::FromHandle(owner_))) << templateId;
    Dialog* raw = dialog.get();
    dialogs_.push_back(std::move(dialog));
    return raw;
  }

  static void Click(CBaseOstrum* dialog, int id) {
    HWND item = ::GetDlgItem(dialog->m_hWnd, id);
    ASSERT_NE(item, nullptr) << id;
    ::SendMessage(dialog->m_hWnd, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(item));
  }
  static void Check(CBaseOstrum* dialog, int id) {
    ::SendDlgItemMessage(dialog->m_hWnd, IDC_OSTRUM_STATE0, BM_SETCHECK, BST_UNCHECKED, 0);
    ::SendDlgItemMessage(dialog->m_hWnd, IDC_OSTRUM_STATE1, BM_SETCHECK, BST_UNCHECKED, 0);
    ::SendDlgItemMessage(dialog->m_hWnd, id, BM_SETCHECK, BST_CHECKED, 0);
  }
  static void Type(CBaseOstrum* dialog, int id, const char* text) { ::SetDlgItemText(dialog->m_hWnd, id, text); }
  static std::string Text(CBaseOstrum* dialog, int id) {
    char buffer[512] = {};
    ::GetDlgItemText(dialog->m_hWnd, id, buffer, sizeof buffer);
    return buffer;
  }
  // Polls the dialog as the main frame's one-second timer does, until its command is answered.
  static bool AwaitReply(CBaseOstrum* dialog) {
    return WaitUntil([&] {
      dialog->TimerProc();
      return !dialog->IsWaiting();
    });
  }

  // Lets the windows handle what is queued for them (painting of the controls included).
  static void Pump() {
    MSG msg{};
    for (int guard = 0; guard < 10000 && PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++guard) {
      if (msg.message == WM_QUIT) break;
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
  }
  static void Snapshot(CBaseOstrum* dialog, const std::string& path) {
    dialog->ShowWindow(SW_SHOW);
    Pump();
    dialog->UpdateWindow();
    Pump();
    ASSERT_TRUE(compat::SaveWindowPng(dialog->m_hWnd, path.c_str()));
  }

  static void DrainReplies() {
    CScdCsi csi;
    char* record = nullptr;
    int length = 0;
    while (csi.ScadaReply("", &record, &length) != 0) {
    }
  }

  static std::vector<fennick::CommandLogEntry> Log() {
    std::vector<fennick::CommandLogEntry> entries;
    EXPECT_TRUE(fennick::ReadCommandLog(entries));
    return entries;
  }

  std::unique_ptr<TempRoot> root_;
  std::unique_ptr<CScdCsi> csi_;
  int state_ = 0;
  HWND owner_ = nullptr;
  std::vector<std::unique_ptr<CBaseOstrum>> dialogs_;
  static inline TempRoot* templateRoot_ = nullptr;
};
