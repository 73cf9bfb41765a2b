// How long a connection whose header proved good may take to bring its data. A sender on a slow or
// lossy line is given the time it says it waits, so long as its bytes keep coming: after a grace
// that covers a lost segment sent again, each byte that came buys the time that byte takes at the
// least rate. A peer that sends a byte now and then thus loses its place soon after the grace,
// while a frame of any length on a line faster than the least rate is taken. Nothing here reads a
// clock: the caller says when the header came and how much data has come since.
//
// The grace follows the line: TCP sends a lost segment again only after its retransmission
// time-out, doubled for each time-out in a row, and on a line of a long round trip that time-out
// is long. A stall that TCP itself makes of a segment lost twice (one time-out, then one twice as
// long, then the resent segment's way) is no dribble: the grace is at least that long, as the
// kernel reckons it for the connection (StallGraceMs).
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

// A TCP connection's line as its kernel sees it (TCP_INFO): the time it waits before it sends a
// segment again (tcpi_rto, already doubled for each of its time-outs in a row, tcpi_backoff) and
// the round trip it measured (tcpi_rtt). Zeros for a socket that is no TCP connection.
struct LineTimes {
  std::int64_t retransmitMs = 0;
  std::int64_t roundTripMs = 0;
};
LineTimes ReadLineTimes(int fd);

// The longest stall of a connection's bytes that is not held against its sender: graceMs, or, on a
// slower line, two time-outs of its retransmission back-off and one round trip, at most maxMs.
// The sender's time-out is its own, not this end's: it is taken as at least the one a fresh
// measurement of this round trip gives (three round trips), so that a sender that measured its
// line less often than this end still passes.
std::int64_t StallGraceMs(std::int64_t graceMs, LineTimes line, std::int64_t maxMs);

}  // namespace pallow
