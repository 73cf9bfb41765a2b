// The receiver's memory of answered request ids: kept for their whole window however many come,
// and no room made by forgetting one early.
#include <gtest/gtest.h>

#include "TakenIds.h"

namespace {

using Seen = pallow::TakenIds::Seen;

TEST(TakenIdsTest, IdsStayForTheirWindowAndAFullMemoryRefusesRatherThanForgets) {
  pallow::TakenIds ids(3, 1000);
  ids.Remember("op-1", 1, true, 0);
  ids.Remember("op-1", 2, false, 10);
  ids.Remember("wall", 1, true, 20);
  EXPECT_FALSE(ids.HasRoom(500));
  ids.Remember("op-1", 4, true, 500);  // no room: not kept, and nothing else forgotten
  const struct {
    const char* what;
    const char* source;
    std::uint64_t id;
    std::int64_t at;
    Seen seen;
  } cases[] = {
      {"taken", "op-1", 1, 999, Seen::kTaken},
      {"refused", "op-1", 2, 999, Seen::kRefused},
      {"the same id of another host", "wall", 1, 999, Seen::kTaken},
      {"an id that came while full", "op-1", 4, 999, Seen::kNew},
      {"an id never seen", "wall", 2, 999, Seen::kNew},
      {"the first id at the end of its window", "op-1", 1, 1000, Seen::kNew},
      {"the last id just inside its window", "wall", 1, 1019, Seen::kTaken},
  };
  for (const auto& c : cases) EXPECT_EQ(c.seen, ids.Find(c.source, c.id, c.at)) << c.what;
  EXPECT_TRUE(ids.HasRoom(1019));
  EXPECT_EQ(1u, ids.Size());
}

}  // namespace
