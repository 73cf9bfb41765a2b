// A main frame, a view and one display window in the test's process, on a temporary root whose
// model adds a remote-controlled point of area 2 (YX0007) and a protection device (DEV0004 through
// YX0012). Users: "dispatcher" (operator, every area), "maint" (no operator), "area1" (operator,
// areas 1 for S and C only, no M). Settings: unified control interface off, no fresh log-in for
// controls, no idle lock, unless a test writes others before Start.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CommandsFixture.h"
#include "DisplayFixture.h"
#include "Kestane/RdbAdmin.h"
#include "Kestane/RdbCltAccess.h"
#include "Ostrum/Lookups.h"
#include "host/CommandGate.h"
#include "compat/profile.h"
#include "device/DeviceWnd.h"
#include "display/GWnd.h"
#include "graph/ObjectTypes.h"

class OperatorTest : public CommandsTest {
 protected:
  void SetUp() override {
    CommandsTest::SetUp();
    LoadModelRows("TB4011_DO", "F4011_POINTCODE,F4011_CTRLVALUE,F4025_DESCVALUE,F4011_SUPERVISE,F4011_CTRLACTION,"
                               "F4011_CTLPERMSVPT,F4011_AOJ\nYX0007,0,1,0,1,,2\nYX0007,1,2,0,1,,2\n");
    LoadModelRows("TB4009_DIGPOINT", u8"F4009_POINTCODE,F4009_POINTDESC,F1004_DEVCODE,F4004_MEASTYPEID,F1001_GROUPCODE,"
                                     "F1001_CONCODE,F1010_APPSYSID,F4009_POINTNO,F4009_AOJ\n"
                                     u8"YX0012,保护动作,DEV0004,610,SS02,SS02,1,12,2\n");
    Setting("全局定义", "统一控制界面", "0");
    Setting("界面设置", "遥控登录", "0");
    // No idle lock: its dialog would take the answers the tests queue.
    Setting("全局定义", "空闲锁定时间", "0");
  }
  void TearDown() override {
    wardeck::host::ClearRecentLines();
    CommandsTest::TearDown();
  }

  void Setting(const char* section, const char* key, const char* value) {
    WritePrivateProfileString(section, key, value, root_.IniPath().c_str());
  }

  // Starts as user and opens one display window in the view.
  void StartWithWindow(const TestUser& user) {
    Start(user);
    display_test::DisplaySpec spec;
    spec.boxes = {{0, 0, 400, 400, RGB(0, 0, 0)}};
    spec.client = CRect(0, 0, 400, 400);
    root_.WriteFile("graph/.keep", "");
    const std::string path = display_test::WriteDisplay(root_.Join("graph/operator.svm"), spec);
    wnd_ = view_->CreateDisplayWnd();
    ASSERT_NE(wnd_, nullptr);
    ASSERT_EQ(1, wnd_->LoadDisplay(path.c_str()));
  }

  // Logs another user in, as the frame's duties would take it over.
  void SwitchUser(const TestUser& user) {
    ASSERT_EQ(1, RBAC_InitUserInfo(0, user.name, user.password));
    frame_->CheckUserChange();
  }

  // Writes a status word (and optionally a value) into the real-time database.
  static void SetPoint(const char* table, const char* code, int status, const int* value = nullptr) {
    std::string password;
    ASSERT_TRUE(rdb::GetClientPassword("sa", password));
    CRdbCltAccess access;
    access.SetUserPwd("sa", password.c_str());
    ASSERT_EQ(0, access.UpdateInit());
    ASSERT_EQ(0, access.UpdateData(table, code, "Status", 4, &status));
    if (value != nullptr) {
      ASSERT_EQ(0, access.UpdateData(table, code, "Value", 4, value));
    }
    ASSERT_EQ(0, access.UpdateExec(0));
  }

  // A hot record as hit processing fills it, in hot_: the record the commands are handed.
  void Hot(int shape, int devType, const char* point, const char* device = "", const char* analog = "") {
    hot_ = HotRecord();
    hot_.shape = shape;
    hot_.devType = devType;
    std::snprintf(hot_.device.szYxCode, sizeof hot_.device.szYxCode, "%s", point);
    std::snprintf(hot_.device.szDevCode, sizeof hot_.device.szDevCode, "%s", device);
    std::snprintf(hot_.analogCode, sizeof hot_.analogCode, "%s", analog);
  }

  // Hides every control dialog and the device window, so that a window shown tells of the case at
  // hand.
  void HideDialogs() {
    for (int slot = 1; slot < 20; ++slot) {
      CWnd* dialog = frame_->HostRegistries()->GetControlDlg(slot);
      if (dialog != nullptr && dialog->GetSafeHwnd() != nullptr) dialog->ShowWindow(SW_HIDE);
    }
    CWnd* device = frame_->DeviceWindow();
    if (device != nullptr && device->GetSafeHwnd() != nullptr) device->ShowWindow(SW_HIDE);
  }
  bool SlotShown(int slot) {
    CWnd* dialog = frame_->HostRegistries()->GetControlDlg(slot);
    return dialog != nullptr && dialog->GetSafeHwnd() != nullptr && dialog->IsWindowVisible();
  }

  static std::vector<std::string> Boxes() {
    std::vector<std::string> texts;
    for (const auto& shown : compat::modal::ShownMessageBoxes()) texts.push_back(shown.text);
    return texts;
  }

  CGWnd* wnd_ = nullptr;
  HotRecord hot_;
};
