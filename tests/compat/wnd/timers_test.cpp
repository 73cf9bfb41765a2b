// Timers on the manual message clock: due order, killing, timer procedures.
#include "wnd_test_support.h"
#include "WaitBound.h"

namespace wndtest {
namespace {

// Runs timers on a message clock that the tests advance by hand, so due times are exact. Advancing
// the clock makes timers due, and pumping then delivers them to the window or the timer procedure.
// For windows, FiredTimers reads the delivered ids back from the Recorder. The last test has a
// second thread blocked in GetMessage, which the advancing clock must wake.
class TimersTest : public WindowTest {};

// Take empties the record, so a call reports the timers fired since the last Take, in order of
// arrival; messages of other kinds are dropped with it.
std::vector<UINT_PTR> FiredTimers() {
  std::vector<UINT_PTR> fired;
  for (const Received& r : Recorder::Instance().Take()) {
    if (r.message == WM_TIMER) fired.push_back(r.wParam);
  }
  return fired;
}

TEST_F(TimersTest, TimersFireInOrderOfDueTimeAsTheClockRuns) {
  HWND window = CreateRecorder(WS_OVERLAPPED, RECT{0, 0, 10, 10});
  compat::PumpPendingMessages();
  // The ids are set in the order 3, 1, 2, so the expected 1, 2, 3 can come only from the due
  // times.
  ASSERT_EQ(SetTimer(window, 3, 300, nullptr), 3u);
  ASSERT_EQ(SetTimer(window, 1, 100, nullptr), 1u);
  ASSERT_EQ(SetTimer(window, 2, 200, nullptr), 2u);
  Recorder::Instance().Take();
  compat::AdvanceMessageClock(99);
  compat::PumpPendingMessages();
  EXPECT_TRUE(FiredTimers().empty()) << "nothing is due yet";
  compat::AdvanceMessageClock(251);  // now 350: all three are due, each once
  compat::PumpPendingMessages();
  EXPECT_EQ(FiredTimers(), (std::vector<UINT_PTR>{1, 2, 3}));
  compat::AdvanceMessageClock(100);  // now 450: timer 1 again (next due 350 + 100)
  compat::PumpPendingMessages();
  EXPECT_EQ(FiredTimers(), (std::vector<UINT_PTR>{1}));
  KillTimer(window, 1);
  KillTimer(window, 2);
  KillTimer(window, 3);
}

TEST_F(TimersTest, AKilledTimerNeverFiresEvenWhenItWasDue) {
  HWND window = CreateRecorder(WS_OVERLAPPED, RECT{0, 0, 10, 10});
  SetTimer(window, 7, 50, nullptr);
  SetTimer(window, 8, 50, nullptr);
  compat::AdvanceMessageClock(60);
  Recorder::Instance().Take();
  // At 60 both timers are past their 50, but nothing has been pumped, so the kill must also stop a
  // firing that is already due.
  EXPECT_TRUE(KillTimer(window, 7));
  EXPECT_FALSE(KillTimer(window, 7));
  compat::PumpPendingMessages();
  compat::AdvanceMessageClock(1000);
  compat::PumpPendingMessages();
  std::vector<UINT_PTR> fired = FiredTimers();
  EXPECT_EQ(std::count(fired.begin(), fired.end(), 7u), 0);
  // One firing at 60 and one after the jump of 1000: the periods passed over in between are not
  // made up.
  EXPECT_EQ(std::count(fired.begin(), fired.end(), 8u), 2);
}

TEST_F(TimersTest, TimersOfADestroyedWindowAreGone) {
  HWND window = CreateRecorder(WS_OVERLAPPED, RECT{0, 0, 10, 10});
  SetTimer(window, 1, 10, nullptr);
  DestroyWindow(window);
  Recorder::Instance().Take();
  compat::AdvanceMessageClock(100);
  EXPECT_EQ(compat::PumpPendingMessages(), 0);
  EXPECT_FALSE(KillTimer(window, 1));
}

TEST_F(TimersTest, ATimerProcedureIsCalledInsteadOfTheWindow) {
  // Static because a lambda used as a timer procedure cannot capture; cleared because it outlives
  // one run of the test.
  static std::vector<UINT_PTR> called;
  called.clear();
  UINT_PTR id = SetTimer(nullptr, 0, 20, [](HWND, UINT message, UINT_PTR timerId, DWORD) {
    if (message == WM_TIMER) called.push_back(timerId);
  });
  ASSERT_NE(id, 0u);
  compat::AdvanceMessageClock(25);
  compat::PumpPendingMessages();
  EXPECT_EQ(called, (std::vector<UINT_PTR>{id}));
  EXPECT_TRUE(KillTimer(nullptr, id));
}

TEST_F(TimersTest, AWaitingLoopWakesWhenTheClockReachesATimer) {
  HWND window = nullptr;
  std::atomic<bool> ready{false};
  std::atomic<UINT_PTR> fired{0};
  std::thread loop([&] {
    window = CreateRecorder(WS_OVERLAPPED, RECT{0, 0, 10, 10});
    SetTimer(window, 42, 500, nullptr);
    // Set only after the timer exists. If the clock advanced earlier, the timer would count its
    // 500 from the later time and the join would not return.
    ready = true;
    MSG msg{};
    while (GetMessage(&msg, nullptr, 0, 0)) {
      if (msg.message == WM_TIMER) {
        fired = msg.wParam;
        DestroyWindow(window);
        break;
      }
    }
  });
  ASSERT_TRUE(compat::PumpMessagesUntil([&] { return ready.load(); }, kPatientWaitMs));
  compat::AdvanceMessageClock(500);
  loop.join();
  EXPECT_EQ(fired.load(), 42u);
}

}  // namespace
}  // namespace wndtest
