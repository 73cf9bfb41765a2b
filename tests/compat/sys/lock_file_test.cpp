// Lock files: a link or anything but a plain file at the path is refused and what it names is left
// alone; another holder is waited for within the caller's bound and named when the wait runs out;
// a wait that ran out leaves the lock free once the holder lets go.
#include "compat/sys/lock_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <thread>

#include "sys_test_support.h"

namespace {

using compat::LockFileCheck;
using compat::TakeLockFile;

void WriteText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
std::string TextOf(const std::string& path) {
  std::string text;
  sys_test::ReadText(path, text);
  return text;
}

// Another open file of path holding its lock, as another process would.
class OtherHolder {
 public:
  explicit OtherHolder(const std::string& path) : fd_(open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {
    held_ = fd_ >= 0 && flock(fd_, LOCK_EX | LOCK_NB) == 0;
  }
  ~OtherHolder() { LetGo(); }
  bool Held() const { return held_; }
  void LetGo() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
  }

 private:
  int fd_ = -1;
  bool held_ = false;
};

TEST(LockFile, AnythingButAPlainFileAtThePathIsRefusedAndLeftAlone) {
  sys_test::TempRoot root;
  const std::string path = root.File("change.lock");
  const std::string target = root.File("target");
  const struct {
    const char* what;
    std::function<void()> plant;
    const char* refusal;
    bool targetMade;  // the planted path's target exists before (and must keep its bytes)
  } cases[] = {
      {"a link to a missing file", [&] { std::filesystem::create_symlink(target, path); }, "it is a link", false},
      {"a link to a file", [&] {
         WriteText(target, "keep");
         std::filesystem::create_symlink(target, path);
       }, "it is a link", true},
      {"a second name of a file", [&] {
         WriteText(target, "keep");
         std::filesystem::create_hard_link(target, path);
       }, "it has another name", true},
      {"a pipe", [&] { mkfifo(path.c_str(), 0600); }, "it is not a regular file", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(path);
    std::filesystem::remove(target);
    c.plant();
    for (LockFileCheck check : {LockFileCheck::kNoLink, LockFileCheck::kOwnFile}) {
      std::string why;
      EXPECT_EQ(-1, TakeLockFile(path, 0, check, &why));
      EXPECT_NE(std::string::npos, why.find(path + " is refused: ")) << why;
      if (check == LockFileCheck::kNoLink) {
        EXPECT_NE(std::string::npos, why.find(c.refusal)) << why;
      }
    }
    EXPECT_EQ(c.targetMade, std::filesystem::exists(target));
    if (c.targetMade) {
      EXPECT_EQ("keep", TextOf(target));
    }
  }

  // Control: a plain file is made with mode 0600 and locked.
  std::filesystem::remove(path);
  compat::HeldLockFile lock(path, 0);
  ASSERT_TRUE(lock.Held()) << lock.Why();
  struct stat info {};
  ASSERT_EQ(0, lstat(path.c_str(), &info));
  EXPECT_TRUE(S_ISREG(info.st_mode));
  EXPECT_EQ(0600u, info.st_mode & 0777);
}

TEST(LockFile, AnotherHolderIsWaitedForWithinTheBoundAndNamed) {
  sys_test::TempRoot root;
  const std::string path = root.File("change.lock");
  OtherHolder other(path);
  ASSERT_TRUE(other.Held());

  // The wait runs out: refused, with the holder (this program) named.
  compat::HeldLockFile late(path, 50);
  EXPECT_FALSE(late.Held());
  EXPECT_TRUE(late.TimedOut());
  EXPECT_NE(std::string::npos, late.Why().find(path + " is held by process " + std::to_string(getpid()) + " ("))
      << late.Why();
  // Once the holder lets go, the abandoned wait does not keep the lock: it lets it go as soon as it
  // gets it, so the next holder has it within a moment.
  other.LetGo();
  std::unique_ptr<OtherHolder> brief;
  ASSERT_TRUE(sys_test::WaitUntil([&] {
    brief = std::make_unique<OtherHolder>(path);
    return brief->Held();
  }));

  // A holder that lets go within the bound is waited for.
  std::thread letGo([&] { brief->LetGo(); });
  auto patient = std::make_unique<compat::HeldLockFile>(path, 60000);
  letGo.join();
  EXPECT_TRUE(patient->Held()) << patient->Why();
  EXPECT_FALSE(compat::HeldLockFile(path, 0).Held()) << "held by the one that waited";

  // Without a bound it waits as long as the holder holds.
  bool taken = false;
  std::thread waiter([&] { taken = compat::HeldLockFile(path, compat::kLockWaitWithoutBound).Held(); });
  patient.reset();
  waiter.join();
  EXPECT_TRUE(taken);
}

}  // namespace
