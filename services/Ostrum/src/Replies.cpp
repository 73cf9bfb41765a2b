// Reply routing. Fennick answers every command of the process through one queue; whichever
// dialog the main frame polls drains it here and each type-255 reply goes to the first dialog
// (in the order they sent) that waits for that command type and object. Replies no dialog waits
// for are kept for the watch, the latest few only.
#include <algorithm>
#include <cstring>
#include <deque>
#include <mutex>

#include "Internal.h"
#include "compat/gbk.h"
#include "compat/wnd/message_clock.h"

namespace ostrum {

namespace {

constexpr size_t kRecentReplies = 20;

// Touched on the user-interface thread only; the lock keeps a stray caller from tearing it.
std::mutex& Lock() {
  static std::mutex lock;
  return lock;
}
std::vector<CBaseOstrum*>& Waiting() {
  static std::vector<CBaseOstrum*> waiting;
  return waiting;
}
std::deque<SeenReply>& Recent() {
  static std::deque<SeenReply> recent;
  return recent;
}

}  // namespace

void AddWaiting(CBaseOstrum* dialog) {
  std::lock_guard<std::mutex> hold(Lock());
  if (std::find(Waiting().begin(), Waiting().end(), dialog) == Waiting().end()) Waiting().push_back(dialog);
}

void RemoveWaiting(CBaseOstrum* dialog) {
  std::lock_guard<std::mutex> hold(Lock());
  Waiting().erase(std::remove(Waiting().begin(), Waiting().end(), dialog), Waiting().end());
}

void PumpReplies() {
  CScdCsi* csi = CommandInterface();
  if (csi != nullptr) {
    for (;;) {
      char* record = nullptr;
      int length = 0;
      int type = csi->ScadaReply("", &record, &length);
      if (type == 0) break;
      if (type != SCADA_REPLY_GENERAL || record == nullptr || length < static_cast<int>(sizeof(SCADA_GENERAL_REPLY)))
        continue;  // the type-4 control reply precedes its type-255 one, which carries the outcome
      SCADA_GENERAL_REPLY reply;
      std::memcpy(&reply, record, sizeof reply);
      reply.text[sizeof reply.text - 1] = '\0';
      reply.object[sizeof reply.object - 1] = '\0';
      SeenReply seen{reply.commandType, reply.result == 1, gbk::FieldText(reply.text, sizeof reply.text),
                     gbk::FieldText(reply.object, sizeof reply.object)};
      CBaseOstrum* target = nullptr;
      {
        std::lock_guard<std::mutex> hold(Lock());
        for (CBaseOstrum* d : Waiting()) {
          if (d->WaitedType() == reply.commandType && (d->WaitedObject().empty() || d->WaitedObject() == seen.object)) {
            target = d;
            break;
          }
        }
        Recent().push_back(seen);
        while (Recent().size() > kRecentReplies) Recent().pop_front();
      }
      if (target != nullptr) target->DeliverReply(reply);
    }
  }
  std::uint64_t now = compat::MessageClockNow();
  std::vector<CBaseOstrum*> late;
  {
    std::lock_guard<std::mutex> hold(Lock());
    for (CBaseOstrum* d : Waiting())
      if (d->TimedOut(now)) late.push_back(d);
  }
  for (CBaseOstrum* d : late) d->DeliverTimeout();
}

std::vector<SeenReply> RecentReplies() {
  std::lock_guard<std::mutex> hold(Lock());
  return std::vector<SeenReply>(Recent().begin(), Recent().end());
}

std::vector<const CBaseOstrum*> WaitingDialogs() {
  std::lock_guard<std::mutex> hold(Lock());
  return std::vector<const CBaseOstrum*>(Waiting().begin(), Waiting().end());
}

}  // namespace ostrum
