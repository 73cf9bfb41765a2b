// The view's operator commands as the sample operators run them: rules on the menu and again in
// the handlers, station commands against the user's area, disturbance recall paced by a timer,
// exit, programs beside the program.
#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "CommandsFixture.h"
#include "Havrel/Select.h"
#include "afxcmn.h"
#include "afxmenu.h"
#include "compat/sys/library.h"
#include "compat/wnd/timer_api.h"
#include "Ostrum/Ids.h"
#include "host/CommandGate.h"

namespace {

// Commands with the "operator" rule, sent with and without it. Exit asks for a new log-in first
// and is tested apart; so are the commands whose allowed run opens something.
const UINT kOperatorCommands[] = {32866, 32878, 33007, 33022, 33023, 33024, 33025, 33026, 33027, 33028,
                                  33029, 33030, 33035, 33165, 33168, 33174, 33175, 33176, 33200, 33201,
                                  33202, 33241};
// Each of these must stay enabled for a user without the operator right as well as for one who has
// it.
const UINT kFreeCommands[] = {32771, 32772, 32774, 32780, 33031, 33032, 33033, 33034, 33036, 33071,
                              32911, 33150, 33192, 33238, 33239, 33242, 57607, 57608, 57609};

// What the update handlers left on one menu item. An item counts as enabled only if it is neither
// grayed nor disabled.
struct MenuState {
  bool enabled;
  bool checked;
};

// The items' states after the view's update handlers ran over a pop-up holding them.
std::map<UINT, MenuState> MenuStates(CWardeckView* view, const std::vector<UINT>& ids) {
  CMenu menu;
  menu.CreatePopupMenu();
  // MF_STRING alone adds an item enabled and unchecked, so any gray or check mark read back below
  // was put there by the update handlers.
  for (UINT id : ids) menu.AppendMenu(MF_STRING, id, "x");
  compat::UpdateMenuCommands(view, &menu, TRUE);
  std::map<UINT, MenuState> states;
  for (UINT id : ids) {
    UINT state = menu.GetMenuState(id, MF_BYCOMMAND);
    states[id] = {(state & (MF_GRAYED | MF_DISABLED)) == 0, (state & MF_CHECKED) != 0};
  }
  menu.DestroyMenu();
  return states;
}

// Both lists plus two commands that fit neither. 32781 (exit) is enabled by the operator right but
// asks for a log-in when run, and 33240 (end training) depends on a training run rather than on
// the user.
std::vector<UINT> AllCommands() {
  std::vector<UINT> ids(std::begin(kOperatorCommands), std::end(kOperatorCommands));
  ids.insert(ids.end(), std::begin(kFreeCommands), std::end(kFreeCommands));
  ids.push_back(32781);
  ids.push_back(33240);
  return ids;
}

// The rule is checked twice: first as menu state, then by sending each operator command directly
// to a user whose items are gray. A refusal must leave a tip and a log line and change nothing
// else.
TEST_F(CommandsTest, OperatorRuleGraysItemsAndRefusesCommandsThatArriveAnyway) {
  for (const TestUser& user : {kDispatcher, kMaint}) {
    SCOPED_TRACE(user.name);
    Start(user);
    const bool operatorRight = std::string(user.name) == "dispatcher";
    // Sets a mode that belongs to one of the listed commands, so that exactly one item, 33024,
    // should come back checked for either user.
    view_->SetOperMode(33024);
    std::map<UINT, MenuState> states = MenuStates(view_, AllCommands());
    for (UINT id : kOperatorCommands) EXPECT_EQ(operatorRight, states[id].enabled) << id;
    EXPECT_EQ(operatorRight, states[32781].enabled);
    for (UINT id : kFreeCommands) EXPECT_TRUE(states[id].enabled) << id;
    // No training run: ending one is never offered.
    EXPECT_FALSE(states[33240].enabled);
    for (const auto& [id, state] : states) EXPECT_EQ(id == 33024, state.checked) << id;

    if (!operatorRight) {
      for (UINT id : kOperatorCommands) {
        SCOPED_TRACE(id);
        // 33031 is a free command's id, used here as a marker. A refused handler that set its own
        // mode, or cleared the mode to 0, would show in the check below.
        view_->SetOperMode(33031);
        Command(id);
        EXPECT_NE(std::string::npos, Tip().find("账号没有操作权限")) << Tip();
        EXPECT_NE(std::string::npos, Log().find(std::to_string(id))) << "no log line";
        EXPECT_EQ(33031, view_->GetOperMode());
      }
      EXPECT_EQ(0, compat::modal::PendingAnswers());
      EXPECT_TRUE(compat::modal::ShownMessageBoxes().empty());
      EXPECT_TRUE(Sent().empty());
      // Slot 9 belongs to the sequence control dialog and slots 12 to 14 to the three protection
      // dialogs. All must still be empty, since a refused command may not create its dialog.
      for (int slot : {9, 12, 13, 14}) EXPECT_EQ(nullptr, frame_->HostRegistries()->GetControlDlg(slot)) << slot;
    }
    End();
    Begin();
  }
}

// Modes 33023 and 33024 are exclusive, and repeating 33023 switches it off. 33030 differs: sending
// it again keeps the mode and brings its dialog back.
TEST_F(CommandsTest, DispatchModesToggleAndSequenceControlKeepsItsDialog) {
  Start(kDispatcher);
  struct Step {
    UINT command;
    int mode;
  };
  // In order: 33023 sets its mode, repeats to 0 and sets it again; 33024 then replaces it without
  // passing through 0; 33030 sent twice stays 33030.
  const Step steps[] = {{33023, 33023}, {33023, 0}, {33023, 33023}, {33024, 33024}, {33030, 33030}, {33030, 33030}};
  for (const Step& s : steps) {
    Command(s.command);
    EXPECT_EQ(s.mode, view_->GetOperMode()) << s.command;
  }
  CWnd* sequence = frame_->HostRegistries()->GetControlDlg(9);
  ASSERT_NE(nullptr, sequence);
  EXPECT_TRUE(sequence->IsWindowVisible());
  // Hiding leaves the dialog in its slot. The next 33030 must show that same window, which the
  // pointer comparison proves, rather than create a second one.
  sequence->ShowWindow(SW_HIDE);
  Command(33030);
  EXPECT_EQ(sequence, frame_->HostRegistries()->GetControlDlg(9));
  EXPECT_TRUE(sequence->IsWindowVisible());
}

// Command 33200 + n fills slot 12 + n, so 33201 goes to slot 13. A second round of the same
// commands must find the same three pointers.
TEST_F(CommandsTest, ProtectionDialogsTakeTheirSlotsOnceAndAreReused) {
  Start(kDispatcher);
  std::vector<CWnd*> first;
  for (UINT id : {33200u, 33201u, 33202u}) {
    Command(id);
    first.push_back(frame_->HostRegistries()->GetControlDlg(12 + static_cast<int>(id - 33200)));
    ASSERT_NE(nullptr, first.back()) << id;
  }
  EXPECT_NE(first[0], first[1]);
  for (UINT id : {33200u, 33201u, 33202u}) {
    Command(id);
    EXPECT_EQ(first[id - 33200], frame_->HostRegistries()->GetControlDlg(12 + static_cast<int>(id - 33200))) << id;
  }
}

// The station chooser's answer: the row of code in its list, then OK.
void ChooseStation(const std::string& code) {
  // The action runs later, when the chooser opens during Command, by which time this function has
  // returned. The code is therefore captured by value.
  compat::modal::QueueAction([code](HWND dialog) {
    HWND list = ::GetDlgItem(dialog, havrel::kListId);
    const int rows = static_cast<int>(::SendMessage(list, LVM_GETITEMCOUNT, 0, 0));
    for (int row = 0; row < rows; ++row) {
      char text[64] = {};
      LVITEM item{};
      item.pszText = text;
      item.cchTextMax = sizeof text;
      ::SendMessage(list, LVM_GETITEMTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
      // The zeroed item asks for column 0, so the match is on the whole text of a row's first
      // column. If no row matches, the loop runs out and the dialog is cancelled, which is how the
      // empty code stands for choosing nothing.
      if (code != text) continue;
      LVITEM select{};
      // The mask names the bits that the state below may change; without it the selection would
      // not be applied.
      select.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
      select.state = LVIS_SELECTED | LVIS_FOCUSED;
      ::SendMessage(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&select));
      ::SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(dialog, IDOK)));
      // Without this return the loop would go on and the cancel below would follow the OK.
      return;
    }
    ::SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                  reinterpret_cast<LPARAM>(::GetDlgItem(dialog, IDCANCEL)));
  });
}

// Each case picks a station as a given user and expects one of three ends: sent with a value,
// refused with a named point, or nothing at all because the chooser was cancelled.
TEST_F(CommandsTest, StationCommandsGoOutOnlyForStationsInsideTheUsersArea) {
  struct Case {
    TestUser user;
    UINT command;
    const char* chosen;
    const char* sentAs;     // null: refused before sending
    const char* pointNamed;  // in the refusal
    const char* value;
  };
  const Case cases[] = {
      {kDispatcher, 33007, "SYS", "SYSSTATION", nullptr, "1"},
      {kArea1, 33168, "SS01", "SS01", nullptr, "20"},
      {kArea1, 33165, "SS02", nullptr, "VP0004", nullptr},
      {kArea1, 33007, "SYS", nullptr, "VP0004", nullptr},
      {kDispatcher, 33165, "", nullptr, nullptr, nullptr},  // nothing chosen
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.user.name) + " " + c.chosen);
    Start(c.user);
    const size_t before = Sent().size();
    // A mode is set beforehand so that the 0 expected after the command proves the handler cleared
    // it, whether the command was sent, refused or cancelled.
    view_->SetOperMode(33023);
    ChooseStation(c.chosen);
    Command(c.command);
    EXPECT_EQ(0, view_->GetOperMode());
    EXPECT_EQ(0u, compat::modal::PendingAnswers());
    // Every station command chosen goes through the gate, which logs it once.
    const std::vector<std::string> gateLines = wardeck::host::RecentLines();
    // The case with nothing chosen has no station to pass on, so no gate line is asked of it.
    if (c.chosen[0] != '\0') {
      ASSERT_FALSE(gateLines.empty());
      EXPECT_NE(std::string::npos, gateLines.back().find(c.sentAs != nullptr ? "发送" : "拒绝")) << gateLines.back();
    }
    // Dropped after each case, because the check above reads the last line and could otherwise be
    // met by one left from the case before.
    wardeck::host::ClearRecentLines();
    if (c.sentAs != nullptr) {
      std::vector<fennick::CommandLogEntry> sent = SentWhen(before + 1);
      ASSERT_EQ(before + 1, sent.size());
      EXPECT_EQ(c.sentAs, sent.back().object);
      EXPECT_EQ(c.value, sent.back().value);
      // Position 0 means that the outcome starts with the word for success; finding it further
      // along would not do.
      EXPECT_EQ(0u, sent.back().outcome.find("成功")) << sent.back().outcome;
    } else {
      EXPECT_EQ(before, Sent().size());
      if (c.pointNamed != nullptr) {
        // The station the command was for is named, and the point of it that lies outside.
        const std::string station = std::strcmp(c.chosen, "SYS") == 0 ? "SYSSTATION" : c.chosen;
        EXPECT_EQ("调度员对该厂站无控制权限！\n当前用户不在厂站：" + station + " 的权限区域中！（其中的点 " +
                      std::string(c.pointNamed) + " 不在）",
                  Tip());
        // The second letter tells SYS from SS01 and SS02. SYS is logged under its full name
        // SYSSTATION, while SS02 is looked for as it stands.
        EXPECT_NE(std::string::npos, Log().find(c.chosen[0] == 'S' && c.chosen[1] == 'Y' ? "SYSSTATION" : c.chosen));
      }
    }
    // The next case may have another user, so the session is closed and set up again before its
    // Start. The count of sent commands is also taken afresh in each case.
    End();
    Begin();
  }
}

// The station menu sends through the command gate: the gate logs each command sent or refused
// with the user, the menu command and the station, and a station the model no longer holds (its
// selector still offers it) is refused as missing, not sent.
TEST_F(CommandsTest, StationMenuGoesThroughTheGateAndRefusesAStationTheModelLacks) {
  Start(kDispatcher);
  // Emptied so that the exact count of one line below covers this command alone.
  wardeck::host::ClearRecentLines();
  size_t before = Sent().size();
  ChooseStation("SS02");
  Command(33168);
  ASSERT_EQ(before + 1, SentWhen(before + 1).size());
  std::vector<std::string> lines = wardeck::host::RecentLines();
  ASSERT_EQ(1u, lines.size());
  for (const char* part : {"发送", "用户=dispatcher", "路径=33168 抑制厂站告警", "功能=SubstControl", "代码=SS02", "值=20"})
    EXPECT_NE(std::string::npos, lines[0].find(part)) << part << " in " << lines[0];

  // Taken out of the model behind the runtime's back.
  sqlite3* model = nullptr;
  ASSERT_EQ(SQLITE_OK, sqlite3_open(root_.Join("data/KVMODEL.db").c_str(), &model));
  char* error = nullptr;
  // This holds the status and not a row count: sqlite3_exec also returns SQLITE_OK when the delete
  // matches no row. That the station is really gone shows only in the refusal further down.
  const int removed =
      sqlite3_exec(model, "delete from TB1001_GROUP where F1001_GROUPCODE = 'SS02'", nullptr, nullptr, &error);
  // The text is copied before sqlite3_free releases it. The connection is closed before the
  // assertion, which would leave the function and skip the close on failure.
  const std::string why = error != nullptr ? error : "";
  sqlite3_free(error);
  sqlite3_close(model);
  ASSERT_EQ(SQLITE_OK, removed) << why;

  wardeck::host::ClearRecentLines();
  before = Sent().size();
  ChooseStation("SS02");
  Command(33165);
  EXPECT_EQ(0u, compat::modal::PendingAnswers());
  EXPECT_EQ(before, Sent().size());
  EXPECT_EQ("调度员对该厂站无控制权限！\nTB1001_GROUP表中没有厂站：SS02！", Tip());
  lines = wardeck::host::RecentLines();
  // One line that carries code SS02 also shows that the chooser still listed the station; with no
  // matching row it would have been cancelled.
  ASSERT_EQ(1u, lines.size());
  for (const char* part : {"拒绝", "路径=33165 解除厂站告警", "代码=SS02", "TB1001_GROUP表中没有厂站"})
    EXPECT_NE(std::string::npos, lines[0].find(part)) << part << " in " << lines[0];
}

// Two groups are chosen at once. The first is sent before Command returns, and the second waits on
// a timer while other timers and painting go on.
TEST_F(CommandsTest, RecallGroupsStartAPeriodApartWhileTheScreenKeepsWorking) {
  LoadModelRows("TB4039_DISTURBGROUP", "F4039_DISTURBGROUPNO,F4039_DISTURBGROUPCODE,F4039_PERIOD\n"
                                       "2,GRPA,2\n3,GRPB,5\n");
  Start(kDispatcher);
  // From here timers move only when the test advances the clock, so the moment of the second start
  // can be checked to the millisecond.
  compat::UseManualMessageClock();
  std::vector<std::string> offered;
  compat::modal::QueueAction([&offered](HWND dialog) {
    HWND list = ::GetDlgItem(dialog, IDC_OSTRUM_LIST);
    const int n = static_cast<int>(::SendMessage(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
      char text[128] = {};
      ::SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
      offered.push_back(text);
    }
    // Rows count from 0, so rows 1 and 2 are GRPA and GRPB. DEV0001 in row 0 stays unselected and
    // must not be sent.
    for (int i : {1, 2}) ::SendMessage(list, LB_SETSEL, TRUE, i);
    ::SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(dialog, IDOK)));
  });
  // Static because the timer callback is a plain function pointer and its lambda can capture
  // nothing. It is reset on the next line since a static keeps its value if the test is run again
  // in the same process.
  static int ticks = 0;
  ticks = 0;
  ::SetTimer(host_, 7, 1000, [](HWND, UINT, UINT_PTR, DWORD) { ++ticks; });
  view_->SetOperMode(33023);
  Command(32866);
  EXPECT_EQ((std::vector<std::string>{"DEV0001(1号追忆组)", "GRPA(2号追忆组)", "GRPB(3号追忆组)"}), offered);
  EXPECT_EQ(0, view_->GetOperMode());
  // The command has returned with the first group started and the second waiting.
  EXPECT_EQ(1, view_->GetPendingRecallCount());
  std::vector<fennick::CommandLogEntry> sent = SentWhen(1);
  ASSERT_EQ(1u, sent.size());
  EXPECT_EQ("2", sent[0].value);

  // The steps add up to 2999 ms, one short of the second start. The one-second timer has then
  // fired at 1000 and 2000, hence two ticks, and one group is still pending.
  for (int step : {1000, 1000, 999}) {
    compat::AdvanceMessageClock(step);
    compat::PumpPendingMessages();
  }
  ::InvalidateRect(host_, nullptr, TRUE);
  compat::PumpPendingMessages();
  RECT dirty{};
  // The call returns nonzero while part of the window still waits to be painted, so false means
  // that the invalidated area was painted during the wait.
  EXPECT_FALSE(::GetUpdateRect(host_, &dirty, FALSE)) << "painted meanwhile";
  EXPECT_EQ(2, ticks);
  EXPECT_EQ(1, view_->GetPendingRecallCount());
  EXPECT_EQ(1u, Sent().size());

  // The last millisecond brings the clock to 3000. The waiting group is sent and the pending count
  // falls to 0.
  compat::AdvanceMessageClock(1);
  compat::PumpPendingMessages();
  EXPECT_EQ(0, view_->GetPendingRecallCount());
  sent = SentWhen(2);
  ASSERT_EQ(2u, sent.size());
  EXPECT_EQ("3", sent[1].value);
  ::KillTimer(host_, 7);
}

TEST_F(CommandsTest, EmptyRecallTableIsReported) {
  // The database connection is ended before the tool rebuilds the model and started again
  // afterwards, so that the runtime reads the rebuilt tables.
  KVDB_EndDB();
  // A header without rows leaves the table in place but empty, which is the state the message is
  // about.
  root_.WriteFile("data/sorbin/KVMODEL/TB4039_DISTURBGROUP.csv",
                  "F4039_DISTURBGROUPNO,F4039_DISTURBGROUPCODE,F4039_PERIOD\n");
  ToolRun run = RunProgram(RuntimeRoot::Program("kvsql"), {"create", "--replace"});
  ASSERT_EQ(0, run.exitCode) << run.out;
  ASSERT_EQ(1, KVDB_StartDB());
  Start(kDispatcher);
  Command(32866);
  std::vector<compat::modal::Shown> shown = compat::modal::ShownMessageBoxes();
  ASSERT_EQ(1u, shown.size());
  EXPECT_EQ("追忆参数表为空", shown[0].text);
  EXPECT_TRUE(Sent().empty());
}

// Every line of the training records under data/training.
std::string TrainingRecords(const RuntimeRoot& root) {
  std::string all;
  const std::filesystem::path folder = root.Join("data/training");
  // Iterating over a folder that does not exist would throw, so no folder simply means no records.
  if (!std::filesystem::exists(folder)) return all;
  // The order of the files is unspecified. Lines of different files may come in any order, so
  // callers should search the text and not rely on positions.
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    std::ifstream in(entry.path());
    for (std::string line; std::getline(in, line);) all += line + "\n";
  }
  return all;
}

// Three log-ins are tried in turn: one without the right, one cancelled and one with it. Only the
// last closes the frame, although the user at work holds the right throughout.
TEST_F(CommandsTest, ExitNeedsTheOperatorRightOfWhoeverLogsIn) {
  // With the training library: a run begun from the menu ends its trainee's log-in on exit.
  std::string ini = root_.ReadFile("cfg/Wardeckcfg.ini");
  const size_t at = ini.find("EnableDTS=0");
  ASSERT_NE(std::string::npos, at);
  // The replaced text "EnableDTS=0" is 11 characters long, so exactly the old setting is exchanged
  // and the rest of the file stays as it was.
  ini.replace(at, 11, "EnableDTS=1");
  root_.WriteFile("cfg/Wardeckcfg.ini", ini);
  Start(kDispatcher);
  // The frame's one-second duties wait for the test's clock: a tick between the training's start
  // and the exit would show its "training begun" box, which would take the log-in queued below.
  compat::UseManualMessageClock();
  ASSERT_NE(nullptr, frame_->Training()->Lesson);
  EXPECT_FALSE(MenuStates(view_, {33240})[33240].enabled);
  Command(33238);
  EXPECT_TRUE(MenuStates(view_, {33240})[33240].enabled);
  EXPECT_NE(std::string::npos, TrainingRecords(root_).find(" begin dispatcher"));

  compat::modal::QueueAnswer(IDOK, std::string(kMaint.name) + "\n" + kMaint.password);
  Command(32781);
  std::vector<compat::modal::Shown> shown = compat::modal::ShownMessageBoxes();
  ASSERT_EQ(1u, shown.size());
  EXPECT_EQ("账号没有退出权限！", shown[0].text);
  EXPECT_TRUE(::IsWindow(frameWindow_));
  EXPECT_NE(std::string::npos, Log().find("32781"));

  compat::modal::QueueAnswer(IDCANCEL);
  Command(32781);
  EXPECT_TRUE(::IsWindow(frameWindow_));

  compat::modal::QueueAnswer(IDOK, std::string(kDispatcher.name) + "\n" + kDispatcher.password);
  Command(32781);
  // Messages still queued are handled before the window is tested, so a close that was only posted
  // has taken effect.
  compat::PumpPendingMessages();
  EXPECT_FALSE(::IsWindow(frameWindow_));
  // The frame's window is gone, so the pointer is cleared to keep later code from using it.
  frame_ = nullptr;
  EXPECT_NE(std::string::npos, TrainingRecords(root_).find(" logout dispatcher")) << TrainingRecords(root_);
}

// A log that does not exist yet gives an empty list, which lets the caller poll before the first
// program has written.
std::vector<std::string> SondrelRuns(const RuntimeRoot& root) {
  std::ifstream in(root.Join("log/sondrel.txt"));
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The started programs write from their own processes, so the log is polled until it has count
// lines. After 20 seconds whatever is there is returned, and the caller's comparison then fails
// with the lines it got instead of hanging.
std::vector<std::string> SondrelRunsWhen(const RuntimeRoot& root, size_t count) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  std::vector<std::string> lines = SondrelRuns(root);
  while (lines.size() < count && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    lines = SondrelRuns(root);
  }
  return lines;
}

TEST_F(CommandsTest, ProgramsStartFromBesideTheProgramWithoutAShell) {
  namespace fs = std::filesystem;
  Start(kDispatcher);
  // A planted tool in the current folder is never the one started.
  const fs::path keep = fs::current_path();
  fs::current_path(root_.Path());
  // The planted script writes to the same log, so starting it would add the line "planted" and
  // break the comparison at the end.
  root_.WriteFile("Sondrel.exe", "#!/bin/sh\necho planted >> \"$KVROOT/log/sondrel.txt\"\n");
  ::chmod(root_.Join("Sondrel.exe").c_str(), 0755);

  auto& programs = frame_->GetSettings().embeddedPrograms;
  programs.clear();
  STRUCT_EMBEDPROG entry{};
  std::snprintf(entry.name, sizeof entry.name, "维护");
  // The quotes join "b c" into one argument, and the semicolon is an ordinary character. Two
  // arguments must arrive, "a;touch" and "b c"; a shell would have ended the command at the
  // semicolon.
  std::snprintf(entry.commandLine, sizeof entry.commandLine, "Sondrel.exe a;touch \"b c\"");
  programs.push_back(entry);
  STRUCT_EMBEDPROG missing{};
  std::snprintf(missing.name, sizeof missing.name, "报表");
  std::snprintf(missing.commandLine, sizeof missing.commandLine, "NoSuchReportTool -x");
  programs.push_back(missing);

  Command(32911 + 1);  // a program that is not there: said, not silently dropped
  EXPECT_EQ("报表程序启动失败：NoSuchReportTool -x", Tip());
  EXPECT_NE(std::string::npos, Log().find("NoSuchReportTool"));
  Command(32911 + 2);  // beyond the list
  // Starts the same program without arguments, which gives the log line that holds the path alone.
  Command(33150);
  Command(32911);
  std::vector<std::string> runs = SondrelRunsWhen(root_, 2);
  // The current folder belongs to the whole process, so it is put back before the results are
  // compared.
  fs::current_path(keep);
  // The two programs may finish in either order. Sorted, the bare path comes first because it is a
  // prefix of the line with arguments.
  std::sort(runs.begin(), runs.end());
  // The program logs the path that /proc/self/exe resolves to, so links in the expected path must
  // be resolved as well.
  const std::string beside = fs::canonical(fs::path(compat::ProgramFolder()) / "Sondrel.exe").string();
  EXPECT_EQ((std::vector<std::string>{beside, beside + "|a;touch|b c"}), runs);
}

}  // namespace
