// The controls accepted and not yet carried out or refused. This process's own are marked here when
// accepted (so that two of its threads cannot both pass the check) and given up with the job that
// carries them out; those of the installation's other processes are read from the journal of
// accepted commands (Fennick/AcceptedControls.h).
#include <mutex>
#include <set>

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

}  // namespace

std::shared_ptr<const void> MarkControlPending(const std::string& pointCode) {
  PendingPoints& pending = Pending();
  std::lock_guard<std::mutex> hold(pending.mutex);
  if (!pending.points.insert(pointCode).second) return nullptr;
  return std::shared_ptr<const void>(new std::string(pointCode), [](const std::string* point) {
    PendingPoints& p = Pending();
    {
      std::lock_guard<std::mutex> release(p.mutex);
      p.points.erase(*point);
    }
    delete point;
  });
}

bool ControlPendingHere(const std::string& pointCode) {
  PendingPoints& pending = Pending();
  std::lock_guard<std::mutex> hold(pending.mutex);
  return pending.points.count(pointCode) != 0;
}

bool ControlPending(const std::string& pointCode) {
  return ControlPendingHere(pointCode) || FindPendingControl(pointCode, nullptr);
}

}  // namespace fennick
