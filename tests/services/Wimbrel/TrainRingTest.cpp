/*
 * Checks the shared ring that carries S_TRAIN items between processes. One side creates it under a
 * name and others open it by that name; both sides put and take through their own mappings,
 * sharing the positions, the drop count and the closed mark. The creator's lifetime governs the
 * ring: when it ends, the readers see it closed and the name goes, unless a newer ring has taken
 * that name. The tests also cover overflow, damaged headers, capacity limits and a disk without
 * room.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "OtherUser.h"
#include "SmallDisk.h"
#include "TempRoot.h"
#include "Wimbrel/TrainRing.h"
#include "compat/sys/object_folder.h"

namespace {

using wimbrel::TrainRing;

// The process id keeps test programs running side by side apart, and the counter does so for names
// within one process, so a leftover object of one test can't be opened by another.
std::string UniqueName(const char* what) {
  static int counter = 0;
  return "wimbrel-test." + std::to_string(getpid()) + "." + what + "." + std::to_string(++counter);
}

// Several fields are derived from the index, so an item mixed from two others shows up: Item(5,
// 500) has parentEdge 1005 and tdn 505.
S_TRAIN Item(BYTE index, DWORD offset) {
  S_TRAIN t{};
  t.index = index;
  t.direction = 1;
  t.parentEdge = static_cast<WORD>(1000 + index);
  t.offset = offset;
  t.headCode = 3;
  t.state = 1;
  t.tdn = static_cast<WORD>(500 + index);
  return t;
}

// Compares the whole struct bytewise, including the fields Item() leaves at zero.
void ExpectSame(const S_TRAIN& a, const S_TRAIN& b) { EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0); }

TEST(TrainRing, ItemsPutByTheCreatorAreTakenInOrderThroughAnotherMapping) {
  std::string name = UniqueName("order");
  auto writer = TrainRing::Create(name, 8);
  ASSERT_NE(writer, nullptr);
  auto reader = TrainRing::Open(name);
  ASSERT_NE(reader, nullptr);
  // Open is given no capacity, so the 8 comes from the ring itself.
  EXPECT_EQ(reader->Capacity(), 8u);

  for (BYTE i = 1; i <= 5; ++i) writer->Put(Item(i, i * 100u));
  EXPECT_EQ(reader->Waiting(), 5u);
  for (BYTE i = 1; i <= 5; ++i) {
    S_TRAIN t{};
    ASSERT_TRUE(reader->Take(&t));
    ExpectSame(t, Item(i, i * 100u));
  }
  S_TRAIN none{};
  EXPECT_FALSE(reader->Take(&none));
  // The items were taken through the reader, yet the writer sees none waiting: the take position
  // is shared, not kept per mapping.
  EXPECT_EQ(writer->Waiting(), 0u);
}

TEST(TrainRing, AFullRingDropsTheOldestItemsAndCountsThem) {
  auto ring = TrainRing::Create(UniqueName("full"), 4);
  ASSERT_NE(ring, nullptr);
  // Ten items go into four places: 1 to 6 are dropped, which gives the count of 6, and 7 to 10
  // wait.
  for (BYTE i = 1; i <= 10; ++i) ring->Put(Item(i, i));
  EXPECT_EQ(ring->Waiting(), 4u);
  EXPECT_EQ(ring->DroppedCount(), 6u);
  for (BYTE i = 7; i <= 10; ++i) {
    S_TRAIN t{};
    ASSERT_TRUE(ring->Take(&t));
    EXPECT_EQ(t.index, i);
  }
  // The ring keeps working across the wrap.
  ring->Put(Item(11, 11));
  S_TRAIN t{};
  ASSERT_TRUE(ring->Take(&t));
  EXPECT_EQ(t.index, 11);
}

TEST(TrainRing, ItemsCrossProcesses) {
  std::string name = UniqueName("fork");
  auto reader = TrainRing::Create(name, 16);
  ASSERT_NE(reader, nullptr);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The child opens the ring by name rather than using the inherited object, as an unrelated
    // process would have to.
    auto writer = TrainRing::Open(name);
    if (!writer) _exit(2);
    for (BYTE i = 1; i <= 3; ++i) writer->Put(Item(i, 7u * i));
    // _exit runs no destructors, so the writer is let go by hand. Leaving by _exit also keeps the
    // child from returning through the test, where its inherited copy of the creator would be
    // destroyed.
    writer.reset();
    _exit(0);
  }
  int status = 0;
  // Waiting for the child first makes the count below final; exit code 2 would mean it could not
  // open the ring.
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(reader->Waiting(), 3u);
  S_TRAIN t{};
  ASSERT_TRUE(reader->Take(&t));
  ExpectSame(t, Item(1, 7));
}

TEST(TrainRing, OpeningFindsNothingWhereNoCompleteRingIs) {
  EXPECT_EQ(TrainRing::Open(UniqueName("missing")), nullptr);

  // A mapping whose header is garbage (or promises more items than it holds) is refused.
  std::string name = UniqueName("garbage");
  auto folder = compat::ObjectFolder::Open();
  ASSERT_NE(folder, nullptr);
  int fd = folder->OpenObject(name, O_RDWR | O_CREAT | O_EXCL);
  ASSERT_GE(fd, 0);
  // The new object has no length, and touching a mapped page past the end of a file raises SIGBUS,
  // so it is sized before it is filled.
  ASSERT_EQ(ftruncate(fd, 4096), 0);
  void* base = mmap(nullptr, 4096, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  ASSERT_NE(base, MAP_FAILED);
  std::memset(base, 0x5A, 4096);
  EXPECT_EQ(TrainRing::Open(name), nullptr);
  munmap(base, 4096);
  close(fd);
  // No TrainRing owns this object, so its name has to be removed here.
  folder->RemoveObject(name);

  EXPECT_EQ(TrainRing::Create(UniqueName("zero"), 0), nullptr);
  EXPECT_EQ(TrainRing::Create(UniqueName("huge"), TrainRing::kMaxCapacity + 1), nullptr);
}

TEST(TrainRing, TheCreatorEndingClosesTheRingAndRemovesItsName) {
  std::string name = UniqueName("close");
  auto writer = TrainRing::Create(name, 4);
  ASSERT_NE(writer, nullptr);
  auto reader = TrainRing::Open(name);
  ASSERT_NE(reader, nullptr);
  EXPECT_FALSE(reader->IsClosed());
  writer.reset();
  // The reader's mapping outlives the creator, which is how it can still read the closed mark,
  // while a new Open no longer finds the name.
  EXPECT_TRUE(reader->IsClosed());
  EXPECT_EQ(TrainRing::Open(name), nullptr);
}

TEST(TrainRing, AnOlderCreatorEndingLeavesANewerRingOfTheSameNameAlone) {
  std::string name = UniqueName("replace");
  auto first = TrainRing::Create(name, 4);
  auto second = TrainRing::Create(name, 4);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  // The name now belongs to the second ring. If the first removed it by name alone, or marked the
  // wrong ring closed, the Open below would fail or report a closed ring.
  first.reset();
  auto reader = TrainRing::Open(name);
  ASSERT_NE(reader, nullptr);
  EXPECT_FALSE(reader->IsClosed());
}

// The ring is written through a shared mapping: its whole room is taken when it is made, so on a
// disk another user filled the front end gets no ring (ENOSPC, its name not left behind) where a
// file of holes would end it by SIGBUS at a later put.
TEST(TrainRing, ARingIsMadeWholeOrRefusedOnAFullDisk) {
  OtherUser stranger;
  SKIP_WITHOUT_OTHER_USER(stranger);
  for (const bool full : {false, true}) {
    SCOPED_TRACE(full ? "the disk full" : "room left");
    TempRoot root;
    const std::string data = root.Join("data"), name = UniqueName("disk");
    ASSERT_EQ(mkdir(data.c_str(), 0755), 0);
    // 0 made whole; 1 refused for want of room, its name not left behind.
    const auto make = [&] {
      auto ring = TrainRing::Create(name, 4096);
      // errno is copied before stat, which may set it anew.
      const int error = errno;
      struct stat info {};
      const bool named = stat((data + "/shm/" + name).c_str(), &info) == 0;
      // st_blocks counts units of 512 bytes, so a file with holes has less allocated than its size
      // and gives 2, as does a ring without its name. 3 is a refusal for another reason or one
      // that left the name behind.
      if (ring != nullptr) return named && static_cast<long long>(info.st_blocks) * 512 >= info.st_size ? 0 : 2;
      return error == ENOSPC && !named ? 1 : 3;
    };
    // These index the list of steps handed to SmallDisk, so both must keep the same order.
    enum { kFolder, kFill, kMake };
    SmallDisk disk(data, 1024 * 1024,
                   {[&] { return compat::ObjectFolder::Open() != nullptr ? 0 : 1; },
                    [&] { return FillUp(data, &stranger, full ? 0 : 512 * 1024) ? 0 : 1; }, make});
    std::string whyNot;
    if (!disk.Laid(&whyNot)) GTEST_SKIP() << whyNot;
    // The object folder is made while there is still room; on a full disk its own creation could
    // fail and hide what the ring does.
    ASSERT_EQ(disk.Run(kFolder), 0);
    ASSERT_EQ(disk.Run(kFill), 0) << "another user fills the disk";
    EXPECT_EQ(disk.Run(kMake), full ? 1 : 0) << "-1: the process ended";
  }
}

}  // namespace
