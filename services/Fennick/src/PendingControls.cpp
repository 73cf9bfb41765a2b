// The controls accepted and not yet carried out or refused. This process's own are marked here when
// accepted (so that two of its threads cannot both pass the check) and claimed in the journal's
// folder for the installation's other processes (AcceptedJournal.h), in one step with the check
// that none of them holds the point; both go with the job that carries the control out.
#include <mutex>
#include <set>

#include "AcceptedJournal.h"
#include "Fennick/AcceptedControls.h"
#include "Internal.h"

namespace fennick {

namespace {

struct PendingPoints {
  std::mutex mutex;
  std::set<std::string> points;
};

// Never destroyed: a job may give its mark up while the process ends.
PendingPoints& Pending() {
  static PendingPoints* pending = new PendingPoints;
  return *pending;
}

bool MarkHere(const std::string& pointCode) {
  PendingPoints& pending = Pending();
  std::lock_guard<std::mutex> hold(pending.mutex);
  return pending.points.insert(pointCode).second;
}

void UnmarkHere(const std::string& pointCode) {
  PendingPoints& pending = Pending();
  std::lock_guard<std::mutex> hold(pending.mutex);
  pending.points.erase(pointCode);
}

}  // namespace

std::shared_ptr<const void> MarkControlPending(const std::string& pointCode, std::string* why) {
  if (why != nullptr) why->clear();
  if (!MarkHere(pointCode)) return nullptr;
  // The claim is made outside the mutex: a wait for the folder's lock holds up no other point.
  std::string failure;
  switch (journal::ClaimPoint(pointCode, &failure)) {
    case journal::PointClaim::kTaken:
      break;
    case journal::PointClaim::kHeld:
      UnmarkHere(pointCode);
      return nullptr;
    case journal::PointClaim::kFailed:
      UnmarkHere(pointCode);
      if (why != nullptr) *why = "命令未能记入待执行记录，未执行：" + failure;
      return nullptr;
  }
  return std::shared_ptr<const void>(new std::string(pointCode), [](const std::string* point) {
    // The claim goes first: while the mark stays, no thread of this process can claim anew.
    journal::ReleasePoint(*point);
    UnmarkHere(*point);
    delete point;
  });
}

bool ControlPendingHere(const std::string& pointCode) {
  PendingPoints& pending = Pending();
  std::lock_guard<std::mutex> hold(pending.mutex);
  return pending.points.count(pointCode) != 0;
}

bool ControlPending(const std::string& pointCode) {
  return ControlPendingHere(pointCode) || journal::PointClaimed(pointCode) || FindPendingControl(pointCode, nullptr);
}

}  // namespace fennick
