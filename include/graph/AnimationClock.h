// The clock that paces animated pictures: a millisecond tick count and a wait that a stop request
// cuts short. Windows use the machine's steady clock; tests give them a clock they run by hand.
#pragma once

#include <functional>

#include "compat/wintypes.h"

class AFX_EXT_CLASS AnimationClock {
 public:
  virtual ~AnimationClock() = default;
  // Milliseconds, wrapping like the Win32 tick count.
  virtual DWORD Now() = 0;
  // Returns once Now() - start >= delay (an unsigned difference, so a wrap does no harm) or as
  // soon as stopRequested() holds; stopRequested is asked at least every 30 ms.
  virtual void WaitUntil(DWORD start, DWORD delay, const std::function<bool()>& stopRequested) = 0;

  // The machine's steady clock (GetTickCount), waiting in slices of 30 ms.
  static AnimationClock& Steady();
};
