/*
 * Checks the catalogue's shared mapping between real processes and against hand-made contents.
 * Either a forked child loads its own CFeatureManage beside the parent's, or the test or its child
 * plays the creator, writing count and records raw and then marking the mapping ready. Parent and
 * child meet through single bytes on pipes and through the child's exit code, where 0 is success
 * and another number tells which step failed. The TempRoot is made before the fork, so both
 * processes work under the same root.
 */
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "TempRoot.h"
#include "compat/gbk.h"
#include "compat/sys/file_mapping.h"
#include "graph/FeatureManage.h"

namespace {

constexpr int kWaitMs = 20000;  // bound on every wait for the other process

// Both ends of a pipe, closed on destruction.
struct Pipe {
  int fd[2] = {-1, -1};
  Pipe() { EXPECT_EQ(pipe(fd), 0); }
  ~Pipe() {
    for (int f : fd) {
      if (f >= 0) close(f);
    }
  }
  bool Send(char c) { return write(fd[1], &c, 1) == 1; }
  // The next byte, or '?' when none arrives within the bound.
  char Receive() {
    pollfd p{fd[0], POLLIN, 0};
    char c = '?';
    // After a fork this process still holds its own copy of the write end, so a child that died
    // causes no end-of-file here; the time limit is what ends the wait.
    if (poll(&p, 1, kWaitMs) != 1 || read(fd[0], &c, 1) != 1) return '?';
    return c;
  }
  // Reads exactly bytes, each chunk waited for within the bound.
  bool ReceiveAll(void* buffer, size_t bytes) {
    char* at = static_cast<char*>(buffer);
    while (bytes > 0) {
      pollfd p{fd[0], POLLIN, 0};
      if (poll(&p, 1, kWaitMs) != 1) return false;
      ssize_t got = read(fd[0], at, bytes);
      if (got <= 0) return false;
      at += got;
      bytes -= static_cast<size_t>(got);
    }
    return true;
  }
};

// -1 covers a failed wait and a child killed by a signal, so a crash cannot pass for exit code 0.
int WaitForChild(pid_t child) {
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

_featureinfo Record(short fid, const char* name) {
  _featureinfo info;
  std::memset(&info, 0, sizeof info);
  info.nFID = fid;
  info.nDevType = fid;
  gbk::CopyToField(info.szName, sizeof info.szName, name);
  return info;
}

// Fills a mapping the way a catalogue is stored: count, then records.
void WriteCatalogue(void* view, LONG count, const std::vector<_featureinfo>& records) {
  char* bytes = static_cast<char*>(view);
  std::memcpy(bytes, &count, sizeof count);
  for (size_t i = 0; i < records.size(); ++i) {
    // The size of a mapping with i records is also the offset of record i, as the records follow
    // the count without gaps. An empty vector leaves only the count written.
    std::memcpy(bytes + FeatureMappingSize(i), &records[i], sizeof records[i]);
  }
}

TEST(CatalogueSharedTest, ASecondProcessSeesTheSameRecordsAndCounters) {
  TempRoot root;
  CFeatureManage catalogue;
  ASSERT_EQ(catalogue.Load(), 1);
  ASSERT_EQ(catalogue.GetFreeID(3), 1);

  pid_t child = fork();
  ASSERT_GE(child, 0);
  // The child reports by exit code and leaves with _exit, so the objects that fork copied into it,
  // such as root and catalogue, are not destroyed there as well.
  if (child == 0) {
    CFeatureManage own;
    if (own.Load() != 1) _exit(2);
    if (own.GetAllFeature()->GetListLen() != 72) _exit(3);
    const _featureinfo* info = own.GetFeatureInfo(5);
    if (info == nullptr || std::strcmp(info->szName, "刀闸") != 0) _exit(4);
    if (own.GetFreeID(3) != 2) _exit(5);
    own.Close();
    _exit(0);
  }
  ASSERT_EQ(WaitForChild(child), 0);
  EXPECT_EQ(catalogue.GetFreeID(3), 3) << "the other process's id is never handed out again";
}

TEST(CatalogueSharedTest, TwoProcessesTakingIdsAtOnceNeverGetTheSameOne) {
  TempRoot root;
  constexpr int kIdsEach = 200000;  // enough for the two loops to overlap
  const std::string theirFile = root.Join("child-ids");
  CFeatureManage catalogue;
  ASSERT_EQ(catalogue.Load(), 1);
  Pipe ready, go;

  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    CFeatureManage own;
    if (own.Load() != 1) _exit(2);
    // Load is finished before this byte goes out, so its duration does not keep the two loops from
    // overlapping.
    ready.Send('r');
    if (go.Receive() != 'g') _exit(3);
    std::vector<long> taken(kIdsEach);
    for (long& id : taken) id = own.GetFreeID(1);
    // A file takes all 200000 ids at once. A pipe would fill up and block the child until the
    // parent reads, and the parent is busy with its own loop and then waits for the exit.
    std::FILE* out = std::fopen(theirFile.c_str(), "wb");
    if (out == nullptr) _exit(4);
    const bool written = std::fwrite(taken.data(), sizeof(long), taken.size(), out) == taken.size();
    if (std::fclose(out) != 0 || !written) _exit(5);
    _exit(0);
  }
  ASSERT_EQ(ready.Receive(), 'r');
  ASSERT_TRUE(go.Send('g'));
  std::vector<long> all(kIdsEach);
  for (long& id : all) id = catalogue.GetFreeID(1);
  ASSERT_EQ(WaitForChild(child), 0);

  std::vector<long> theirs(kIdsEach);
  std::FILE* in = std::fopen(theirFile.c_str(), "rb");
  ASSERT_NE(in, nullptr);
  ASSERT_EQ(std::fread(theirs.data(), sizeof(long), theirs.size(), in), theirs.size());
  std::fclose(in);
  all.insert(all.end(), theirs.begin(), theirs.end());
  std::sort(all.begin(), all.end());
  // Sorted, the two halves must be exactly 1 to 400000: a repeated id holds back those after it, a
  // lost one leaves a jump.
  for (size_t i = 0; i < all.size(); ++i) ASSERT_EQ(all[i], static_cast<long>(i + 1)) << "duplicate or gap";
  EXPECT_EQ(catalogue.GetFeatureInfo(1)->nFreeID, 2u * kIdsEach);
}

TEST(CatalogueSharedTest, AMappingThatDoesNotHoldTogetherIsNotTrusted) {
  std::vector<_featureinfo> three = {Record(1, "线路"), Record(2, "母线"), Record(30, "蓄电池")};
  _featureinfo endless = Record(9, "");
  std::memset(endless.szName, 'A', sizeof endless.szName);
  // Size is the room in the mapping, count is what its header claims; the first two cases claim
  // too much (72 with room for 10, 4 with room for 3). A refused catalogue has length 0 just like
  // an empty one, so only the result of Load tells them apart.
  struct Case {
    const char* what;
    size_t size;
    LONG count;
    std::vector<_featureinfo> records;
    int loaded;
    int length;
  } cases[] = {
      {"count beyond the mapping", FeatureMappingSize(10), 72, {}, 0, 0},
      {"count one record too many", FeatureMappingSize(3), 4, three, 0, 0},
      {"negative count", FeatureMappingSize(2), -1, {}, 0, 0},
      {"name without its end", FeatureMappingSize(2), 2, {three[0], endless}, 0, 0},
      {"a smaller sound catalogue", FeatureMappingSize(3), 3, three, 1, 3},
      {"an empty catalogue", FeatureMappingSize(0), 0, {}, 1, 0},
  };
  for (const Case& c : cases) {
    TempRoot root;
    compat::SharedMappingResult result;
    HANDLE mapping = compat::CreateSharedMapping(FEATURE_MAPPING_NAME, c.size, 0, &result);
    ASSERT_EQ(result, compat::SharedMappingResult::Created) << c.what;
    void* view = MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0);
    ASSERT_NE(view, nullptr) << c.what;
    WriteCatalogue(view, c.count, c.records);
    // A mapping without this mark counts as unfinished, so the contents are judged only from here
    // on.
    ASSERT_TRUE(compat::MarkSharedMappingReady(mapping)) << c.what;

    CFeatureManage catalogue;
    EXPECT_EQ(catalogue.Load(), c.loaded) << c.what;
    EXPECT_EQ(catalogue.GetAllFeature()->GetListLen(), c.length) << c.what;
    if (c.loaded == 0) {
      EXPECT_EQ(catalogue.GetFeatureInfo(1), nullptr) << c.what;
    }
    if (c.length == 3) {
      EXPECT_STREQ(catalogue.GetFeatureInfo(30)->szName, "蓄电池") << c.what;
    }
    catalogue.Close();
    UnmapViewOfFile(view);
    CloseHandle(mapping);
  }
}

TEST(CatalogueSharedTest, ACreatorThatDiedBeforeFinishingLeavesNothingBehind) {
  TempRoot root;
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    compat::SharedMappingResult result;
    HANDLE mapping = compat::CreateSharedMapping(FEATURE_MAPPING_NAME, FeatureMappingSize(72), 0, &result);
    if (result != compat::SharedMappingResult::Created) _exit(2);
    void* view = MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0);
    if (view == nullptr) _exit(3);
    WriteCatalogue(view, 72, {});  // count written, records not yet: then the process ends
    // Size and count already agree with a full table; the records and the ready mark are what is
    // missing.
    _exit(0);
  }
  ASSERT_EQ(WaitForChild(child), 0);

  CFeatureManage catalogue;
  ASSERT_EQ(catalogue.Load(), 1);
  ASSERT_EQ(catalogue.GetAllFeature()->GetListLen(), 72);
  EXPECT_STREQ(catalogue.GetFeatureInfo(1)->szName, "线路");
  EXPECT_STREQ(catalogue.GetFeatureInfo(254)->szName, "其他");
}

TEST(CatalogueSharedTest, ALoaderWaitsForTheCreatorToFinish) {
  TempRoot root;
  // Three steps, three pipes: the child reports its half-written state, waits for leave to finish,
  // then stays alive until the loader has attached.
  Pipe created, finish, done;
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    compat::SharedMappingResult result;
    HANDLE mapping = compat::CreateSharedMapping(FEATURE_MAPPING_NAME, FeatureMappingSize(2), 0, &result);
    if (result != compat::SharedMappingResult::Created) _exit(2);
    void* view = MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0);
    if (view == nullptr) _exit(3);
    WriteCatalogue(view, 2, {});  // half-written: a reader now would find empty names
    created.Send('c');
    if (finish.Receive() != 'f') _exit(4);
    WriteCatalogue(view, 2, {Record(21, "风阀"), Record(22, "水阀")});
    if (!compat::MarkSharedMappingReady(mapping)) _exit(5);
    if (done.Receive() != 'd') _exit(6);
    _exit(0);
  }
  ASSERT_EQ(created.Receive(), 'c');
  CFeatureManage catalogue;
  int loaded = -1;
  // Load gets its own thread because it blocks until the mapping is ready, and the byte that lets
  // the child finish is sent from this one.
  std::thread loader([&] { loaded = catalogue.Load(); });
  ASSERT_TRUE(finish.Send('f'));
  loader.join();
  // Sent only after the join, so the creator still holds the mapping while the loader attaches to
  // it.
  done.Send('d');
  ASSERT_EQ(WaitForChild(child), 0);

  EXPECT_EQ(loaded, 1);
  ASSERT_EQ(catalogue.GetAllFeature()->GetListLen(), 2) << "the creator's table, not one of its own";
  EXPECT_STREQ(catalogue.GetFeatureInfo(21)->szName, "风阀");
  EXPECT_STREQ(catalogue.GetFeatureInfo(22)->szName, "水阀");
}

}  // namespace
