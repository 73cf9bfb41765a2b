/*
 * Supplies the animation's time from the system tick count, and waits in short slices so that a
 * stop request is noticed during a long frame delay.
 */
#include "graph/AnimationClock.h"

#include <algorithm>

#include "compat/timeutil.h"

namespace {

constexpr DWORD kSliceMs = 30;

class SteadyAnimationClock : public AnimationClock {
 public:
  DWORD Now() override { return GetTickCount(); }
  void WaitUntil(DWORD start, DWORD delay, const std::function<bool()>& stopRequested) override {
    for (;;) {
      if (stopRequested && stopRequested()) return;
      // Unsigned subtraction survives the tick count's wrap: from 0xFFFFFFF0 to 0x10 is 32 ms.
      const DWORD passed = Now() - start;
      if (passed >= delay) return;
      Sleep(std::min(kSliceMs, delay - passed));
    }
  }
};

}  // namespace

AnimationClock& AnimationClock::Steady() {
  static SteadyAnimationClock clock;
  return clock;
}
