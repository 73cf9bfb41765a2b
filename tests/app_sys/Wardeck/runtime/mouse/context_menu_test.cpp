// Right clicks on a display window: the menu of the point under the pointer for the logged-in
// user, its items enabled by the user's rights; and the commands of configured menu items.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "DisplayFixture.h"
#include "GWndTestPeer.h"
#include "Jonquel/Rbac.h"
#include "RuntimeRoot.h"
#include "Sorbin/DBOption.h"
#include "compat/menu/menu_api.h"
#include "compat/wnd/modal.h"
#include "graph/PointDevice.h"
#include "WaitBound.h"

using namespace display_test;

namespace {

// What one right click produced. RightClick fills it while the menu is still open, and the tests
// read it once the menu has closed. The count includes separators, which have no entry in the map,
// so it can exceed the map's size. Looking up an id the menu lacks gives false, just as a greyed
// item does.
struct TrackedItems {
  int count = -1;
  std::map<UINT, bool> enabled;
};

class ContextMenuTest : public DisplayTest {
 protected:
  void SetUp() override {
    DisplayTest::SetUp();
    ASSERT_TRUE(model_.Ok()) << model_.Error();
    ASSERT_NE(0, RBAC_Initialize());
    DisplaySpec spec;
    // The box lies at 190 to 200, well away from the devices the tests put at y 10 to 40, so
    // clicks there meet a device and not the box.
    spec.boxes = {{190, 190, 200, 200, kBlue}};
    wnd_ = Open(Display("menu.svm", spec));
    ASSERT_NE(wnd_, nullptr);
    wnd_->GetGraph()->AddLayer("设备", LAYER_TYPE_FEATURE, 0, 0);
    wnd_->GetGraph()->SetWorkLayer("设备");
    compat::modal::ClearAnswers();
  }
  void TearDown() override {
    compat::modal::ClearAnswers();
    RBAC_Logout(0);
    DisplayTest::TearDown();
  }
  // The box is 30 by 30 with its top at y 10, so x = 10 puts the centre at (25, 25) and x = 60 at
  // (75, 25), the points the tests click. The codes are copied unchecked and must fit their
  // fields. The graph keeps the device; the caller must not delete it.
  CPointDevice* Device(double x, const char* devCode, const char* pointCode, int flash) {
    auto* device = new CPointDevice(CFRect(x, 10, x + 30, 40));
    STRUCT_DEVBASEINFO info{};
    info.nDevType = 5;
    std::strcpy(info.szDevCode, devCode);
    std::strcpy(info.szYxCode, pointCode);
    device->SetDevInfo(info);
    device->SetConType(1);
    device->SetFlashType(flash);
    EXPECT_EQ(wnd_->GetGraph()->AddAObject(device), 1);
    return device;
  }
  // Right-clicks at a world point; what the menu shown held (count -1: no menu).
  TrackedItems RightClick(double x, double y) {
    TrackedItems items;
    // Queued before the click, because the menu runs its own loop inside SendMessage and nothing
    // after that call could inspect it while it is open.
    compat::modal::QueueAction([&items](HWND) {
      HMENU menu = compat::menu::TrackedMenu();
      if (!menu) return;
      items.count = GetMenuItemCount(menu);
      for (int i = 0; i < items.count; ++i) {
        const UINT id = GetMenuItemID(menu, i);
        // A separator has id 0 and a submenu has -1; neither can be looked up by command.
        if (id != 0 && id != static_cast<UINT>(-1)) items.enabled[id] = (GetMenuState(menu, id, MF_BYCOMMAND) & MF_GRAYED) == 0;
      }
      // Ends the menu's loop so that the SendMessage below can return.
      EndMenu();
    });
    CFPoint world(x, y);
    CPoint client;
    wnd_->GetGraphGUI()->MapToClient(&world, &client);
    wnd_->SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(client.x, client.y));
    compat::PumpPendingMessages();
    // If no menu opened, the action has not run and still refers to the local items, so it must go
    // before this function returns.
    compat::modal::ClearAnswers();
    return items;
  }

  RuntimeRoot model_;
  CGWnd* wnd_ = nullptr;
};

TEST_F(ContextMenuTest, PointMenuByUserAndRights) {
  Device(10, "DEV1", "YX0001", 2);
  Device(60, "DEV2", "di_Alm_Fire", 0);

  ASSERT_EQ(1, RBAC_InitUserInfo(0, "dispatcher", "dp-Pass1"));
  TrackedItems withUser = RightClick(25, 25);
  EXPECT_EQ(withUser.count, 15);  // "遥信右键菜单", with the device queries after a separator
  EXPECT_TRUE(withUser.enabled[33060]);
  EXPECT_TRUE(withUser.enabled[33035]);  // one point's alarm inhibit
  EXPECT_TRUE(withUser.enabled[33056]);
  EXPECT_TRUE(withUser.enabled[33210]);
  EXPECT_TRUE(withUser.enabled[33211]);
  EXPECT_FALSE(withUser.enabled[33063]);  // flash type 2
  // The window keeps the press in client pixels, so the expected point goes through the same
  // mapping as the click.
  EXPECT_EQ(CGWndTestPeer::LastPoint(*wnd_), [&] {
    CFPoint world(25, 25);
    CPoint client;
    wnd_->GetGraphGUI()->MapToClient(&world, &client);
    return client;
  }());

  // Alarm-only points open nothing, in any case of letters.
  EXPECT_EQ(RightClick(75, 25).count, -1);

  RBAC_Logout(0);
  TrackedItems noUser = RightClick(25, 25);
  EXPECT_EQ(noUser.count, 5);  // "遥信右键菜单_NOUSER": the queries
}

TEST_F(ContextMenuTest, UpdateHandlersFollowTheOperatorRight) {
  // Keeps the last state a handler sets. A handler that never calls Enable leaves it false, which
  // reads as disabled.
  struct Probe : CCmdUI {
    bool on = false;
    void Enable(BOOL enable) override { on = enable != FALSE; }
  };
  struct Case {
    UINT id;
    int flash;
    bool withOperator, withoutOperator;
  } cases[] = {
      {33047, 0, true, false}, {33066, 0, true, false}, {33063, 0, true, false}, {33063, 2, false, false},
      {33048, 0, true, true},  {33055, 0, true, true},  {33200, 0, true, false},  {33203, 0, true, true},
      {33035, 0, true, false},
  };
  // The menu's record is that of the right click that opened it: one device of each flash type.
  Device(10, "DEV1", "YX0001", 0);
  Device(60, "DEV2", "YX0002", 2);
  // Logged in first, then logged out, so the second pass shows what remains without the operator.
  for (int login = 1; login >= 0; --login) {
    if (login) {
      ASSERT_EQ(1, RBAC_InitUserInfo(0, "dispatcher", "dp-Pass1"));
    } else {
      RBAC_Logout(0);
    }
    for (const Case& c : cases) {
      Probe probe;
      probe.m_nID = c.id;
      // Each case clicks again, since the handlers judge the record of the latest click: x 75
      // falls in DEV2 (60 to 90), x 25 in DEV1 (10 to 40).
      RightClick(c.flash == 2 ? 75 : 25, 25);
      ASSERT_EQ(wnd_->MenuHit().flashType, c.flash);
      EXPECT_TRUE(wnd_->OnCmdMsg(c.id, CN_UPDATE_COMMAND_UI, &probe, nullptr)) << c.id;
      EXPECT_EQ(probe.on, login ? c.withOperator : c.withoutOperator) << c.id << " login=" << login;
    }
  }
}

// A program that writes its arguments, one a line, to the file named by RECORD_FILE.
std::string WriteRecorder(const std::string& path) {
  // The arguments go to a temporary name that is then renamed, so a reader that finds the final
  // file finds it complete.
  std::ofstream(path) << "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > \"$RECORD_FILE.tmp\"\nmv \"$RECORD_FILE.tmp\" \"$RECORD_FILE\"\n";
  chmod(path.c_str(), 0755);
  return path;
}

// Polls until the file can be opened and takes its content at once, relying on the writer's
// rename. On timeout it returns a marker that no expected text equals.
std::string WaitForFile(const std::string& path) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kPatientWaitMs);
  while (std::chrono::steady_clock::now() < deadline) {
    std::ifstream in(path);
    if (in) {
      std::stringstream text;
      text << in.rdbuf();
      return text.str();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return "<none>";
}

TEST_F(ContextMenuTest, ConfiguredCommandsRunAsWritten) {
  const std::string record = model_.Join("record.txt");
  setenv("RECORD_FILE", record.c_str(), 1);
  WriteRecorder(model_.Join("Tool"));
  WriteRecorder(model_.Join("Opener"));
  setenv("COMPAT_OPEN_PROGRAM", model_.Join("Opener").c_str(), 1);
  DisplaySpec other;
  other.boxes = {{0, 0, 10, 10, kRed}};
  root_.WriteFile("graph/OCC/.keep", "");
  Display("OCC/下一幅.svm", other);
  model_.WriteFile("a.txt", "text");

  // Id 40960 + n runs entry n, so 1024 entries reach up to id 41983.
  CGWndTestPeer::MenuCommands(*wnd_).SetSize(1024);
  // The recorder is named without an extension, so the .EXE must be dropped for it to start, while
  // the arguments keep their case.
  CGWndTestPeer::MenuCommands(*wnd_)[0] = (model_.Join("Tool") + ".EXE /A Mixed").c_str();
  CGWndTestPeer::MenuCommands(*wnd_)[1] = "OCC/下一幅.svm";
  CGWndTestPeer::MenuCommands(*wnd_)[2] = (model_.Join("a.txt")).c_str();

  wnd_->SendMessage(WM_COMMAND, 40960, 0);
  EXPECT_EQ(WaitForFile(record), "/A\nMixed\n");
  // Otherwise the next wait would return at once with the first command's record.
  std::remove(record.c_str());

  wnd_->SendMessage(WM_COMMAND, 40962, 0);
  EXPECT_EQ(WaitForFile(record), model_.Join("a.txt") + "\n");

  // Ids past the list do nothing.
  wnd_->SendMessage(WM_COMMAND, 41983, 0);

  // Last: the display replaces this one in the view.
  wnd_->SendMessage(WM_COMMAND, 40961, 0);
  compat::PumpPendingMessages();
  bool opened = false;
  for (int i = 0; i < view_->GetDisplayWndCount(); ++i) {
    opened = opened || std::strstr(view_->GetDisplayWnd(i)->GetFilePath(), "下一幅") != nullptr;
  }
  EXPECT_TRUE(opened);
  unsetenv("COMPAT_OPEN_PROGRAM");
  unsetenv("RECORD_FILE");
}

TEST_F(ContextMenuTest, ConfiguredMenuIsDrawnInItsColours) {
  // The separator counts among the three items but has no command.
  root_.WriteFile("cfg/menucfg.ini",
                  "[菜单属性]\r\n默认色=0\r\n背景色=10,200,30\r\n文字色=0,0,0\r\n"
                  "[工具]\r\n菜单个数=3\r\n菜单1=记事本\r\n命令1=Tool.EXE /A\r\n菜单2=分隔符\r\n"
                  "菜单3=总图\r\n命令3=OCC/总图.svm\r\n");
  HotRecord hit;
  hit.linkNote = "工具";
  hit.linkTarget = "-12,0,0,0,400,0,0,0,134,3,2,1,2,宋体";
  int items = -1;
  int background = 0;
  compat::modal::QueueAction([&](HWND menuWindow) {
    HMENU menu = compat::menu::TrackedMenu();
    items = menu ? GetMenuItemCount(menu) : -1;
    // Lets the menu paint before its pixels are captured.
    compat::PumpPendingMessages();
    compat::PixelSurface shot(1, 1);
    if (menuWindow && compat::CaptureWindow(menuWindow, shot)) {
      for (int y = 0; y < shot.Height(); ++y) {
        for (int x = 0; x < shot.Width(); ++x) background += ColourAt(shot, x, y) == RGB(10, 200, 30);
      }
    }
    EndMenu();
  });
  wnd_->TrackConfigMenu(hit, 300, 300);
  compat::modal::ClearAnswers();
  EXPECT_EQ(items, 3);
  EXPECT_GT(background, 100);
  EXPECT_EQ(std::string(CGWndTestPeer::MenuCommands(*wnd_)[0]), "Tool.EXE /A");
  // The third item's command sits at index 1: the separator takes up no entry in the command list.
  EXPECT_EQ(std::string(CGWndTestPeer::MenuCommands(*wnd_)[1]), "OCC/总图.svm");
}

}  // namespace
