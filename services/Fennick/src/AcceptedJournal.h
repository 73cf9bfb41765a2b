// The journal of accepted commands as the execution thread keeps it (Fennick/AcceptedControls.h).
#pragma once

#include <string>

#include "Fennick/AcceptedControls.h"

namespace fennick::journal {

// Records a command accepted by this process, synced to the disk, before it is answered: the
// record's name, or empty with the reason (GBK) in *why when it cannot be written.
std::string Record(const AcceptedControl& command, std::string* why);
// Drops the record once its command has been carried out or refused, and logged.
void Forget(const std::string& name);

// A point's claim for a control, made in the journal's folder under the folder's lock in one step
// with the check that no live process of the installation holds one: two processes accepting a
// control of the point at the same moment cannot both have it. A claim of a process that has ended
// is taken over; one is never taken from a process that still runs.
enum class PointClaim {
  kTaken,   // this process holds the point's claim now
  kHeld,    // a live process holds it, or has a control of the point recorded and not carried out
  kFailed,  // the folder or its lock could not be had: the reason (GBK) in *why
};
PointClaim ClaimPoint(const std::string& pointCode, std::string* why);
// Gives up this process's claim of the point, once its control has been carried out or refused.
void ReleasePoint(const std::string& pointCode);
// Whether a live process holds the point's claim (a look, not a step of a claim).
bool PointClaimed(const std::string& pointCode);

// While it lives, the calling thread is carrying out the command of that record: lookups made on
// the thread do not count it as pending.
class Carrying {
 public:
  explicit Carrying(const std::string& name);
  ~Carrying();
  Carrying(const Carrying&) = delete;
  Carrying& operator=(const Carrying&) = delete;
};

}  // namespace fennick::journal
