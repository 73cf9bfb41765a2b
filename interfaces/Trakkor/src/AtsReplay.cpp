/*
 * Plays a recording back by time of day alone; the date of a record plays no part. Pass holds one
 * record read ahead, and while that one waits nothing behind it is read, which keeps file order.
 */
#include "AtsReplay.h"

#include "Pellix.h"

ReplayStep DecideReplayStep(long recordMsOfDay, long nowMsOfDay) {
  // Whole seconds are compared: at 5900 ms a record of 5200 is still applied, at 6000 it is
  // dropped.
  if (recordMsOfDay / 1000 < nowMsOfDay / 1000) return ReplayStep::kDrop;
  return recordMsOfDay <= nowMsOfDay ? ReplayStep::kApply : ReplayStep::kWait;
}

long MsOfDay(long long seconds, long microseconds) {
  UTL_TM tm{};
  if (UTL_Time_tToTm(seconds, &tm) != 0) return 0;
  return ((tm.tm_hour * 60L + tm.tm_min) * 60L + tm.tm_sec) * 1000L + microseconds / 1000;
}

int AtsReplay::Pass(long nowMsOfDay, const std::function<void(const AtsFileRecord&)>& apply) {
  int applied = 0;
  for (;;) {
    if (!hasPending_) {
      if (!reader_.Next(pending_)) return applied;  // at the end: try again next pass
      hasPending_ = true;
    }
    switch (DecideReplayStep(MsOfDay(pending_.seconds, pending_.microseconds), nowMsOfDay)) {
      case ReplayStep::kDrop:
        hasPending_ = false;
        break;
      case ReplayStep::kApply:
        apply(pending_);
        hasPending_ = false;
        ++applied;
        break;
      case ReplayStep::kWait:
        return applied;  // kept: applied when due
    }
  }
}
