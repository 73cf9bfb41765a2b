// The controls this process accepted and has not yet carried out or refused: a point's mark is
// taken when its control is accepted and given up with the job that carries it out.
#include <mutex>
#include <set>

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

bool ControlPending(const std::string& pointCode) { return ControlPendingHere(pointCode); }

}  // namespace fennick
