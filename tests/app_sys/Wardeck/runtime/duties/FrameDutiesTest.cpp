// The duties of a real main frame on the test's clock: user changes and the training library,
// the training prompt, the control dialog polled for each control state, the idle lock.
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>
#include <cstring>

#include "CommandsFixture.h"
#include "Pallow/Bbd.h"
#include "compat/profile.h"
#include "Ostrum/BaseOstrum.h"
#include "compat/wnd/input_driver.h"
#include "display/GWnd.h"
#include "graph/VGGraph.h"

namespace {

constexpr UINT kControlTemplate = 4504;

// A control dialog that notes the slot whose TimerProc ran.
class PolledDlg : public CBaseOstrum {
 public:
  PolledDlg(std::vector<int>& log, int slot) : CBaseOstrum(kControlTemplate, nullptr), log_(log), slot_(slot) {}
  void TimerProc() override { log_.push_back(slot_); }

 private:
  std::vector<int>& log_;
  int slot_;
};

std::string TrainingLines(const RuntimeRoot& root) {
  std::string all;
  const std::filesystem::path folder = root.Join("data/training");
  if (!std::filesystem::exists(folder)) return all;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().filename().string().rfind("run", 0) != 0) continue;
    std::ifstream in(entry.path());
    for (std::string line; std::getline(in, line);) all += line + "\n";
  }
  return all;
}

class DutiesTest : public CommandsTest {
 protected:
  void EnableTraining() {
    std::string ini = root_.ReadFile("cfg/Wardeckcfg.ini");
    const size_t at = ini.find("EnableDTS=0");
    ASSERT_NE(std::string::npos, at);
    ini.replace(at, 11, "EnableDTS=1");
    root_.WriteFile("cfg/Wardeckcfg.ini", ini);
  }
  size_t Prompts() {
    size_t count = 0;
    for (const compat::modal::Shown& shown : compat::modal::ShownMessageBoxes()) count += shown.text == "培训开始！";
    return count;
  }
};

TEST_F(DutiesTest, UserChangeLogsTheOldTraineeOutAndThePromptComesOncePerRun) {
  EnableTraining();
  Start(kDispatcher);
  // The sample locks an idle workstation; nothing here is input, so no lock comes in between.
  frame_->GetSettings().globalSwitch[wardeck::kIdleLockSeconds] = 0;
  const TrainingEntries& training = *frame_->Training();
  ASSERT_NE(nullptr, training.Lesson);
  ASSERT_EQ(1, training.Lesson());
  frame_->RunDuties();
  frame_->RunDuties();
  EXPECT_EQ(1u, Prompts());

  ASSERT_EQ(1, RBAC_InitUserInfo(0, kMaint.name, kMaint.password));
  frame_->CheckUserChange();
  EXPECT_STREQ(kMaint.name, frame_->UserName());
  const std::string lines = TrainingLines(root_);
  const size_t logout = lines.find("logout dispatcher");
  const size_t login = lines.find("login maint");
  ASSERT_NE(std::string::npos, logout) << lines;
  ASSERT_NE(std::string::npos, login) << lines;
  EXPECT_LT(logout, login);

  // Back to a user with "operator"; the run ends, and a new run is announced once more.
  ASSERT_EQ(1, RBAC_InitUserInfo(0, kDispatcher.name, kDispatcher.password));
  ASSERT_EQ(1, training.End());
  frame_->RunDuties();
  ASSERT_EQ(1, training.Lesson());
  frame_->RunDuties();
  frame_->RunDuties();
  EXPECT_EQ(2u, Prompts());
}

TEST_F(DutiesTest, ControlStateSelectsTheDialogWhoseTimerProcRuns) {
  Start(kDispatcher);
  std::vector<int> log;
  for (int slot : {3, 5, 8, 12, 13, 14, 17, 18, 19}) {
    delete frame_->HostRegistries()->GetControlDlg(slot);
    auto* dialog = new PolledDlg(log, slot);
    if (slot >= 12 && slot <= 14) {
      ASSERT_TRUE(dialog->Create(kControlTemplate, frame_));
      dialog->ShowWindow(slot == 12 ? SW_HIDE : SW_SHOW);
    }
    frame_->HostRegistries()->SetControlDlg(slot, dialog);
  }
  const struct {
    int state;
    std::vector<int> polled;
  } cases[] = {{0, {5}},  {1, {3}},  {2, {8}},   {3, {}}, {4, {}}, {5, {13}},
               {6, {17}}, {7, {18}}, {8, {}},    {9, {19}}, {42, {}}};
  for (const auto& c : cases) {
    log.clear();
    frame_->SetControlState(c.state);
    frame_->PollControlDialogs();
    EXPECT_EQ(c.polled, log) << "state " << c.state;  // 8: the device window, not built here
  }
}

TEST_F(DutiesTest, IdleLockComesOnlyAfterTheIdleTime) {
  Start(kDispatcher);
  compat::UseManualMessageClock();
  frame_->GetSettings().globalSwitch[wardeck::kIdleLockSeconds] = 0;
  compat::input::MoveMouse(POINT{5, 5});
  compat::AdvanceMessageClock(3600 * 1000);
  frame_->CheckIdleLock();
  EXPECT_NE(0, RBAC_CheckPrivilege("operator") & 0xFF);  // 0: never locks

  frame_->GetSettings().globalSwitch[wardeck::kIdleLockSeconds] = 60;
  compat::input::MoveMouse(POINT{6, 6});
  compat::AdvanceMessageClock(59 * 1000);
  frame_->CheckIdleLock();
  EXPECT_NE(0, RBAC_CheckPrivilege("operator") & 0xFF);
  compat::AdvanceMessageClock(1000);
  frame_->CheckIdleLock();
  EXPECT_EQ(0, RBAC_CheckPrivilege("operator") & 0xFF);  // locked, no answer queued
}

TEST_F(DutiesTest, IdleTimeCountsFromTheLogInAndTheLockShowsOneDialogUntilALogIn) {
  // The log-in time is taken on the test's clock: however long the frame takes to start, no idle
  // time passes before the test moves the clock.
  compat::UseManualMessageClock();
  Start(kDispatcher);
  frame_->GetSettings().globalSwitch[wardeck::kIdleLockSeconds] = 60;
  // No input since the log-in: the station is idle from the log-in on, not from the clock's start.
  compat::AdvanceMessageClock(59 * 1000);
  frame_->CheckIdleLock();
  ASSERT_NE(0, RBAC_CheckPrivilege("operator") & 0xFF);

  // Ticks that come while the lock dialog is up open no second one; one log-in unlocks.
  std::set<HWND> dialogs;
  compat::modal::QueueAction([&](HWND dialog) {
    dialogs.insert(dialog);
    compat::modal::QueueAction([&](HWND again) {
      dialogs.insert(again);
      compat::modal::QueueAnswer(IDOK, std::string(kDispatcher.name) + "\n" + kDispatcher.password);
    });
    for (int tick = 0; tick < 3; ++tick) {
      compat::AdvanceMessageClock(1000);
      frame_->RunDuties();
    }
  });
  compat::AdvanceMessageClock(1000);
  frame_->CheckIdleLock();
  EXPECT_EQ(1u, dialogs.size());
  EXPECT_NE(0, RBAC_CheckPrivilege("operator") & 0xFF);
  EXPECT_EQ(0u, compat::modal::PendingAnswers());
  // The idle time starts over with that log-in.
  compat::AdvanceMessageClock(59 * 1000);
  frame_->CheckIdleLock();
  EXPECT_NE(0, RBAC_CheckPrivilege("operator") & 0xFF);
}

TEST_F(DutiesTest, BulletinRecordsOpenPopupDisplaysOnlyWhenAsked) {
  // The dispatcher's role sees area 1 for displays.
  End();
  ToolRun areas = RunProgram(RuntimeRoot::Program("kvuser"), {"role", "areas", u8"调度员", "D", "1"});
  ASSERT_EQ(0, areas.exitCode) << areas.out;
  Begin();
  root_.WriteFile("cfg/alarmpopup.ini", "[G1]\nK=A\nKP1=B\n");
  for (const char* name : {"A", "B", "C"}) {
    CVGGraph graph;
    graph.NewPic(99, "t");
    graph.SetClientRect(CRect(0, 135, 400, 435));
    ASSERT_EQ(1, graph.SavePic((root_.Path() + "\\graph\\" + name + ".SVM").c_str()));
  }
  Start(kDispatcher);
  auto record = [](std::uint8_t valid, std::uint32_t aoj, std::uint16_t flags, const char* key) {
    SBBD r;
    std::memset(&r, 0, sizeof r);
    r.bValid = valid;
    r.dwAoj = aoj;
    r.wFlags = flags;
    std::memcpy(r.szGroup, "G1", 2);
    std::memcpy(r.szKey, key, std::strlen(key));
    return r;
  };
  const struct {
    SBBD record;
    std::vector<std::string> opened;  // titles on screen 0
  } cases[] = {
      {record(0, 1, 8, "K"), {}},         // byte 58 not 1
      {record(1, 2, 8, "K"), {}},         // another area
      {record(1, 1, 0, "K"), {}},         // no pop-up flag
      {record(1, 1, 8, "K"), {"A"}},      // screen 0 takes K; KP1 would be screen 1, which has no view
      {record(1, 1, 8, "C.SVM"), {"C"}},  // a key with '.' is the display itself
      {record(1, 1, 8, "..\\C.SVM"), {}},
  };
  for (const auto& c : cases) {
    for (int i = view_->GetDisplayWndCount() - 1; i >= 0; --i) {
      view_->CloseDisplay(view_->GetDisplayWnd(i)->GetFilePath());
    }
    frame_->HandleBulletinRecords(&c.record, 1);
    std::vector<std::string> titles;
    for (int i = 0; i < view_->GetDisplayWndCount(); ++i) titles.push_back(view_->GetDisplayWnd(i)->GetDisplayName());
    EXPECT_EQ(c.opened, titles) << c.record.szKey;
  }
}

std::vector<std::string> Titles(CWardeckView* view) {
  std::vector<std::string> titles;
  for (int i = 0; i < view->GetDisplayWndCount(); ++i) titles.push_back(view->GetDisplayWnd(i)->GetDisplayName());
  return titles;
}

TEST_F(DutiesTest, RoleChangeReopensTheNewRolesInitialDisplaysOnEveryScreen) {
  for (const char* name : {"A", "B", "C", "D"}) {
    CVGGraph graph;
    graph.NewPic(99, "t");
    graph.SetClientRect(CRect(0, 135, 400, 435));
    ASSERT_EQ(1, graph.SavePic((root_.Path() + "\\graph\\" + name + ".SVM").c_str()));
  }
  const struct {
    const char* section;
    const char* display;
  } initial[] = {{"调度员_屏1_初始画面", "A"},
                 {"调度员_屏2_初始画面", "B"},
                 {"维护员_屏1_初始画面", "C"},
                 {"维护员_屏2_初始画面", "D"}};
  for (const auto& i : initial) {
    ASSERT_TRUE(WritePrivateProfileString(i.section, "画面个数", "1", root_.IniPath().c_str()));
    ASSERT_TRUE(WritePrivateProfileString(i.section, "画面1", i.display, root_.IniPath().c_str()));
  }
  Start(kDispatcher);
  frame_->GetSettings().globalSwitch[wardeck::kIdleLockSeconds] = 0;
  // Both screens' views inside the frame, where its initial update reaches them.
  view_->SetParent(frame_);
  auto* second = new CWardeckView;
  ASSERT_TRUE(second->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 1280, 1024), frame_,
                             AFX_IDW_PANE_FIRST + 1, nullptr));
  ASSERT_EQ(second, frame_->ScreenView(1));

  frame_->RunDuties();  // the same role: nothing opens
  EXPECT_TRUE(Titles(view_).empty());
  EXPECT_TRUE(Titles(second).empty());

  ASSERT_EQ(1, RBAC_InitUserInfo(0, kMaint.name, kMaint.password));
  frame_->RunDuties();
  EXPECT_EQ(std::vector<std::string>{"C"}, Titles(view_)) << frame_->RoleDescription();
  EXPECT_EQ(std::vector<std::string>{"D"}, Titles(second));

  ASSERT_EQ(1, RBAC_InitUserInfo(0, kDispatcher.name, kDispatcher.password));
  frame_->RunDuties();
  EXPECT_EQ(std::vector<std::string>{"A"}, Titles(view_));
  EXPECT_EQ(std::vector<std::string>{"B"}, Titles(second));
}

TEST_F(DutiesTest, NewAreaReplacesTheBulletinBoardsListening) {
  End();
  // Displays: the dispatcher's role sees area 1, area1's role area 2.
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"role", "areas", u8"调度员", "D", "1"}, {"role", "areas", "area1op", "D", "2"}}) {
    ToolRun run = RunProgram(RuntimeRoot::Program("kvuser"), args);
    ASSERT_EQ(0, run.exitCode) << run.out;
  }
  Begin();
  Start(kDispatcher);
  frame_->GetSettings().globalSwitch[wardeck::kIdleLockSeconds] = 0;
  CBbdCtrl poster;
  auto postAndRead = [&]() {
    for (std::uint32_t aoj : {1u, 2u, 3u}) {
      SBBD record;
      std::memset(&record, 0, sizeof record);
      std::memcpy(record.szKind, "Alarm", 5);
      record.dwAoj = aoj;
      EXPECT_EQ(1, poster.PostBbd(record));
    }
    std::vector<SBBD> got(8);
    const int count = frame_->GetBulletinBoard().GetBbd(got.data(), 8);
    std::vector<std::uint32_t> areas;
    for (int i = 0; i < count; ++i) areas.push_back(got[static_cast<size_t>(i)].dwAoj);
    return areas;
  };
  EXPECT_EQ((std::vector<std::uint32_t>{1, 3}), postAndRead());

  ASSERT_EQ(1, RBAC_InitUserInfo(0, kArea1.name, kArea1.password));
  frame_->RunDuties();
  EXPECT_EQ((std::vector<std::uint32_t>{2, 3}), postAndRead());  // area 1 no longer listened to
}

}  // namespace
