// A small file system laid over a folder in a private mount namespace, to see what programs do when
// its disk is full: a child process, forked when made, takes a mount namespace of its own, lays a
// file system over the folder with the folder's files and folders copied in and roomBytes free, and then
// runs the steps it is given, one at a time when the test asks. Nothing outside the namespace sees
// the new file system; programs the steps start see it. A tmpfs reserves a file's space on request
// (fallocate); an ext2 file system on a loop device does not, as some file systems of real sites.
// Only root can lay one: a test skips, saying why, when it cannot be laid here.
#pragma once

#include <fcntl.h>
#include <sched.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "OtherUser.h"
#include "StepProcess.h"

extern char** environ;

enum class SmallDiskKind {
  kTmpfs,  // space reserved on request
  kExt2,   // on a loop device; no space is reserved on request, only written bytes take it
};

class SmallDisk {
 public:
  using Step = StepProcess::Step;

  SmallDisk(const std::string& folder, size_t roomBytes, std::vector<Step> steps,
            SmallDiskKind kind = SmallDiskKind::kTmpfs)
      : kind_(kind),
        process_([folder, bytes = SizeFor(folder, roomBytes, kind), kind] { return LayOver(folder, bytes, kind); },
                 std::move(steps)) {}

  // Whether the file system lies over the folder; else why not, for the test's skip.
  bool Laid(std::string* whyNot) {
    if (process_.Ready()) return true;
    *whyNot = geteuid() != 0                  ? "a mount namespace of its own needs root"
              : kind_ == SmallDiskKind::kTmpfs ? "no tmpfs can be mounted in a mount namespace here"
                                               : "no ext2 file system on a loop device can be mounted here "
                                                 "(mkfs.ext2 of e2fsprogs, mount and a free loop device are needed)";
    return false;
  }

  // What step index returned (0..253); -1 when the file system is not laid or the process ended.
  int Run(size_t index) { return process_.Run(index); }

 private:
  // A file system that holds what the folder holds with room left: each file and folder in whole
  // pages, and for ext2 its own bookkeeping besides.
  static size_t SizeFor(const std::string& folder, size_t roomBytes, SmallDiskKind kind) {
    constexpr size_t kPage = 4096;
    size_t bytes = roomBytes;
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
      const size_t size = it->is_regular_file(error) ? static_cast<size_t>(it->file_size(error)) : 0;
      bytes += (size + kPage - 1) / kPage * kPage + kPage;
    }
    return kind == SmallDiskKind::kTmpfs ? bytes : bytes + bytes / 4 + 256 * 1024;
  }

  // Runs a program of the system to its end, its output thrown away; true when it exited with 0.
  static bool RunQuietly(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const bool started = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    return started && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }

  static bool Mount(const std::string& folder, size_t bytes, SmallDiskKind kind) {
    if (kind == SmallDiskKind::kTmpfs) {
      const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
      return mount("tmpfs", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0;
    }
    // No blocks kept for root: full is full for every user. The loop device goes with the mount.
    const std::string image = folder + ".ext2-image";
    std::error_code ignored;
    std::filesystem::remove(image, ignored);
    const int fd = open(image.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    const bool sized = fd >= 0 && ftruncate(fd, static_cast<off_t>(bytes)) == 0;
    if (fd >= 0) close(fd);
    const bool made = sized && RunQuietly({"mkfs.ext2", "-q", "-F", "-m", "0", "-b", "1024", image}) &&
                      RunQuietly({"mount", "-o", "loop,nosuid,nodev", image, folder});
    std::filesystem::remove(image, ignored);
    return made && chmod(folder.c_str(), 0755) == 0;
  }

  // Copies what from holds into to (made already), folders first, each with its mode.
  static bool CopyInto(const std::vector<std::pair<std::filesystem::path, std::filesystem::file_status>>& entries,
                       const std::filesystem::path& from, const std::filesystem::path& to) {
    for (const auto& [source, status] : entries) {
      const std::filesystem::path target = to / std::filesystem::relative(source, from);
      const mode_t mode = static_cast<mode_t>(status.permissions()) & 07777;
      std::error_code error;
      if (status.type() == std::filesystem::file_type::directory) {
        if (!std::filesystem::create_directory(target, error) || chmod(target.c_str(), mode) != 0) return false;
      } else if (status.type() == std::filesystem::file_type::regular) {
        if (!std::filesystem::copy_file(source, target, error) || chmod(target.c_str(), mode) != 0) return false;
      }
    }
    return true;
  }

  static bool LayOver(const std::string& folder, size_t bytes, SmallDiskKind kind) {
    // What the folder holds is read before the file system hides it, and copied in after.
    std::vector<std::pair<std::filesystem::path, std::filesystem::file_status>> entries;
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
      entries.emplace_back(it->path(), it->symlink_status());
    }
    if (error) return false;
    // The copy goes to a folder beside it first: once the file system lies over the folder, its old
    // files are out of reach.
    const std::string staging = folder + ".staging";
    std::filesystem::remove_all(staging, error);
    if (mkdir(staging.c_str(), 0700) != 0 || !CopyInto(entries, folder, staging)) return false;
    std::vector<std::pair<std::filesystem::path, std::filesystem::file_status>> staged;
    for (const auto& [source, status] : entries) {
      staged.emplace_back(staging / std::filesystem::relative(source, folder), status);
    }
    const bool laid = unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                      Mount(folder, bytes, kind) && CopyInto(staged, staging, folder);
    std::filesystem::remove_all(staging, error);
    return laid;
  }

  SmallDiskKind kind_;
  StepProcess process_;
};

// Fills the file system that holds folder (a small disk's), writing as user (as this process's user
// when null) into a folder of that user's own made in folder, until only leaveBytes are left; with
// none left, until not even a new file of one byte fits. True when that is so. The other user's
// process reaches the folder through a handle opened here, so KVROOT's folders above need not let
// other users in.
inline bool FillUp(const std::string& folder, const OtherUser* user, size_t leaveBytes = 0) {
  const std::string spill = folder + "/spill";
  if (mkdir(spill.c_str(), 0700) != 0 && errno != EEXIST) return false;
  if (user != nullptr && chown(spill.c_str(), user->uid, user->gid) != 0) return false;
  const int spillFd = open(spill.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (spillFd < 0) return false;
  const auto fill = [&]() -> int {
    struct statvfs space {};
    if (fstatvfs(spillFd, &space) != 0) return 1;
    const unsigned long long free = static_cast<unsigned long long>(space.f_bavail) * space.f_frsize;
    if (leaveBytes > 0 && free < leaveBytes) return 1;
    unsigned long long toWrite = leaveBytes > 0 ? free - leaveBytes : ~0ULL;
    const int fd = openat(spillFd, "filler", O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) return 1;
    const std::string block(4096, 'x');
    ssize_t n = 0;
    // In smaller pieces once a block no longer fits: a file system of small blocks has room for less.
    for (const size_t piece : {block.size(), size_t(64), size_t(1)}) {
      while (toWrite > 0 && (n = write(fd, block.data(), std::min<unsigned long long>(piece, toWrite))) > 0) {
        toWrite -= static_cast<unsigned long long>(n);
      }
    }
    const int writeError = errno;
    close(fd);
    if (leaveBytes > 0) return toWrite == 0 ? 0 : 1;
    const int probe = openat(spillFd, "probe", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const bool probeFits = probe >= 0 && write(probe, "x", 1) == 1;
    if (probe >= 0) close(probe);
    unlinkat(spillFd, "probe", 0);
    return n < 0 && writeError == ENOSPC && !probeFits ? 0 : 1;
  };
  int result;
  if (user == nullptr) {
    result = fill();
  } else {
    OtherUserProcess stranger(*user, {fill});
    result = stranger.Run(0);
  }
  close(spillFd);
  return result == 0;
}
