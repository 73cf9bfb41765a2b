// When a proven connection's data is due (see DataPace.h).
#include "DataPace.h"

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

}  // namespace pallow
