// A main frame (with its device window) in the test's process, on a temporary root holding a
// device "DEVT1" with six switch outputs, a local/remote point, an analog output and the points
// of the status page, "DEVT2" in another area, "DEVT3" with a supervised output, and three more
// operators: "maint" without "operator", "area1" holding "operator" with areas 1 for "S" and "C"
// only, and "dispatcher" with every area.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "Cadwin.h"
#include "Fennick/CommandLog.h"
#include "Jonquel/Rbac.h"
#include "Kestane/RdbAdmin.h"
#include "RunProgram.h"
#include "RuntimeRoot.h"
#include "Sorbin/Admin.h"
#include "Sorbin/DBOption.h"
#include "compat/gbk.h"
#include "compat/paths.h"
#include "compat/wnd/message_api.h"
#include "compat/wnd/message_clock.h"
#include "compat/wnd/modal.h"
#include "compat/wnd/screen.h"
#include "device/DevControlPage.h"
#include "device/DevStatusPage.h"
#include "device/DeviceWnd.h"
#include "display/GWnd.h"
#include "res/device_ids.h"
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

// Pumps messages until done() holds or the bound passes.
template <typename Done>
inline bool PumpUntil(Done done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    compat::PumpPendingMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}


class DeviceTest : public ::testing::Test {
 protected:
  // The root, its operators and its model are made once for the suite (the password hashing and
  // the database builds are what take time); every test starts from the same values.
  static void SetUpTestSuite() {
    root_ = new RuntimeRoot;
    if (!root_->Ok()) return;
    const std::string kvuser = RuntimeRoot::Program("kvuser");
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"role", "add", "area1op", "2"},
             {"role", "privileges", "area1op", "operator"},
             {"role", "areas", "area1op", "S", "1"},
             {"role", "areas", "area1op", "C", "1"}}) {
      RunProgram(kvuser, args);
    }
    RunProgram(kvuser, {"user", "add", kMaint.name, u8"维护员"}, std::string(kMaint.password) + "\n");
    RunProgram(kvuser, {"user", "add", kArea1.name, "area1op"}, std::string(kArea1.password) + "\n");
    root_->WriteFile("cfg/fennick.ini", "[命令执行]\n延时毫秒=0\n");
    modelError_.clear();
    LoadModel();
  }
  static void TearDownTestSuite() {
    delete root_;
    root_ = nullptr;
  }

  void SetUp() override {
    ASSERT_TRUE(root_ != nullptr && root_->Ok()) << (root_ ? root_->Error() : "");
    ASSERT_TRUE(modelError_.empty()) << modelError_;
    compat::SetMonitorLayout({{0, 0, 1280, 1024}});
    compat::modal::ClearAnswers();
    compat::modal::ClearShownMessageBoxes();
    ASSERT_EQ(1, KVDB_StartDB());
    ASSERT_NE(0, RBAC_Initialize());
    InitLog("wardeck_device_tests");
    std::filesystem::remove(compat::ResolvePath(fennick::CommandLogPath()));
    WriteLockScript(nullptr);
    SetDigital({});
    SetAnalog(50.0f, 0);
  }

  void TearDown() override {
    if (::IsWindow(host_)) ::DestroyWindow(host_);
    if (frame_ != nullptr && ::IsWindow(frameWindow_)) {
      frame_->SetExitAllowed(1);
      ::SendMessage(frameWindow_, WM_CLOSE, 0, 0);
    }
    compat::PumpPendingMessages();
    g_pMainFrame = nullptr;
    compat::modal::ClearAnswers();
    ExitLog();
    RBAC_Logout(0);
    KVDB_EndDB();
    compat::SetMonitorLayout({});
  }

  // The model of the devices, beside the sample's (UTF-8 CSV; the loader converts). Measurement
  // types, states and the application system are the sample's: 1 switch, 150 local/remote, 610
  // protection (a type the status page leaves out), 3 current.
  static void LoadModel() {
    LoadRows("TB1001_GROUP", u8"F1001_GROUPCODE,F1001_GROUPDESC\nGT1,一号变电所\n");
    LoadRows("TB1004_DEVICE",
             u8"F1004_DEVCODE,F1004_DEVDESC,F1001_GROUPCODE,F1010_APPSYSID,F1000_AOJ\n"
             u8"DEVT1,1#进线开关,GT1,1,1\nDEVT2,2#进线开关,GT1,1,2\nDEVT3,3#进线开关,GT1,1,1\n");
    // DK0001..DK0006 the switch outputs, DK0007 the local/remote point, DK0008 a signal left out.
    std::string digital = "F4009_POINTCODE,F4009_POINTDESC,F1004_DEVCODE,F4004_MEASTYPEID,F4009_POINTNO,F4009_AOJ\n";
    for (int i = 1; i <= 6; ++i) {
      digital += "DK000" + std::to_string(i) + u8",开关" + std::to_string(i) + ",DEVT1,1," + std::to_string(i) + ",1\n";
    }
    digital += u8"DK0007,远方就地,DEVT1,150,7,1\nDK0008,保护动作,DEVT1,610,8,1\nDK0009,二号开关,DEVT2,1,1,2\nDK0010,三号开关,DEVT2,1,2,2\n"
               u8"DK0011,监护开关,DEVT3,1,1,1\n";
    LoadRows("TB4009_DIGPOINT", digital);
    std::string outputs =
        "F4011_POINTCODE,F4011_CTRLVALUE,F4025_DESCVALUE,F4011_SUPERVISE,F4011_CTRLACTION,F4011_AOJ,F4011_CTLPERMSVPT\n";
    for (int i = 1; i <= 6; ++i) {
      // DK0002's output lies in area 2; DK0003's interlock is the script "lock.lua".
      const std::string tail = std::string(i == 2 ? "2" : "1") + (i == 3 ? ",lock.lua" : ",") + "\n";
      outputs += "DK000" + std::to_string(i) + ",0,1,0,1," + tail;
      outputs += "DK000" + std::to_string(i) + ",1,2,0,1," + tail;
    }
    // DK0011's control needs a supervisor.
    outputs += "DK0009,1,2,0,1,2,\nDK0010,1,2,0,1,1,\nDK0011,0,1,2,1,1,\nDK0011,1,2,2,1,1,\n";
    LoadRows("TB4011_DO", outputs);
    LoadRows("TB4007_ANAPOINT",
             u8"F4007_POINTCODE,F4007_POINTDESC,F1004_DEVCODE,F4004_MEASTYPEID,F4007_POINTNO,F4007_HIREASON,"
             u8"F4007_LOREASON,F4007_AOJ\nDA0001,频率,DEVT1,3,1,0,0,1\nDA0002,频率,DEVT2,3,1,55,45,2\n");
    LoadRows("TB4008_AO", "F4007_POINTCODE,F4008_SUPERVISE,F4008_CTRLACTION,F4008_AOJ\nDA0001,0,0,1\nDA0002,0,0,2\n");
  }

  static void LoadRows(const std::string& table, const std::string& csv) {
    const std::string file = root_->Join("data/" + table + ".csv");
    root_->WriteFile("data/" + table + ".csv", csv);
    std::string message;
    if (!sorbin::LoadCsv("KVMODEL." + table, file, message)) modelError_ += table + ": " + message + "\n";
  }

  struct Digital {
    const char* code;
    int value;
    int status;
  };
  // The real-time "digital" rows of the device (others as given), every one present.
  void SetDigital(const std::vector<Digital>& changes) {
    std::string csv = "PointCode,Value,Status\n";
    for (int i = 1; i <= 11; ++i) {
      std::string code = (i < 10 ? "DK000" : "DK00") + std::to_string(i);
      int value = 0, status = 0;
      for (const Digital& d : changes) {
        if (code == d.code) {
          value = d.value;
          status = d.status;
        }
      }
      csv += code + "," + std::to_string(value) + "," + std::to_string(status) + "\n";
    }
    size_t rows = 0;
    std::string message;
    ASSERT_EQ(RDB_OK, rdb::LoadTable("digital", csv, rows, message)) << message;
  }
  void SetAnalog(float value, int status, const char* units = "Hz") {
    size_t rows = 0;
    std::string message;
    std::string csv = "PointCode,Value,Status,Units\n";
    for (const char* code : {"DA0001", "DA0002"}) {
      csv += std::string(code) + "," + std::to_string(value) + "," + std::to_string(status) + "," + units + "\n";
    }
    ASSERT_EQ(RDB_OK, rdb::LoadTable("analog", csv, rows, message)) << message;
  }

  // Logs the user in and makes the main frame (which makes the device window) and a view.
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
    device_ = frame_->DeviceWindow();
    // No fresh log-in before a control dialog unless a test asks for one.
    frame_->GetSettings().ui.remoteControlRelogin = 0;
    // The idle lock of the once-a-second duties would log the user out in the middle of a test.
    frame_->GetSettings().globalSwitch[wardeck::kIdleLockSeconds] = 0;
    ASSERT_NE(nullptr, device_);
    compat::modal::ClearShownMessageBoxes();
  }
  void SwitchUser(const TestUser& user) { ASSERT_EQ(1, RBAC_InitUserInfo(0, user.name, user.password)); }

  // DEVT1 as a display hands it over: control type, status point, control list.
  void ShowDevice(int tab, int type, const char* statusPoint, const char* list) {
    device_->SetDevice(tab, "DEVT1", type, statusPoint, list, "", 0, 0, 0);
  }
  CDevControlPage* Page() { return device_->GetControlPage(); }

  // What Fennick recorded as sent, and a bounded wait for count entries.
  // The commands carried out, as the command log has them (a refused command has its line too).
  static std::vector<fennick::CommandLogEntry> Sent() {
    std::vector<fennick::CommandLogEntry> entries, sent;
    fennick::ReadCommandLog(entries);
    for (const auto& e : entries)
      if (e.outcome.rfind("拒绝", 0) != 0) sent.push_back(e);
    return sent;
  }
  static std::vector<fennick::CommandLogEntry> SentWhen(size_t count) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    std::vector<fennick::CommandLogEntry> entries = Sent();
    while (entries.size() < count && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      entries = Sent();
    }
    return entries;
  }
  // The texts of the message boxes shown since the last clear (GBK).
  static std::vector<std::string> Boxes() {
    std::vector<std::string> texts;
    for (const auto& shown : compat::modal::ShownMessageBoxes()) texts.push_back(shown.text);
    return texts;
  }
  // The interlock script of DK0003 (null: no file).
  void WriteLockScript(const char* text) {
    std::filesystem::create_directories(root_->Join("data/script"));
    const std::string path = root_->Join("data/script/lock.lua");
    if (text == nullptr) {
      std::filesystem::remove(path);
    } else {
      root_->WriteFile("data/script/lock.lua", text);
    }
  }
  std::string Tip() { return static_cast<const char*>(frame_->GetMessageTip().GetText()); }

  // Presses button id of the page as the user would.
  static void Click(CWnd* page, UINT id) {
    CWnd* button = page->GetDlgItem(id);
    ASSERT_NE(nullptr, button);
    page->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button->m_hWnd));
  }

  static inline RuntimeRoot* root_ = nullptr;
  static inline std::string modelError_;
  CMainFrame* frame_ = nullptr;
  HWND frameWindow_ = nullptr;
  HWND host_ = nullptr;
  CWardeckView* view_ = nullptr;
  CDeviceWnd* device_ = nullptr;
};
