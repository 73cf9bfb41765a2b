// The control page of the device window: what a control button sends, every check before it in
// its order, the frequency set-point and the manual-set row, each against the real services.
#include <cstdio>
#include <cstdlib>
#include <functional>

#include "DeviceFixture.h"
#include "TypedDecimalCases.h"
#include "Fennick/PointStatus.h"
#include "Fennick/ScdCsi.h"
#include "host/CommandGate.h"

namespace {

constexpr const char* kGroupList = "[DK0001:1;DK0002:1]DK0003:0";

std::string Describe(const std::vector<fennick::CommandLogEntry>& sent) {
  std::string text;
  for (const auto& e : sent) text += e.object + "=" + e.value + " ";
  return text;
}

bool Contains(const std::vector<std::string>& texts, const char* part) {
  for (const std::string& t : texts) {
    if (t.find(part) != std::string::npos) return true;
  }
  return false;
}

}  // namespace

TEST_F(DeviceTest, ControlButtonSendsPeersAtZeroThenTheItem) {
  Start(kDispatcher);
  WriteLockScript("dac.setresult(0, '')");
  ShowDevice(0, 2, "", kGroupList);
  // Showing the tab again rebuilds the page; a peer must not come twice.
  ShowDevice(0, 2, "", kGroupList);
  ASSERT_NE(nullptr, Page());
  ASSERT_EQ(3, Page()->GetItemCount());
  EXPECT_STREQ("DK0001", Page()->GetItem(0).szPointCode);
  EXPECT_STREQ("合", Page()->GetItem(0).szStateDesc);
  EXPECT_STREQ("合控制", [&] {
    CString caption;
    Page()->GetButton(0)->GetWindowText(caption);
    return std::string(caption);
  }().c_str());

  compat::modal::QueueAnswer(IDOK);
  Click(Page(), CDevControlPage::kFirstButtonId);
  const auto sent = SentWhen(2);
  EXPECT_EQ("DK0002=0 DK0001=1 ", Describe(sent));
  EXPECT_FALSE(Page()->GetButton(0)->IsWindowEnabled());
  EXPECT_TRUE(Page()->IsReplyWait());
}

TEST_F(DeviceTest, EveryButtonOfTheListActs) {
  Start(kDispatcher);
  ShowDevice(0, 2, "", "DK0001:1;DK0002:1;DK0003:1;DK0004:1;DK0005:1;DK0006:0");
  WriteLockScript("dac.setresult(0, '')");
  ASSERT_EQ(6, Page()->GetItemCount());
  compat::modal::QueueAnswer(IDOK);
  Click(Page(), CDevControlPage::kFirstButtonId + 5);
  EXPECT_EQ("DK0006=0 ", Describe(SentWhen(1)));
  // A command id past the buttons does nothing.
  Page()->SendMessage(WM_COMMAND, MAKEWPARAM(CDevControlPage::kFirstButtonId + 6, BN_CLICKED), 0);
  EXPECT_EQ(1u, Sent().size());
}

// Each refusal shows its reason and sends nothing; where two would refuse, the first in order
// (local, manual value, interlock, privilege, area, confirmation) is the one shown.
TEST_F(DeviceTest, ControlChecksRefuseInOrder) {
  struct Case {
    const char* name;
    std::function<void()> arrange;
    const char* box;  // expected in a message box; null: in the area tip
  };
  const Case cases[] = {
      {"local", [this] { SetDigital({{"DK0007", 1, 0}, {"DK0001", 0, PT_MAN_VAL}}); }, "处于就地控制状态"},
      {"manual value", [this] { SetDigital({{"DK0003", 0, PT_MAN_VAL}}); WriteLockScript("dac.setresult(1, '')"); },
       "处于人工置数状态"},
      {"interlock result 1", [this] { WriteLockScript("dac.setresult(1, '')"); }, "设备联锁条件不满足"},
      {"interlock file missing", [this] { WriteLockScript(nullptr); }, "设备联锁条件不满足"},
      {"interlock error", [this] { WriteLockScript("error('broken')"); }, "设备联锁条件不满足"},
      {"interlock does not load", [this] { WriteLockScript("dac.setresult(0, ''"); }, "设备联锁条件不满足"},
      {"interlock sets no result", [this] { WriteLockScript("local met = 0"); }, "设备联锁条件不满足"},
      {"interlock without KVROOT", [] { ::unsetenv("KVROOT"); }, "设备联锁条件不满足"},
      {"privilege", [this] { WriteLockScript("dac.setresult(0, '')"); SwitchUser(kMaint); },
       "没有遥控的权限"},
      {"area of a peer", [this] { WriteLockScript("dac.setresult(0, '')"); SwitchUser(kArea1); },
       nullptr},
      {"cancelled", [this] { WriteLockScript("dac.setresult(0, '')"); compat::modal::QueueAnswer(IDCANCEL); },
       "确定对"},
  };
  Start(kDispatcher);
  const std::string kvroot = std::getenv("KVROOT") != nullptr ? std::getenv("KVROOT") : "";
  ASSERT_FALSE(kvroot.empty());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SwitchUser(kDispatcher);
    SetDigital({});
    WriteLockScript("dac.setresult(0, '')");
    ShowDevice(0, 2, "", kGroupList);
    ASSERT_EQ(3, Page()->GetItemCount());
    ASSERT_TRUE(Page()->GetButton(0)->IsWindowEnabled());
    wardeck::host::ClearRecentLines();
    compat::modal::ClearShownMessageBoxes();
    c.arrange();
    Click(Page(), CDevControlPage::kFirstButtonId);
    if (std::getenv("KVROOT") == nullptr) {
      // Any thread that asked for the account settings while the root was gone dropped them.
      ::setenv("KVROOT", kvroot.c_str(), 1);
      ASSERT_NE(0, RBAC_Initialize());
    }
    compat::modal::ClearAnswers();
    EXPECT_TRUE(Sent().empty()) << Describe(Sent());
    // Each refusal is logged once, as the gate logs its own; a question answered no is no refusal.
    int refused = 0;
    for (const std::string& line : wardeck::host::RecentLines()) refused += line.find("拒绝") != std::string::npos;
    EXPECT_EQ(std::string(c.name) == "cancelled" ? 0 : 1, refused);
    if (std::string(c.name) == "cancelled") {
      // The last question before a control: Cancel is the default, so Enter sends nothing.
      const auto shown = compat::modal::ShownMessageBoxes();
      ASSERT_FALSE(shown.empty());
      EXPECT_EQ(static_cast<UINT>(MB_OKCANCEL | MB_ICONINFORMATION | MB_DEFBUTTON2), shown.back().type);
    }
    if (c.box != nullptr) {
      EXPECT_TRUE(Contains(Boxes(), c.box)) << (Boxes().empty() ? "no box" : Boxes().front());
    } else {
      const auto lines = wardeck::host::RecentLines();
      ASSERT_FALSE(lines.empty());
      EXPECT_NE(std::string::npos, lines.back().find("无控制权限")) << lines.back();
      EXPECT_NE(std::string::npos, lines.back().find("DK0002")) << lines.back();
    }
  }
}

// A result left by an earlier run does not decide: only what this run's script set counts.
TEST_F(DeviceTest, InterlockResultOfAnEarlierRunDoesNotCount) {
  Start(kDispatcher);
  WriteLockScript("dac.setresult(0, '')");
  ShowDevice(0, 2, "", kGroupList);
  compat::modal::QueueAnswer(IDOK);
  Click(Page(), CDevControlPage::kFirstButtonId + 2);
  ASSERT_EQ("DK0003=0 ", Describe(SentWhen(1)));

  WriteLockScript("local unrelated = 1");
  ShowDevice(0, 2, "", kGroupList);
  compat::modal::ClearShownMessageBoxes();
  compat::modal::QueueAnswer(IDOK);
  Click(Page(), CDevControlPage::kFirstButtonId + 2);
  compat::modal::ClearAnswers();
  EXPECT_EQ(1u, Sent().size());
  EXPECT_TRUE(Contains(Boxes(), "设备联锁条件不满足"));
}

TEST_F(DeviceTest, LocalControlDisablesEveryButton) {
  Start(kDispatcher);
  WriteLockScript("dac.setresult(0, '')");
  ShowDevice(0, 2, "", kGroupList);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(Page()->GetButton(i)->IsWindowEnabled());
  CString state;
  Page()->GetDlgItemText(IDC_DEVCTL_STATE, state);
  EXPECT_STREQ("远方", state);

  SetDigital({{"DK0007", 1, 0}});
  device_->UpdateCtrlDlgState();
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(Page()->GetButton(i)->IsWindowEnabled()) << i;
  Page()->GetDlgItemText(IDC_DEVCTL_STATE, state);
  EXPECT_STREQ("就地", state);

  // Built while local: disabled from the start.
  ShowDevice(0, 2, "", kGroupList);
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(Page()->GetButton(i)->IsWindowEnabled()) << i;
}

TEST_F(DeviceTest, FrequencySetPointIsADecimalWithinItsLimits) {
  struct Case {
    const char* device;
    const char* text;
    const char* sent;  // null: refused
    const char* box;   // expected box text when refused
  };
  const Case cases[] = {
      {"DEVT1", "49.50", "49.5", nullptr},       // limits 0 and 0: any value
      {"DEVT1", " 1000 ", "1000", nullptr},
      {"DEVT1", "49.5x", nullptr, "不是数值"},    // trailing text
      {"DEVT1", "0x31", nullptr, "不是数值"},
      {"DEVT1", "", nullptr, "频率设定值不能空"},
      {"DEVT2", "56", nullptr, "输入超限！控制值范围:[45--55],请重新输入!"},
      {"DEVT2", "44.99", nullptr, "输入超限！控制值范围:[45--55]"},
      {"DEVT2", "55", "55", nullptr},
  };
  // The texts every decimal field of the control dialogs reads the same way, on the point without limits.
  std::vector<Case> table(std::begin(cases), std::end(cases));
  std::vector<std::string> sentTexts;
  sentTexts.reserve(std::size(typed_decimals::kCases));  // the cases point into it
  for (const typed_decimals::Case& c : typed_decimals::kCases) {
    char sent[32];
    std::snprintf(sent, sizeof sent, "%g", c.value);
    sentTexts.push_back(sent);
    const char* refusal = *c.typed ? "不是数值" : "频率设定值不能空";
    table.push_back({"DEVT1", c.typed, c.number ? sentTexts.back().c_str() : nullptr, c.number ? nullptr : refusal});
  }
  Start(kDispatcher);
  for (const Case& c : table) {
    SCOPED_TRACE(std::string(c.device) + " " + c.text);
    // The last case's set point is carried out and its point free again: one still pending would
    // refuse this one.
    fennick::WaitForAcceptedCommands();
    std::filesystem::remove(compat::ResolvePath(fennick::CommandLogPath()));
    SetAnalog(50.0f, 0);
    device_->SetDevice(0, c.device, 2, "", "", "", 0, 0, 0);
    ASSERT_NE(nullptr, Page());
    ASSERT_STREQ(std::string(c.device) == "DEVT1" ? "DA0001" : "DA0002", Page()->GetSetPointCode());
    CString shown;
    Page()->GetDlgItemText(IDC_DEVCTL_FREQ_EDIT, shown);
    EXPECT_STREQ(" 50.00", shown);
    Page()->SetDlgItemText(IDC_DEVCTL_FREQ_EDIT, c.text);
    compat::modal::ClearShownMessageBoxes();
    compat::modal::QueueAnswer(IDOK);
    Click(Page(), IDC_DEVCTL_FREQ_SET);
    compat::modal::ClearAnswers();
    if (c.sent != nullptr) {
      const auto sent = SentWhen(1);
      ASSERT_EQ(1u, sent.size());
      EXPECT_EQ(c.sent, sent[0].value);
      EXPECT_FALSE(Page()->GetDlgItem(IDC_DEVCTL_FREQ_SET)->IsWindowEnabled());
    } else {
      EXPECT_TRUE(Sent().empty());
      EXPECT_TRUE(Contains(Boxes(), c.box)) << (Boxes().empty() ? "no box" : Boxes().front());
    }
  }
}

// A set point entered by hand refuses the frequency setting: shown, and logged once with the point.
TEST_F(DeviceTest, AManualFrequencySetPointIsRefusedAndLoggedOnce) {
  Start(kDispatcher);
  SetAnalog(50.0f, PT_MAN_VAL);
  device_->SetDevice(0, "DEVT1", 2, "", "", "", 0, 0, 0);
  ASSERT_NE(nullptr, Page());
  Page()->SetDlgItemText(IDC_DEVCTL_FREQ_EDIT, "49.5");
  compat::modal::ClearShownMessageBoxes();
  wardeck::host::ClearRecentLines();
  Click(Page(), IDC_DEVCTL_FREQ_SET);
  EXPECT_TRUE(Sent().empty());
  EXPECT_TRUE(Contains(Boxes(), "处于人工置数状态"));
  std::vector<std::string> refusals;
  for (const std::string& line : wardeck::host::RecentLines()) {
    if (line.find("拒绝") != std::string::npos) refusals.push_back(line);
  }
  ASSERT_EQ(1u, refusals.size());
  EXPECT_NE(std::string::npos, refusals[0].find("代码=DA0001")) << refusals[0];
  EXPECT_NE(std::string::npos, refusals[0].find("处于人工置数状态")) << refusals[0];
}

TEST_F(DeviceTest, ManualSetRowEntersAndEnds) {
  Start(kDispatcher);
  ShowDevice(0, 2, "DK0001", kGroupList);
  ASSERT_NE(nullptr, Page());
  CWnd* off = Page()->GetDlgItem(IDC_DEVCTL_MANUAL_OFF);
  CWnd* on = Page()->GetDlgItem(IDC_DEVCTL_MANUAL_ON);
  ASSERT_TRUE(off->IsWindowVisible() && off->IsWindowEnabled());
  CString caption;
  off->GetWindowText(caption);
  EXPECT_STREQ("分", caption);

  Page()->CheckDlgButton(IDC_DEVCTL_MANUAL_OFF, BST_CHECKED);
  Click(Page(), IDC_DEVCTL_MANUAL_OFF);
  Page()->CheckDlgButton(IDC_DEVCTL_MANUAL_ON, BST_CHECKED);
  Click(Page(), IDC_DEVCTL_MANUAL_ON);
  auto sent = SentWhen(2);
  ASSERT_EQ(2u, sent.size());
  EXPECT_EQ("DK0001", sent[0].object);
  EXPECT_EQ("0", sent[0].value);
  EXPECT_EQ("1", sent[1].value);
  EXPECT_EQ(BST_UNCHECKED, Page()->IsDlgButtonChecked(IDC_DEVCTL_MANUAL_OFF));

  // Clearing the tick of "合" while the point holds a manual value ends it.
  SetDigital({{"DK0001", 1, PT_MAN_VAL}});
  Page()->CheckDlgButton(IDC_DEVCTL_MANUAL_ON, BST_UNCHECKED);
  Click(Page(), IDC_DEVCTL_MANUAL_ON);
  sent = SentWhen(3);
  ASSERT_EQ(3u, sent.size());
  EXPECT_NE(sent[1].command, sent[2].command);
  EXPECT_EQ("DK0001", sent[2].object);
  EXPECT_EQ(BST_UNCHECKED, Page()->IsDlgButtonChecked(on->GetDlgCtrlID()));
}

TEST_F(DeviceTest, SetRightOnlyShowsTheManualSetRowUnderTheHeader) {
  Start(kArea1);
  // DEV2 lies in area 2: no control of the device; its status point DK0001 is in area 1.
  device_->SetDevice(0, "DEVT2", 2, "DK0001", "", "", 0, 0, 0);
  ASSERT_NE(nullptr, Page());
  EXPECT_EQ(1, device_->IsControlPageSetOnly());
  CRect header, label;
  Page()->GetDlgItem(IDC_DEVCTL_HEADER)->GetWindowRect(&header);
  Page()->GetDlgItem(IDC_DEVCTL_MANUAL_LABEL)->GetWindowRect(&label);
  EXPECT_EQ(header.bottom + 50, label.top);
  EXPECT_TRUE(Page()->GetDlgItem(IDC_DEVCTL_MANUAL_LABEL)->IsWindowVisible());
  EXPECT_FALSE(Page()->GetDlgItem(IDC_DEVCTL_STATE_LABEL)->IsWindowVisible());

  // Full control again: the set-only page is replaced.
  device_->SetDevice(0, "DEVT1", 2, "DK0001", kGroupList, "", 0, 0, 0);
  EXPECT_EQ(0, device_->IsControlPageSetOnly());
  EXPECT_TRUE(Page()->GetDlgItem(IDC_DEVCTL_STATE_LABEL)->IsWindowVisible());
}

TEST_F(DeviceTest, IndicatorsFollowTheOutputs) {
  Start(kDispatcher);
  ShowDevice(0, 2, "", kGroupList);
  ASSERT_GE(Page()->GetSubscriptionId(), 0);
  // Every display window's subscription id lies elsewhere.
  for (int i = 0; i < view_->GetDisplayWndCount(); ++i) {
    EXPECT_NE(Page()->GetSubscriptionId(), view_->GetDisplayWnd(i)->GetWndId() - kDisplayWndIdBase);
  }
  SetDigital({{"DK0002", 1, 0}});
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!Page()->IsIndicatorRed(1) && std::chrono::steady_clock::now() < deadline) {
    compat::PumpPendingMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_TRUE(Page()->IsIndicatorRed(1));
  EXPECT_FALSE(Page()->IsIndicatorRed(0));
}
