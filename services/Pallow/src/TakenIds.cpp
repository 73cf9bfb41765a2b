/*
 * Remembers answers by source and id in three containers that move together: Remember adds to
 * each, and ForgetExpired, run ahead of every lookup and insertion, removes from each, so a
 * source's count matches its stored answers.
 */
#include "TakenIds.h"

namespace pallow {

TakenIds::TakenIds(std::size_t roomPerSource, std::int64_t windowMs)
    : roomPerSource_(roomPerSource), windowMs_(windowMs) {}

void TakenIds::ForgetExpired(std::int64_t nowMs) {
  // Ids are queued in the order they were remembered, so the front expires first as long as nowMs
  // does not run backwards.
  while (!order_.empty() && order_.front().first <= nowMs) {
    const Id& id = order_.front().second;
    answers_.erase(id);
    auto count = kept_.find(id.first);
    if (count != kept_.end() && --count->second == 0) kept_.erase(count);
    // The pop comes last because id refers into the front element.
    order_.pop_front();
  }
}

TakenIds::Seen TakenIds::Find(const std::string& source, std::uint64_t id, std::int64_t nowMs) {
  ForgetExpired(nowMs);
  auto found = answers_.find(Id(source, id));
  if (found == answers_.end()) return Seen::kNew;
  return found->second ? Seen::kTaken : Seen::kRefused;
}

bool TakenIds::HasRoom(const std::string& source, std::int64_t nowMs) {
  ForgetExpired(nowMs);
  auto count = kept_.find(source);
  return count == kept_.end() || count->second < roomPerSource_;
}

void TakenIds::Remember(const std::string& source, std::uint64_t id, bool taken, std::int64_t nowMs) {
  if (!HasRoom(source, nowMs)) return;
  Id key(source, id);
  if (!answers_.emplace(key, taken).second) return;
  ++kept_[source];
  order_.emplace_back(nowMs + windowMs_, std::move(key));
}

}  // namespace pallow
