// A channel's link state where the operators see it: the Value of a point of the real-time table
// "digital" (the channel's StatusPoint) is 1 while the link is up (a peer holds it) and 0 while it
// is down (a server that cannot listen, no peer yet, the front end stopped). Written from the
// channel's thread when the state changes; a write that fails (no database yet, no such point) is
// logged once and tried again a second later.
#pragma once

#include <string>

namespace gastrel {

class LinkStatusPoint {
 public:
  static constexpr long long kRetryMs = 1000;

  // pointCode: GBK, a point of "digital".
  LinkStatusPoint(int channelNo, std::string pointCode) : channelNo_(channelNo), code_(std::move(pointCode)) {}

  // Shows the state when it differs from what the point shows, or when an earlier write failed and
  // its second is over (nowMs: MonotonicMs).
  void Show(bool up, long long nowMs);
  // Shows the link down at once, as the channel stops (one attempt).
  void ShowStopped();
  // True when the point is known to show the link down.
  bool ShowsDown() const { return shown_ == 0 && lastFailure_.empty(); }

 private:
  // Writes the value; false with the reason (GBK) when the database refuses it.
  bool Write(int value, std::string* why);

  int channelNo_;
  std::string code_;
  int shown_ = -1;  // the value the point holds, as last written; -1 before the first
  long long retryAtMs_ = 0;
  std::string lastFailure_;  // logged once until a write succeeds or fails otherwise
};

}  // namespace gastrel
