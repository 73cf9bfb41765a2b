// How long a connection whose header proved good may take to bring its data. A sender on a slow or
// lossy line is given the time it says it waits, so long as its bytes keep coming: after a grace
// that covers a lost segment sent again, each byte that came buys the time that byte takes at the
// least rate. A peer that sends a byte now and then thus loses its place soon after the grace,
// while a frame of any length on a line faster than the least rate is taken. Nothing here reads a
// clock: the caller says when the header came and how much data has come since.
#pragma once

#include <cstddef>
#include <cstdint>

namespace pallow {

struct DataPace {
  std::int64_t graceMs;                 // after the header, before any data is due
  std::int64_t leastBytesPerSecond;     // the slowest line a sender may be on
};

// The time at which a connection is dropped unless more of its data has come: its header came at
// headerAtMs, dataCome bytes of its data (sealed or not) have come since, and its sender waits
// until latestTakeMs at most.
std::int64_t DataDueMs(std::int64_t headerAtMs, std::size_t dataCome, std::int64_t latestTakeMs, DataPace pace);

}  // namespace pallow
