// The receiver's memory of answered request ids: kept for their whole window however many come,
// no room made by forgetting one early, and one host's full room leaves the others theirs.
#include <gtest/gtest.h>

#include "TakenIds.h"

namespace {

using Seen = pallow::TakenIds::Seen;

TEST(TakenIdsTest, IdsStayForTheirWindowAndAFullRoomRefusesItsHostAlone) {
  pallow::TakenIds ids(2, 1000);
  ids.Remember("op-1", 1, true, 0);
  ids.Remember("op-1", 2, false, 10);
  ids.Remember("wall", 1, true, 20);
  EXPECT_FALSE(ids.HasRoom("op-1", 500));
  EXPECT_TRUE(ids.HasRoom("wall", 500));
  EXPECT_TRUE(ids.HasRoom("op-2", 500));
  ids.Remember("op-1", 4, true, 500);  // no room: not kept, and nothing else forgotten
  ids.Remember("wall", 3, true, 500);  // another host's room is its own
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
      {"an id that came while its host's room was full", "op-1", 4, 999, Seen::kNew},
      {"an id of another host that came meanwhile", "wall", 3, 999, Seen::kTaken},
      {"an id never seen", "wall", 2, 999, Seen::kNew},
      {"the first id at the end of its window", "op-1", 1, 1000, Seen::kNew},
      {"the last id of op-1 just inside its window", "op-1", 2, 1009, Seen::kRefused},
  };
  for (const auto& c : cases) EXPECT_EQ(c.seen, ids.Find(c.source, c.id, c.at)) << c.what;
  EXPECT_TRUE(ids.HasRoom("op-1", 1009));  // its first id left the window
  EXPECT_EQ(3u, ids.Size());
  EXPECT_EQ(Seen::kNew, ids.Find("op-1", 2, 1010));
  EXPECT_EQ(2u, ids.Size());
}

}  // namespace
