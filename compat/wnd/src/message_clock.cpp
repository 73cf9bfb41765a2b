// The message clock: the machine's steady clock, or a manual clock that tests run forward.
#include "compat/wnd/message_clock.h"

#include <atomic>
#include <chrono>

#include "window_manager.h"

namespace compat {
namespace {

std::atomic<bool> g_manual{false};
std::atomic<std::uint64_t> g_manualNow{0};
// Added to the steady clock so that switching back continues from the manual value.
std::atomic<std::int64_t> g_steadyOffset{0};

std::uint64_t SteadyMilliseconds() {
  auto since = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}

}  // namespace

std::uint64_t MessageClockNow() {
  if (g_manual.load()) return g_manualNow.load();
  return static_cast<std::uint64_t>(static_cast<std::int64_t>(SteadyMilliseconds()) + g_steadyOffset.load());
}

void UseManualMessageClock() {
  if (g_manual.load()) return;
  g_manualNow.store(MessageClockNow());
  g_manual.store(true);
}

void UseSteadyMessageClock() {
  if (!g_manual.load()) return;
  g_steadyOffset.store(static_cast<std::int64_t>(g_manualNow.load()) -
                       static_cast<std::int64_t>(SteadyMilliseconds()));
  g_manual.store(false);
  std::lock_guard<std::mutex> lock(wnd::Mutex());
  wnd::WakeAllQueuesLocked();
}

bool IsMessageClockManual() { return g_manual.load(); }

void AdvanceMessageClock(std::uint64_t milliseconds) {
  if (!g_manual.load()) UseManualMessageClock();
  g_manualNow.fetch_add(milliseconds);
  std::lock_guard<std::mutex> lock(wnd::Mutex());
  wnd::WakeAllQueuesLocked();
}

}  // namespace compat
