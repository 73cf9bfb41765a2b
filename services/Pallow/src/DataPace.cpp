// When a proven connection's data is due (see DataPace.h).
#include "DataPace.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <algorithm>

namespace pallow {

std::int64_t DataDueMs(std::int64_t headerAtMs, std::size_t dataCome, std::int64_t latestTakeMs, DataPace pace) {
  // Past the sender's wait nothing more is bought, so the product stays far from overflowing.
  const std::int64_t span = std::max<std::int64_t>(0, latestTakeMs - headerAtMs);
  const std::int64_t bought =
      std::min<std::int64_t>(static_cast<std::int64_t>(std::min<std::size_t>(dataCome, 1u << 30)) * 1000 /
                                 std::max<std::int64_t>(pace.leastBytesPerSecond, 1),
                             span);
  return std::min(latestTakeMs, headerAtMs + pace.graceMs + bought);
}

LineTimes ReadLineTimes(int fd) {
  LineTimes line;
  tcp_info info {};
  socklen_t size = sizeof info;
  if (getsockopt(fd, IPPROTO_TCP, TCP_INFO, &info, &size) != 0) return line;
  line.retransmitMs = info.tcpi_rto / 1000;
  line.roundTripMs = info.tcpi_rtt / 1000;
  return line;
}

std::int64_t StallGraceMs(std::int64_t graceMs, LineTimes line, std::int64_t maxMs) {
  const std::int64_t timeOut = std::max(line.retransmitMs, 3 * line.roundTripMs);
  // The first time-out, the second twice as long, and the way of the segment sent the third time.
  const std::int64_t twoTimeOuts = timeOut + 2 * timeOut + line.roundTripMs;
  return std::max(graceMs, std::min(twoTimeOuts, maxMs));
}

}  // namespace pallow
