// Device diagnosis bound by name, as the runtime binds it, over the sample model and real-time tables.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Kestane.h"
#include "Kestane/RdbAdmin.h"
#include "Morrin/Diagnose.h"
#include "Sorbin/Admin.h"
#include "TempRoot.h"
#include "afxcontrols.h"
#include "afxdlg.h"
#include "compat/gdi/surface.h"
#include "compat/gbk.h"
#include "compat/sys/library.h"
#include "compat/wnd/message_api.h"
#include "compat/wnd/paint_api.h"
#include "resource.h"

namespace {

std::string SamplePath(const std::string& relative) { return std::string(MORRIN_SAMPLE_DIR) + "/" + relative; }

// Reads the list box through messages, as its contents are held by the window. LB_GETTEXT is given
// no buffer size, so each line must fit in 256 bytes with its terminator.
std::vector<std::string> ListLines(HWND window) {
  HWND list = GetDlgItem(window, IDC_MORRIN_POINTS);
  std::vector<std::string> lines;
  int count = static_cast<int>(SendMessage(list, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    char text[256] = {};
    SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
    lines.emplace_back(text);
  }
  return lines;
}

std::string ItemText(HWND window, int id) {
  char text[256] = {};
  GetDlgItemText(window, id, text, sizeof text);
  return text;
}

// Gives each test its own copy of the sample files, freshly created databases and a loaded module.
// Windows opened through Open are remembered so that TearDown can close those a test left behind.
class DiagnoseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::copy(SamplePath("cfg"), root_.Join("cfg"), std::filesystem::copy_options::recursive);
    std::filesystem::copy(SamplePath("data"), root_.Join("data"), std::filesystem::copy_options::recursive);
    std::string message;
    ASSERT_TRUE(sorbin::CreateDatabases(true, message)) << message;
    ASSERT_EQ(RDB_OK, rdb::CreateDatabase(true, message)) << message;
    module_ = LoadLibrary("Morrin");
    ASSERT_NE(nullptr, module_);
    // The lookup returns an untyped function pointer, so the compiler can't check that
    // PFN_Diagnose matches the exported function. The pointer is valid only while the module stays
    // loaded.
    diagnose_ = reinterpret_cast<PFN_Diagnose>(GetProcAddress(module_, "Diagnose"));
    ASSERT_NE(nullptr, diagnose_);
  }
  void TearDown() override {
    for (HWND w : opened_) {
      // A test may have closed the window already, and a handle appears twice when Open returned
      // the same window again, so each one is checked first.
      if (IsWindow(w)) DestroyWindow(w);
    }
    // Pending messages are handled before the module is freed, since window code may live in it.
    // The null check is needed because TearDown also runs after a failed SetUp.
    compat::PumpPendingMessages();
    if (module_ != nullptr) FreeLibrary(module_);
  }
  HWND Open(const char* code) {
    HWND w = diagnose_(code);
    if (w != nullptr) opened_.push_back(w);
    return w;
  }
  // Writes one point's status into the real-time database in three steps: prepare, add the value,
  // execute. A failed assertion here leaves only this helper, so the calling test carries on.
  void SetPointStatus(const char* table, const char* code, int status) {
    std::string password;
    ASSERT_TRUE(rdb::GetClientPassword("sa", password));
    CRdbCltAccess access;
    access.SetUserPwd("sa", password.c_str());
    ASSERT_EQ(RDB_OK, access.UpdateInit());
    ASSERT_EQ(RDB_OK, access.UpdateData(table, code, "Status", RDB_TYPE_INT, &status));
    ASSERT_EQ(RDB_OK, access.UpdateExec(0));
  }

  TempRoot root_;
  HMODULE module_ = nullptr;
  PFN_Diagnose diagnose_ = nullptr;
  std::vector<HWND> opened_;
};

TEST_F(DiagnoseTest, ADeviceShowsItsStateAndItsPoints) {
  HWND window = Open("DEV0001");
  ASSERT_NE(nullptr, window);
  char title[128] = {};
  GetWindowText(window, title, sizeof title);
  EXPECT_STREQ("设备诊断 - DEV0001", title);
  EXPECT_TRUE(IsWindowVisible(window));
  EXPECT_EQ("设备: DEV0001  1#进线开关", ItemText(window, IDC_MORRIN_DEVICE));
  EXPECT_EQ("状态: 正常", ItemText(window, IDC_MORRIN_STATE));
  std::vector<std::string> lines = ListLines(window);
  // Status points first (a virtual one among them), then measured ones, each in code order.
  ASSERT_EQ(5u, lines.size());
  // Searching backwards from position 0 can match only at the start, so this tests a prefix. The
  // value and state after the name are left open for this point.
  EXPECT_EQ(0u, lines[0].rfind("VP0001  1#进线虚拟位置  ", 0)) << gbk::ToUtf8Lossy(lines[0]);
  EXPECT_EQ("YX0001  1#进线开关位置  合  正常", lines[1]) << gbk::ToUtf8Lossy(lines[1]);
  EXPECT_EQ(0u, lines[2].rfind("YX0002  ", 0));
  EXPECT_EQ("YC0001  1#进线电压  10.50  正常", lines[3]) << gbk::ToUtf8Lossy(lines[3]);
  EXPECT_EQ(0u, lines[4].rfind("YC0002  ", 0));
  EXPECT_EQ("测点 5 个，异常 0 个", ItemText(window, IDC_MORRIN_SUMMARY));
  // Waiting messages, including any repaint, are handled first so that the saved picture shows the
  // finished window.
  compat::PumpPendingMessages();
  std::string png = compat::ProgramFolder() + "/morrin_diagnosis.png";
  EXPECT_TRUE(compat::SaveWindowPng(window, png.c_str())) << png;

  // The data dialog opens over the window; a second call brings the same window forward.
  EXPECT_EQ(window, Open("DEV0001"));

  // A state change shows at the next refresh.
  SetPointStatus("analog", "YC0002", 256);
  // Sending the timer message directly runs the refresh before the call returns, so the test
  // needn't wait for the real timer. YC0002 is the fifth line, index 4, and the count of abnormal
  // points goes from 0 to 1.
  SendMessage(window, WM_TIMER, 1, 0);
  EXPECT_NE(std::string::npos, ListLines(window)[4].find("异常"));
  EXPECT_EQ("测点 5 个，异常 1 个", ItemText(window, IDC_MORRIN_SUMMARY));

  // Closed by its button, the window goes; the next call opens a new one.
  SendMessage(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  // Messages still waiting after the click are handled before the test checks that the window is
  // gone.
  compat::PumpPendingMessages();
  EXPECT_FALSE(IsWindow(window));
  HWND again = Open("DEV0001");
  ASSERT_NE(nullptr, again);
  EXPECT_TRUE(IsWindow(again));
}

TEST_F(DiagnoseTest, UnknownDevicesGiveNull) {
  // YX0001 exists, but as a point listed under DEV0001 and not as a device, so it must give null
  // too. The last code contains quotes and must be compared as plain text, matching no device.
  for (const char* code : {"NO_SUCH_DEVICE", "", "YX0001", "DEV0001' or '1'='1"}) {
    EXPECT_EQ(nullptr, Open(code)) << code;
  }
  EXPECT_EQ(nullptr, Open(nullptr));
  HWND three = Open("DEV0003");
  ASSERT_NE(nullptr, three);
  EXPECT_EQ(3u, ListLines(three).size());  // VP0003, YX0005 and YC0007
}

}  // namespace
