// The idle lock on a real X server of its own, two monitors side by side: a station left idle for
// longer than its lock time shows one lock dialog, on the X screen, centred on one monitor, and
// one log-in typed there unlocks it. The idle time passes on the test's clock.
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "CommandsFixture.h"
#include "compat/gdi/surface.h"
#include "compat/wnd/display.h"
#include "compat/wnd/paint_api.h"
#include "compat/wnd/window_api.h"
#include "x11_test_support.h"
#include "WaitBound.h"

namespace {

// The lock dialog's modal loop ends only with a log-in; should the typed keys never reach it, the
// test process ends with a message within a bound instead of waiting for CTest's timeout.
class Watchdog {
 public:
  explicit Watchdog(std::chrono::seconds bound)
      : thread_([this, bound] {
          std::unique_lock<std::mutex> lock(mutex_);
          if (!done_changed_.wait_for(lock, bound, [this] { return done_; })) {
            std::fprintf(stderr, "XLockTest: the lock dialog was not unlocked within %lld s\n",
                         static_cast<long long>(bound.count()));
            std::_Exit(1);
          }
        }) {}
  ~Watchdog() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      done_ = true;
    }
    done_changed_.notify_all();
    thread_.join();
  }

 private:
  std::mutex mutex_;
  std::condition_variable done_changed_;
  bool done_ = false;
  std::thread thread_;
};

// The visible top-level windows captioned as the lock dialog.
std::vector<HWND> LockDialogs() {
  std::vector<HWND> found;
  ::EnumWindows(
      [](HWND window, LPARAM param) -> BOOL {
        char caption[64] = {};
        ::GetWindowText(window, caption, sizeof caption);
        if (::IsWindowVisible(window) && std::string(caption) == "工作站已锁定") {
          reinterpret_cast<std::vector<HWND>*>(param)->push_back(window);
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}

class XLockTest : public CommandsTest {
 protected:
  void SetUp() override {
    CommandsTest::SetUp();
    if (HasFatalFailure()) return;
    if (access("/usr/bin/Xvfb", X_OK) != 0 || access("/usr/bin/xdotool", X_OK) != 0) GTEST_SKIP() << "no Xvfb";
    std::string error;
    ASSERT_TRUE(session_.Start("2560x1024", "1280x1024+0+0;1280x1024+1280+0", error)) << error;
  }
  void TearDown() override {
    CommandsTest::TearDown();
    session_.Stop();
    compat::UseSteadyMessageClock();
  }

  x11test::PresentingSession session_;
};

TEST_F(XLockTest, AnIdleStationShowsOneLockDialogCentredOnOneMonitorAndOneLogInUnlocks) {
  Start(kDispatcher);
  compat::UseManualMessageClock();
  frame_->GetSettings().globalSwitch[wardeck::kIdleLockSeconds] = 60;

  std::vector<HWND> whileLocked;
  CRect placed;
  long differing = -1;
  std::atomic<bool> typed{false};
  std::thread operatorAtTheServer;
  compat::modal::QueueAction([&](HWND dialog) {
    // The one-second duties go on while the dialog is up; they open no second one.
    for (int tick = 0; tick < 3; ++tick) {
      compat::AdvanceMessageClock(1000);
      frame_->RunDuties();
      compat::PumpPendingMessages();
    }
    whileLocked = LockDialogs();
    ::GetWindowRect(dialog, &placed);
    // What the X server shows where the dialog lies is the dialog as composed.
    compat::PumpPendingMessages();
    if (compat::display::WaitPresented(compat::display::DamageCount(), kPatientWaitMs)) {
      x11test::Screenshot shot;
      std::string error;
      compat::PixelSurface composed(0, 0);
      compat::CaptureScreen(composed);
      if (x11test::ReadRootWindow(shot, error) && shot.width == composed.Width() && shot.height == composed.Height()) {
        differing = 0;
        for (int y = placed.top; y < placed.bottom; ++y)
          for (int x = placed.left; x < placed.right; ++x) differing += shot.At(x, y) != composed.GetPixel(x, y);
      }
    }
    // The operator logs in on the server: the name (the field that has the focus), the password.
    // The pointer rests on the dialog's caption, so the keys go to the X window that shows it.
    const CPoint at(placed.CenterPoint().x, placed.top + 8);
    operatorAtTheServer = std::thread([at, &typed] {
      typed = x11test::Xdotool({"mousemove", std::to_string(at.x), std::to_string(at.y)}) &&
              x11test::Xdotool({"type", "--delay", "20", kDispatcher.name}) && x11test::Xdotool({"key", "Tab"}) &&
              x11test::Xdotool({"type", "--delay", "20", kDispatcher.password}) &&
              x11test::Xdotool({"key", "Return"});
    });
  });
  // Idle for longer than the lock time since the log-in.
  compat::AdvanceMessageClock(61 * 1000);
  {
    Watchdog watchdog(std::chrono::seconds(120));
    frame_->CheckIdleLock();
  }
  if (operatorAtTheServer.joinable()) operatorAtTheServer.join();
  EXPECT_TRUE(typed);

  ASSERT_EQ(1u, whileLocked.size());
  EXPECT_EQ(0, differing) << "the lock dialog is on the X screen as composed";
  // Centred on one monitor (the first, where the main frame lies), within a pixel of rounding.
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  ASSERT_TRUE(::GetMonitorInfo(::MonitorFromRect(&placed, MONITOR_DEFAULTTONEAREST), &monitor));
  const CRect screen(monitor.rcMonitor);
  EXPECT_TRUE(screen.left <= placed.left && placed.right <= screen.right) << placed.left << " " << placed.right;
  EXPECT_LE(std::abs(placed.CenterPoint().x - screen.CenterPoint().x), 1);
  EXPECT_LE(std::abs(placed.CenterPoint().y - screen.CenterPoint().y), 1);

  // That one log-in unlocked the station: the operator holds his rights, no lock dialog is left.
  EXPECT_NE(0, RBAC_CheckPrivilege("operator") & 0xFF);
  EXPECT_TRUE(LockDialogs().empty());
  EXPECT_EQ(0u, compat::modal::PendingAnswers());
}

}  // namespace
