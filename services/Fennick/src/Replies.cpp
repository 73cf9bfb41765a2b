// One reply queue for the process; each thread keeps the record it took last until its next call.
#include <cstring>
#include <deque>
#include <mutex>
#include <vector>

#include "Cadwin.h"
#include "Fennick/ScdCsi.h"
#include "Internal.h"
#include "compat/gbk.h"
#include "compat/never_destroyed.h"

namespace fennick {

namespace {

// Bounds the memory used when nobody calls PopReply.
constexpr size_t kMaxWaitingReplies = 1024;

struct Reply {
  // Type 0 stands for no reply: PopReply returns it for an empty queue, so a pushed reply needs
  // another type.
  int type = 0;
  std::vector<char> bytes;
};

// Never destroyed: the end of the process answers the commands it still carries out.
std::mutex& QueueLock() {
  static compat::NeverDestroyed<std::mutex> lock;
  return *lock;
}
std::deque<Reply>& Queue() {
  static compat::NeverDestroyed<std::deque<Reply>> queue;
  return *queue;
}

}  // namespace

void PushReply(int type, const void* record, int length) {
  Reply r;
  r.type = type;
  // The bytes are copied, which lets callers pass a record from their own stack.
  r.bytes.assign(static_cast<const char*>(record), static_cast<const char*>(record) + length);
  std::lock_guard<std::mutex> hold(QueueLock());
  // Room is made before adding, so the queue holds at most 1024 replies and the newest one is
  // kept.
  if (Queue().size() >= kMaxWaitingReplies) {
    Queue().pop_front();
    kprintf(0, 0, 0, "Fennick: no one reads the SCADA replies; the oldest one was dropped");
  }
  Queue().push_back(std::move(r));
}

void PushGeneralReply(std::uint16_t commandType, bool success, const std::string& text, const std::string& object) {
  // Zeroing the whole record matters because all its bytes are queued, including those that no
  // field below fills.
  SCADA_GENERAL_REPLY r{};
  r.result = success ? 1 : 0;
  r.commandType = commandType;
  gbk::CopyToField(r.text, sizeof r.text, text);
  gbk::CopyToField(r.object, sizeof r.object, object);
  PushReply(SCADA_REPLY_GENERAL, &r, sizeof r);
}

void PushControlReply(const std::string& pointCode, bool success) {
  SCADA_CTRL_REPLY r{};
  gbk::CopyToField(r.pointCode, sizeof r.pointCode, pointCode);
  // Success is 3 in this record but 1 in the general reply; a reader must go by the reply type
  // first.
  r.result = success ? 3 : 0;
  PushReply(SCADA_REPLY_CONTROL, &r, sizeof r);
}

int PopReply(char** record, int* length) {
  thread_local std::vector<char> held;
  Reply r;
  {
    std::lock_guard<std::mutex> hold(QueueLock());
    if (!Queue().empty()) {
      r = std::move(Queue().front());
      Queue().pop_front();
    }
  }
  // Replacing the held bytes ends the life of the pointer given out by this thread's previous
  // call, even when the queue was empty. Moving them needs no lock, since both vectors belong to
  // this thread.
  held = std::move(r.bytes);
  if (record) *record = r.type != 0 ? held.data() : nullptr;
  if (length) *length = r.type != 0 ? static_cast<int>(held.size()) : 0;
  return r.type;
}

}  // namespace fennick
