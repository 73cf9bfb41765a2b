// The request ids a receiver has answered, by sending host, and what it answered. A sender keeps
// one id for every attempt of a request, so an id seen again is a retry: answered as before and
// never delivered twice. Ids are kept for a whole window that outlasts any sender's attempts.
// Each sending host has a room of its own: when a host's room is full of ids still inside the
// window, that host's new requests are refused rather than an id forgotten early, and the other
// hosts are not touched.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <utility>

namespace pallow {

class TakenIds {
 public:
  enum class Seen { kNew, kTaken, kRefused };

  TakenIds(std::size_t roomPerSource, std::int64_t windowMs);

  // What was answered to this id of source within the window before nowMs.
  Seen Find(const std::string& source, std::uint64_t id, std::int64_t nowMs);
  // True when one more id of source can be kept at nowMs.
  bool HasRoom(const std::string& source, std::int64_t nowMs);
  // Keeps the answer to an id until the window has passed; nothing when its source has no room.
  void Remember(const std::string& source, std::uint64_t id, bool taken, std::int64_t nowMs);
  std::size_t Size() const { return answers_.size(); }

 private:
  using Id = std::pair<std::string, std::uint64_t>;
  void ForgetExpired(std::int64_t nowMs);

  std::size_t roomPerSource_;
  std::int64_t windowMs_;
  std::map<Id, bool> answers_;                     // true: taken
  std::map<std::string, std::size_t> kept_;        // ids kept of each source
  std::deque<std::pair<std::int64_t, Id>> order_;  // when each id leaves the window, oldest first
};

}  // namespace pallow
