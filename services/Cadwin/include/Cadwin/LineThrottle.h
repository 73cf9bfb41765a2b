// Log lines of one kind that a peer can cause at will (a refused connection, a dropped frame):
// at most one an interval, each saying how many of its kind were held back since the one before,
// so a flood of them cannot rotate the log's older lines away and the count is still told.
// Not locked: each throttle belongs to the one thread that logs its kind.
#pragma once

#include <cstdint>

namespace cadwin {

class LineThrottle {
 public:
  explicit LineThrottle(std::int64_t intervalMs = 1000) : intervalMs_(intervalMs) {}

  // True when a line may be written at nowMs (monotonic milliseconds); *heldBack is then how
  // many lines of this kind were not written since the last one.
  bool Pass(std::int64_t nowMs, long* heldBack) {
    if (written_ && nowMs - lastMs_ < intervalMs_) {
      ++heldBack_;
      return false;
    }
    *heldBack = heldBack_;
    heldBack_ = 0;
    lastMs_ = nowMs;
    written_ = true;
    return true;
  }

 private:
  std::int64_t intervalMs_;
  std::int64_t lastMs_ = 0;
  bool written_ = false;
  long heldBack_ = 0;
};

}  // namespace cadwin
