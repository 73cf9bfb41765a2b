// Replay of Ats.dat: each recorded record is applied when its time of day comes round. Records
// whose second has already passed today are dropped; a record not yet due is kept for a later pass.
#pragma once

#include <functional>

#include "AtsFile.h"

enum class ReplayStep { kDrop, kApply, kWait };

// Decides for a record of the given time of day (milliseconds since midnight) at the current one.
ReplayStep DecideReplayStep(long recordMsOfDay, long nowMsOfDay);

// Milliseconds since local midnight of a time in seconds and microseconds.
long MsOfDay(long long seconds, long microseconds);

class AtsReplay {
 public:
  explicit AtsReplay(AtsReader& reader) : reader_(reader) {}

  // One pass at the given time of day: applies every due record in order and returns how many.
  int Pass(long nowMsOfDay, const std::function<void(const AtsFileRecord&)>& apply);

 private:
  AtsReader& reader_;
  bool hasPending_ = false;
  AtsFileRecord pending_{};
};
