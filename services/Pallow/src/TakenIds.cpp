#include "TakenIds.h"

namespace pallow {

TakenIds::TakenIds(std::size_t capacity, std::int64_t windowMs) : capacity_(capacity), windowMs_(windowMs) {}

void TakenIds::ForgetExpired(std::int64_t nowMs) {
  while (!order_.empty() && order_.front().first <= nowMs) {
    answers_.erase(order_.front().second);
    order_.pop_front();
  }
}

TakenIds::Seen TakenIds::Find(const std::string& source, std::uint64_t id, std::int64_t nowMs) {
  ForgetExpired(nowMs);
  auto found = answers_.find(Id(source, id));
  if (found == answers_.end()) return Seen::kNew;
  return found->second ? Seen::kTaken : Seen::kRefused;
}

bool TakenIds::HasRoom(std::int64_t nowMs) {
  ForgetExpired(nowMs);
  return answers_.size() < capacity_;
}

void TakenIds::Remember(const std::string& source, std::uint64_t id, bool taken, std::int64_t nowMs) {
  if (!HasRoom(nowMs)) return;
  Id key(source, id);
  if (!answers_.emplace(key, taken).second) return;
  order_.emplace_back(nowMs + windowMs_, std::move(key));
}

}  // namespace pallow
