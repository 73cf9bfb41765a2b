// The monotonic clock of timers, message times and double clicks. Tests switch it to a manual
// clock and run it forward without sleeping; waiting message loops wake when it moves.
#pragma once

#include <cstdint>

namespace compat {

// Milliseconds since an arbitrary start.
std::uint64_t MessageClockNow();
// From now on the clock moves only through AdvanceMessageClock (starting from its current value).
void UseManualMessageClock();
// Back to the steady clock of the machine (continuing from the manual value).
void UseSteadyMessageClock();
bool IsMessageClockManual();
// Runs the manual clock forward; timers that become due fire when their threads next ask for
// messages.
void AdvanceMessageClock(std::uint64_t milliseconds);

}  // namespace compat
