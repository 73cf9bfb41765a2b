// Named objects on a full disk: the space of a mutex's or a mapping's block is reserved when it is
// made, so a disk that another user filled up refuses the object (ERROR_DISK_FULL, in words that
// name the disk) instead of ending the process with SIGBUS at its first write; made with room left,
// every block is whole, on a file system that reserves space on request and on one that does not.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "OtherUser.h"
#include "SmallDisk.h"
#include "compat/sys/file_mapping.h"
#include "compat/sys/object_folder.h"
#include "sys_test_support.h"

namespace {

using sys_test::UniqueName;

// Every block in the folder of named objects takes all its bytes on disk: no page of it is left for
// a write through the mapping to find no room for. Guards are empty files.
bool EveryBlockIsWhole(const std::string& folder) {
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return false;
  int blocks = 0;
  bool whole = true;
  while (const dirent* entry = readdir(dir)) {
    struct stat info {};
    if (fstatat(dirfd(dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode) ||
        info.st_size == 0) {
      continue;
    }
    ++blocks;
    whole = whole && static_cast<long long>(info.st_blocks) * 512 >= static_cast<long long>(info.st_size);
  }
  closedir(dir);
  return whole && blocks > 0;
}

// What making each kind of named object came to: 0 when made, else the bits of those refused with
// ERROR_DISK_FULL (1 a mutex, 2 a mapping ready at once, 4 a mapping filled before it is shown),
// 8 when a refusal said anything else, 16 when a made object's block is not whole.
int MakeNamedObjects(const std::string& shm) {
  const std::string name = UniqueName("FULLDISK");
  int result = 0;
  std::vector<HANDLE> made;
  const auto check = [&](HANDLE handle, int bit) {
    if (handle != nullptr) {
      made.push_back(handle);
      return;
    }
    const DWORD error = GetLastError();
    const bool named = compat::NamedObjectFailureText(error).find(" is full") != std::string::npos;
    result |= error == ERROR_DISK_FULL && named ? bit : 8;
  };
  check(CreateMutex(nullptr, FALSE, (name + "mutex").c_str()), 1);
  check(CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 256 * 1024, (name + "map").c_str()), 2);
  compat::SharedMappingResult filled = compat::SharedMappingResult::Failed;
  HANDLE later = compat::CreateSharedMapping((name + "filled").c_str(), 64 * 1024, 1000, &filled);
  check(later, 4);
  if (later != nullptr) {
    // Written through its view before it is shown: where the disk had no room, here the process ends.
    auto* bytes = static_cast<char*>(MapViewOfFile(later, FILE_MAP_ALL_ACCESS, 0, 0, 0));
    for (size_t at = 0; bytes != nullptr && at < 64 * 1024; at += 4096) bytes[at] = 1;
    if (bytes != nullptr) UnmapViewOfFile(bytes);
    compat::MarkSharedMappingReady(later);
  }
  if (!made.empty() && !EveryBlockIsWhole(shm)) result |= 16;
  for (HANDLE handle : made) CloseHandle(handle);
  return result;
}

TEST(SysFullDisk, ANamedObjectIsMadeWholeOrRefusedNamingTheDisk) {
  OtherUser stranger;
  SKIP_WITHOUT_OTHER_USER(stranger);
  const struct Case {
    const char* what;
    SmallDiskKind kind;
  } cases[] = {
      {"tmpfs, which reserves space on request", SmallDiskKind::kTmpfs},
      {"ext2, which does not", SmallDiskKind::kExt2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sys_test::TempRoot root;
    const std::string data = root.File("data"), shm = root.File("data/shm");
    ASSERT_EQ(mkdir(data.c_str(), 0755), 0);
    enum { kMake, kFillLeavingRoom, kFill };
    SmallDisk disk(data, 1024 * 1024,
                   {[&] { return MakeNamedObjects(shm); }, [&] { return FillUp(data, &stranger, 512 * 1024) ? 0 : 1; },
                    [&] { return FillUp(data, &stranger) ? 0 : 1; }},
                   c.kind);
    std::string whyNot;
    if (!disk.Laid(&whyNot)) GTEST_SKIP() << whyNot;

    // Control: with room left, made whole, once the folder is there and again on a disk nearly full.
    EXPECT_EQ(disk.Run(kMake), 0);
    ASSERT_EQ(disk.Run(kFillLeavingRoom), 0) << "another user fills the disk, leaving room";
    EXPECT_EQ(disk.Run(kMake), 0);
    // The disk full: each refused, none ends the process.
    ASSERT_EQ(disk.Run(kFill), 0) << "another user fills the disk";
    EXPECT_EQ(disk.Run(kMake), 1 | 2 | 4) << "-1: the process ended";
  }
}

}  // namespace
