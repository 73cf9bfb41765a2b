// The area check of display windows and the remote-control, output and set-point paths: the
// refusals in their order, confirmations, exclusion, log-in and supervisor.
#include <filesystem>

#include "OperatorFixture.h"
#include "Sorbin/DBOption.h"
#include "Ostrum/Dialogs.h"
#include "Ostrum/Ids.h"

TEST_F(OperatorTest, AreaCheckByKindWithItsRefusalText) {
  StartWithWindow(kArea1);  // areas: 1 for "S" and "C", none for "M"
  struct Case {
    const char* code;
    int kind;
    const char* right;
    int covered;
    const char* tip;  // the tip's second line when refused
  } cases[] = {
      {"", 2, "S", 0, "当前设备未关联到任何点！"},
      {"YX0001", 2, "M", 0, "当前用户不在点：YX0001 的权限区域中！"},
      {"NOPE", 2, "S", 0, "取TB4009_DIGPOINT表中的点：NOPE 的权限区域失败！"},
      {"YX0006", 2, "S", 0, "当前用户不在点：YX0006 的权限区域中！"},
      {"YX0001", 2, "S", 1, ""},
      {"YC0001", 0, "S", 1, ""},
      {"YC0005", 0, "S", 0, "当前用户不在点：YC0005 的权限区域中！"},
      {"YC0007", 1, "C", 1, ""},
      {"YC0008", 1, "C", 0, "当前用户不在点：YC0008 的权限区域中！"},
      {"YX0003", 3, "C", 1, ""},
      {"YX0006", 3, "C", 0, "当前用户不在点：YX0006 的权限区域中！"},
      // The device row reads F1000_AOJ of TB1004_DEVICE.
      {"DEV0001", 4, "S", 1, ""},
      {"DEV0004", 4, "S", 0, "当前用户不在设备：DEV0004 的权限区域中！"},
      {"NODEV", 4, "S", 0, "取TB1004_DEVICE表中的设备：NODEV 的权限区域失败！"},
      // A quote is part of the code, never of the statement.
      {"YX0006' or '1'='1", 2, "S", 0, "取TB4009_DIGPOINT表中的点：YX0006' or '1'='1 的权限区域失败！"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.code) + " " + std::to_string(c.kind) + c.right);
    frame_->ShowTipAt("-", nullptr);
    EXPECT_EQ(wnd_->Commands().CheckAOJ(c.code, c.kind, c.right), c.covered);
    if (c.covered) {
      EXPECT_EQ(Tip(), "-");
    } else {
      EXPECT_EQ(Tip(), std::string("调度员对该") + (c.kind == 4 ? "设备" : "点") + "无控制权限！\n" + c.tip);
    }
  }
  // The model database out of reach: the operator learns that, not that he lacks a right.
  for (int i = 0; i < 8; ++i) KVDB_EndDB();  // every session closed, so the next read opens the files
  const std::string model = root_.Join("data/KVMODEL.db");
  std::filesystem::rename(model, model + ".away");
  frame_->ShowTipAt("-", nullptr);
  EXPECT_EQ(wnd_->Commands().CheckAOJ("YX0001", 2, "S"), 0);
  EXPECT_EQ(Tip(), "模型数据库无法访问：不能核对点：YX0001 的权限区域，控制不执行！");
  std::filesystem::rename(model + ".away", model);
  EXPECT_EQ(wnd_->Commands().CheckAOJ("YX0001", 2, "S"), 1);

  // Nobody logged in: no assignment to check against.
  RBAC_Logout(0);
  EXPECT_EQ(wnd_->Commands().CheckAOJ("YX0001", 2, "S"), 0);
  EXPECT_EQ(Tip(), "调度员对该点无控制权限！\n取当前用户的权限区域失败！");
}

TEST_F(OperatorTest, ControlPathsRefuseInTheirOrder) {
  StartWithWindow(kDispatcher);
  auto boxes = [] { return OperatorTest::Boxes(); };
  auto reset = [this] {
    HideDialogs();
    compat::modal::ClearAnswers();
    compat::modal::ClearShownMessageBoxes();
    wardeck::host::ClearRecentLines();
  };

  // No row in the output tables.
  reset();
  Hot(SHAPE_POINTDEVICE, 5, "YX0002", "DEV0001");
  wnd_->Commands().DoDigitalOutput(hot_);
  wnd_->Commands().DoSetpoint("YC0001");
  EXPECT_EQ(boxes(), (std::vector<std::string>{"对象在DO参数表中不存在!", "对象在AO参数表中不存在!"}));
  // Each refusal leaves its line with its reason.
  auto refusedFor = [](const char* reason) {
    const auto lines = wardeck::host::RecentLines();
    return !lines.empty() && lines.back().find("拒绝") != std::string::npos &&
           lines.back().find(reason) != std::string::npos;
  };
  EXPECT_EQ(wardeck::host::RecentLines().size(), 2u);
  EXPECT_TRUE(refusedFor("对象在AO参数表中不存在!"));

  // A supervised point: a cancelled confirmation opens nothing; OK opens the dialog.
  reset();
  Hot(SHAPE_POINTDEVICE, 5, "YX0001", "DEV0001");
  compat::modal::QueueAnswer(IDCANCEL);
  wnd_->Commands().DoDigitalOutput(hot_);
  EXPECT_FALSE(SlotShown(3));
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(compat::modal::ShownMessageBoxes()[0].caption, "控制确认");
  compat::modal::QueueAnswer(IDOK);
  wnd_->Commands().DoDigitalOutput(hot_);
  EXPECT_TRUE(SlotShown(3));

  // Remote control and raise/lower exclude each other, both ways.
  reset();
  compat::modal::QueueAnswer(IDOK);
  wnd_->Commands().DoSetpoint("YC0008");
  ASSERT_TRUE(SlotShown(18));
  Hot(SHAPE_POINTDEVICE, 5, "YX0007", "DEV0004");
  wnd_->Commands().DoRemoteControl(hot_.device);
  EXPECT_FALSE(SlotShown(3));
  EXPECT_EQ(boxes().back(), "不能同时进行遥控和遥调操作");
  EXPECT_TRUE(refusedFor("不能同时进行遥控和遥调操作"));
  reset();
  wnd_->Commands().DoRemoteControl(hot_.device);
  ASSERT_TRUE(SlotShown(3));
  wnd_->Commands().DoSetpoint("YC0007");
  EXPECT_FALSE(SlotShown(8));
  EXPECT_EQ(boxes(), (std::vector<std::string>{"不能同时进行遥控和遥调操作"}));
  EXPECT_TRUE(refusedFor("不能同时进行遥控和遥调操作"));

  // While the dialog waits (execute disabled) another point does not re-target it.
  auto* remote = dynamic_cast<CMMIYKDlg*>(frame_->HostRegistries()->GetControlDlg(3));
  ASSERT_NE(remote, nullptr);
  remote->GetDlgItem(IDC_OSTRUM_EXECUTE)->EnableWindow(FALSE);
  Hot(SHAPE_POINTDEVICE, 5, "YX0003", "DEV0002");
  wardeck::host::ClearRecentLines();
  compat::modal::ClearShownMessageBoxes();
  wnd_->Commands().DoRemoteControl(hot_.device);
  EXPECT_EQ(remote->PointCode(), "YX0007");
  EXPECT_TRUE(boxes().empty());
  EXPECT_EQ(wardeck::host::RecentLines().size(), 1u);
  EXPECT_TRUE(refusedFor("等待返校"));
  remote->GetDlgItem(IDC_OSTRUM_EXECUTE)->EnableWindow(TRUE);

  // With "遥控登录" 0 no log-in is asked, and a user without "operator" is still refused.
  reset();
  SwitchUser(kMaint);
  compat::modal::QueueAnswer(IDOK, "dispatcher\ndp-Pass1");
  wnd_->Commands().DoRemoteControl(hot_.device);
  EXPECT_EQ(wardeck::host::CurrentUser(), kMaint.name);
  EXPECT_FALSE(SlotShown(3));
  EXPECT_EQ(boxes(), (std::vector<std::string>{"对不起，你没有遥控的权利"}));

  // A point whose control needs a supervisor: the user and the supervisor are both checked.
  reset();
  SwitchUser(kDispatcher);
  Hot(SHAPE_POINTDEVICE, 5, "YX0005", "DEV0003");
  compat::modal::QueueAnswer(IDOK, std::string(kMaint.name) + "\n" + kMaint.password);
  wnd_->Commands().DoRemoteControl(hot_.device);
  EXPECT_FALSE(SlotShown(3));
  EXPECT_EQ(boxes(), (std::vector<std::string>{"对不起，maint没有遥控监督的权利"}));
  reset();
  compat::modal::QueueAnswer(IDOK, std::string(kArea1.name) + "\n" + kArea1.password);
  wnd_->Commands().DoRemoteControl(hot_.device);
  EXPECT_TRUE(SlotShown(3));
  reset();
  SwitchUser(kMaint);
  compat::modal::QueueAnswer(IDOK, std::string(kArea1.name) + "\n" + kArea1.password);
  wnd_->Commands().DoRemoteControl(hot_.device);
  EXPECT_FALSE(SlotShown(3));
  EXPECT_EQ(boxes(), (std::vector<std::string>{"对不起，你没有遥控的权利"}));
}

TEST_F(OperatorTest, FreshLogInComesFirstButDecidesNothingAlone) {
  Setting("界面设置", "遥控登录", "1");
  StartWithWindow(kDispatcher);
  Hot(SHAPE_POINTDEVICE, 5, "YX0007", "DEV0004");
  // A cancelled log-in stops silently.
  compat::modal::ClearShownMessageBoxes();
  wnd_->Commands().DoRemoteControl(hot_.device);
  EXPECT_FALSE(SlotShown(3));
  EXPECT_TRUE(Boxes().empty());
  // Whoever logs in is the one checked.
  compat::modal::QueueAnswer(IDOK, std::string(kMaint.name) + "\n" + kMaint.password);
  wnd_->Commands().DoRemoteControl(hot_.device);
  EXPECT_FALSE(SlotShown(3));
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"对不起，你没有遥控的权利"}));
  compat::modal::QueueAnswer(IDOK, std::string(kDispatcher.name) + "\n" + kDispatcher.password);
  wnd_->Commands().DoRemoteControl(hot_.device);
  EXPECT_TRUE(SlotShown(3));
}

// A point controlled as a digital output that TB4011_DO lacks: the area check would read the same
// missing row and name a right the operator lacks. Every remote-control path that checks the
// point as an output says the row is missing instead, and nothing is sent or opened.
TEST_F(OperatorTest, RemoteControlOfAPointWithoutItsOutputRowSaysTheRowIsMissing) {
  StartWithWindow(kDispatcher);
  struct Case {
    const char* name;
    int unified;
    const char* device;
    int conType;
  } const cases[] = {
      {"associated display 默认", 0, "DEV0001", 0},
      {"unified, no device, point control", 1, "", 1},
      {"unified, device window, point control", 1, "DEV0001", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HideDialogs();
    compat::modal::ClearAnswers();
    compat::modal::ClearShownMessageBoxes();
    wardeck::host::ClearRecentLines();
    frame_->ShowTipAt("-", nullptr);
    frame_->GetSettings().globalSwitch[wardeck::kUnifiedControl] = c.unified;
    Hot(SHAPE_POINTDEVICE, 5, "YX0002", c.device);
    hot_.conType = c.conType;
    std::snprintf(hot_.device.szAttchCode, sizeof hot_.device.szAttchCode, "默认");
    const size_t before = Sent().size();

    wnd_->Commands().PointCommand(33060, hot_);
    compat::PumpPendingMessages();

    EXPECT_EQ(Boxes(), (std::vector<std::string>{"对象在DO参数表中不存在!"}));
    EXPECT_EQ(Tip(), "-");
    EXPECT_FALSE(SlotShown(3));
    EXPECT_FALSE(SlotShown(17));
    EXPECT_FALSE(CDeviceWnd::IsBusy());
    EXPECT_EQ(Sent().size(), before);
    const std::vector<std::string> lines = wardeck::host::RecentLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("拒绝"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("对象在DO参数表中不存在!"), std::string::npos) << lines[0];
  }
  frame_->GetSettings().globalSwitch[wardeck::kUnifiedControl] = 0;
}
