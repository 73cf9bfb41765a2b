// One script state serves every display window of a view under one memory cap. A display whose
// script keeps most of the cap in its globals (a growing history) must not make the scripts of
// the other windows fail: it is the one whose globals are cleared, with a log line naming its
// display, and the others keep running with their globals. A share counts only under pressure:
// a display keeps more than its share while the others leave room for theirs, however many
// windows come in, until a run meets the cap. What closed pop-ups made and another display keeps
// is that display's.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Cadwin.h"
#include "DisplayFixture.h"
#include "compat/wnd/message_api.h"
#include "script/ScriptRunner.h"
#include "WaitBound.h"

using namespace display_test;

namespace {

class ScriptMemoryShareTest : public DisplayTest {
 protected:
  void SetUp() override {
    DisplayTest::SetUp();
    if (HasFatalFailure()) return;
    root_.WriteFile("log/.keep", "");
    InitLog("memory_share_tests");
    DisplaySpec spec;
    spec.boxes = {{0, 0, 200, 200, kRed}};
    a_ = Open(Display("MEMA.SVM", spec));
    b_ = Open(Display("MEMB.SVM", spec));
    ASSERT_NE(nullptr, a_);
    ASSERT_NE(nullptr, b_);
    // Building tens of MiB under the sanitizer takes its time; the bound is not what is tested.
    Runner().SetBusyLimitMs(0);
  }
  void TearDown() override {
    ExitLog();
    DisplayTest::TearDown();
  }

  CScriptRunner& Runner() { return view_->GetScriptRunner(); }
  int Run(CGWnd* wnd, const std::string& text) { return Runner().RunScript(text.c_str(), wnd, FALSE); }
  std::string Log() const { return root_.ReadFile("log/memory_share_tests.log"); }

  // B's ordinary script: a count kept in its globals, and 8 MiB of passing work.
  int RunB(int expectedCount) {
    return Run(b_, "-- B counts\ncount = (count or 0) + 1 local s = string.rep('b', 8 * 2^20) "
                   "assert(#s > 0 and count == " + std::to_string(expectedCount) + ")");
  }

  CGWnd* a_ = nullptr;
  CGWnd* b_ = nullptr;
};

constexpr size_t kMiB = size_t{1} << 20;

// The memory lines of the log after offset that name display.
int MemoryLinesNaming(const std::string& log, size_t offset, const std::string& display) {
  int count = 0;
  for (size_t at = log.find("[" + display + "]", offset); at != std::string::npos;
       at = log.find("[" + display + "]", at + 1)) {
    const size_t start = log.rfind('\n', at) + 1;
    const std::string line = log.substr(start, log.find('\n', at) - start);
    if (line.find(u8"内存") != std::string::npos) ++count;
  }
  return count;
}

TEST_F(ScriptMemoryShareTest, AWindowKeepingMostOfTheCapIsClearedAndTheOtherKeepsRunning) {
  ASSERT_EQ(kDefaultScriptMemoryCapMiB * kMiB, Runner().GetMemoryCapBytes());
  // A alone keeps 56 MiB of the 64 in its globals (collecting what building it leaves behind).
  ASSERT_EQ(0, Run(a_, "-- A history\nhistory = {} for i = 1, 56 do history[i] = string.rep('a', 2^20 - 32) .. i "
                       "collectgarbage() end"));
  EXPECT_GT(Runner().WindowMemoryBytes(a_), 56 * kMiB);
  const size_t offset = Log().size();

  // B's scripts run and keep their count, run after run.
  for (int count = 1; count <= 4; ++count) EXPECT_EQ(0, RunB(count)) << "run " << count;
  // A is the one cleared: its history is gone, the log names its display and never B's.
  EXPECT_EQ(0, Run(a_, "assert(history == nil)"));
  const std::string log = Log();
  EXPECT_EQ(1, MemoryLinesNaming(log, offset, "MEMA")) << log.substr(offset);
  EXPECT_NE(std::string::npos, log.find(u8"份额", offset)) << log.substr(offset);
  EXPECT_EQ(0, MemoryLinesNaming(log, offset, "MEMB")) << log.substr(offset);
  EXPECT_LE(Runner().WindowMemoryBytes(a_), Runner().MemoryShareBytes());
}

TEST_F(ScriptMemoryShareTest, AGrowingHistoryIsRefusedAtItsShareWhileTheOtherWindowRuns) {
  const size_t offset = Log().size();
  ASSERT_EQ(0, Run(a_, "history = {}"));
  ASSERT_EQ(0, RunB(1));
  // Both windows hold a share now: half the cap each, less what the library takes.
  const size_t share = Runner().MemoryShareBytes();
  EXPECT_GT(share, 30 * kMiB);
  EXPECT_LE(share, 32 * kMiB);
  // A's history grows by 4 MiB a run; the run that takes it past its share is refused, and A
  // starts afresh, while B runs between every two of A's runs.
  const std::string grow =
      "-- A grows\nhistory = history or {} history[#history + 1] = string.rep('a', 4 * 2^20 - 32) .. #history";
  int refused = 0;
  int bCount = 1;
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    if (Run(a_, grow) != 0) {
      ++refused;
      EXPECT_EQ(0, Run(a_, "assert(history == nil)"));
    }
    EXPECT_LE(Runner().WindowMemoryBytes(a_), share);
    EXPECT_EQ(0, RunB(++bCount));
  }
  EXPECT_GE(refused, 2);
  const std::string log = Log();
  EXPECT_EQ(refused, MemoryLinesNaming(log, offset, "MEMA")) << log.substr(offset);
  EXPECT_EQ(0, MemoryLinesNaming(log, offset, "MEMB")) << log.substr(offset);
  // B's globals were never touched.
  EXPECT_EQ(0, Run(b_, "assert(count == " + std::to_string(bCount) + ")"));
}

// A display keeps a 10 MiB history; another opens ten pop-ups whose load scripts run. Twelve
// windows hold a share now, far less than the history, but the memory as a whole is far from the
// cap: the history stands. Only a run that meets the cap takes it, the one most over its share,
// and the pop-up whose run met the cap keeps its own globals.
TEST_F(ScriptMemoryShareTest, AHistoryStandsWhileAnotherDisplaysPopUpsRunUntilARunMeetsTheCap) {
  const size_t offset = Log().size();
  ASSERT_EQ(0, Run(a_, "-- A history\nhistory = {} for i = 1, 10 do history[i] = string.rep('a', 2^20 - 32) .. i "
                       "collectgarbage() end"));
  EXPECT_GT(Runner().WindowMemoryBytes(a_), 10 * kMiB);
  constexpr int kPopUps = 10;
  DisplaySpec popUp;
  popUp.boxes = {{0, 0, 100, 100, kRed}};
  popUp.style = 2;  // a pop-up window
  popUp.client = CRect(300, 200, 400, 300);
  popUp.loadScript = "-- pop-up load\nopened = (opened or 0) + 1 local work = string.rep('p', 2^20)";
  for (int i = 1; i <= kPopUps; ++i) Display("POP" + std::to_string(i) + ".SVM", popUp);
  ASSERT_EQ(0, Run(b_, "for i = 1, " + std::to_string(kPopUps) + " do openwnd('POP' .. i) end"));
  std::vector<CGWnd*> popUps;
  for (int i = 1; i <= kPopUps; ++i) {
    popUps.push_back(view_->FindDisplayWnd(("POP" + std::to_string(i)).c_str(), 1));
    ASSERT_NE(nullptr, popUps.back()) << i;
  }
  // Every pop-up's load script ran (once), on the worker.
  auto loaded = [&](CGWnd* wnd) { return Run(wnd, "assert(opened == 1)") == 0; };
  ASSERT_TRUE(compat::PumpMessagesUntil(
      [&] { return Runner().PendingRequests() == 0 && std::all_of(popUps.begin(), popUps.end(), loaded); }, 60000));
  // The share fell far below the history, and the history stands.
  EXPECT_LT(Runner().MemoryShareBytes(), 6 * kMiB);
  EXPECT_EQ(0, Run(a_, "assert(#history == 10)"));
  EXPECT_EQ(0, MemoryLinesNaming(Log(), offset, "MEMA")) << Log().substr(offset);

  // Control: a pop-up's run meets the cap. The history, most over its share, is the one cleared,
  // with its display named; the pop-up's run fails, its globals stay.
  EXPECT_EQ(1, Run(popUps[0], "-- pop-up greedy\nlocal s = string.rep('g', 60 * 2^20)"));
  EXPECT_EQ(0, Run(a_, "assert(history == nil)"));
  EXPECT_EQ(0, Run(popUps[0], "assert(opened == 1)"));
  const std::string log = Log();
  EXPECT_EQ(1, MemoryLinesNaming(log, offset, "MEMA")) << log.substr(offset);
  EXPECT_NE(std::string::npos, log.find(u8"份额", offset)) << log.substr(offset);
  EXPECT_EQ(0, MemoryLinesNaming(log, offset, "MEMB")) << log.substr(offset);
}

// Lua keeps one copy of equal strings. B's pop-ups each make 6 MiB of text that B keeps too, the
// very same strings; the pop-ups close. What they leave is B's now: B, over its share, is the one
// cleared when the trend A, within its share, grows, and A keeps its whole history.
TEST_F(ScriptMemoryShareTest, WhatClosedPopUpsLeaveIsChargedToTheDisplayKeepingItAndTheTrendKeepsItsHistory) {
  const size_t offset = Log().size();
  const std::string grow =
      "-- A trend\nhistory = history or {} history[#history + 1] = string.rep(string.char(65 + #history), 4 * 2^20) "
      "collectgarbage()";
  ASSERT_EQ(0, Run(a_, grow));
  constexpr int kPopUps = 6;
  for (int i = 1; i <= kPopUps; ++i) {
    DisplaySpec popUp;
    popUp.boxes = {{0, 0, 100, 100, kRed}};
    popUp.style = 2;  // a pop-up window
    popUp.client = CRect(300, 200, 400, 300);
    popUp.loadScript = "-- pop-up load\nmine = string.rep(string.char(" + std::to_string(96 + i) +
                       "), 6 * 2^20) collectgarbage()";
    Display("POP" + std::to_string(i) + ".SVM", popUp);
  }
  ASSERT_EQ(0, Run(b_, "for i = 1, " + std::to_string(kPopUps) + " do openwnd('POP' .. i) end"));
  std::vector<CGWnd*> popUps;
  for (int i = 1; i <= kPopUps; ++i) {
    popUps.push_back(view_->FindDisplayWnd(("POP" + std::to_string(i)).c_str(), 1));
    ASSERT_NE(nullptr, popUps.back()) << i;
  }
  auto loaded = [&](CGWnd* wnd) { return Run(wnd, "assert(mine ~= nil)") == 0; };
  ASSERT_TRUE(compat::PumpMessagesUntil(
      [&] { return Runner().PendingRequests() == 0 && std::all_of(popUps.begin(), popUps.end(), loaded); }, 60000));
  ASSERT_EQ(0, Run(b_, "-- B keeps\nkept = {} for i = 1, " + std::to_string(kPopUps) +
                           " do kept[i] = string.rep(string.char(96 + i), 6 * 2^20) collectgarbage() end"));
  // Control: while the pop-ups are open, each string is charged to the pop-up that made it.
  EXPECT_LT(Runner().WindowMemoryBytes(b_), kMiB);
  EXPECT_GT(Runner().WindowMemoryBytes(popUps[0]), 6 * kMiB);

  ASSERT_EQ(0, Run(b_, "for i = 1, " + std::to_string(kPopUps) + " do closewnd('POP' .. i) end"));
  ASSERT_TRUE(compat::PumpMessagesUntil(
      [&] {
        for (int i = 1; i <= kPopUps; ++i)
          if (view_->FindDisplayWnd(("POP" + std::to_string(i)).c_str(), 1) != nullptr) return false;
        return true;
      },
      kPatientWaitMs));
  EXPECT_GT(Runner().WindowMemoryBytes(b_), kPopUps * 6 * kMiB) << "what B keeps of the closed pop-ups is B's";

  // The trend grows to 24 MiB, within its half of the cap: every run keeps the whole history.
  for (int length = 2; length <= 6; ++length) {
    SCOPED_TRACE("length " + std::to_string(length));
    ASSERT_EQ(0, Run(a_, grow));
    EXPECT_EQ(0, Run(a_, "assert(#history == " + std::to_string(length) + ")"));
  }
  const std::string log = Log();
  EXPECT_EQ(1, MemoryLinesNaming(log, offset, "MEMB")) << log.substr(offset);
  EXPECT_NE(std::string::npos, log.find(u8"份额", offset)) << log.substr(offset);
  EXPECT_EQ(0, MemoryLinesNaming(log, offset, "MEMA")) << log.substr(offset);
  EXPECT_EQ(0, Run(b_, "assert(kept == nil)"));
}

}  // namespace
