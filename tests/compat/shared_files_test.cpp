// Files the station shares between its processes: one found open to others is replaced by a
// private copy with its content (a new file, so that a descriptor opened before names the old one),
// one that is private is left as it is, one others may write or a link is refused and left alone;
// and none is replaced under a process of this user that holds a lock on it.
#include "compat/shared_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <string>

#include "TempRoot.h"
#include "compat/trusted_folders.h"

namespace {

// Tests of making shared files private, judged from the file system and not only from what the
// calls return. A SharedFolder gives a fresh folder and its descriptor, WriteWithMode or a link
// lays a file in it, and StateOf is taken before and after the call under test. A changed inode
// means a new file took the path, while the mode shows who may open it. LockingProcess supplies a
// lock owner with another process id, whose life is bounded by a scope, so that the same call can
// be tried with the lock held and after it is gone.
struct FileState {
  bool exists = false;
  ino_t inode = 0;
  unsigned mode = 0;
};

// Uses lstat, so a link is described itself and not its target. When nothing is at the path, the
// state keeps its defaults with exists false.
FileState StateOf(const std::string& path) {
  struct stat info {};
  FileState state;
  if (lstat(path.c_str(), &info) != 0) return state;
  state.exists = true;
  state.inode = info.st_ino;
  // Drops the file type bits, so that the mode can be compared directly with values such as 0600.
  state.mode = info.st_mode & 07777;
  return state;
}

// The folder open as the programs open it.
class SharedFolder {
 public:
  // A refused folder does not stop the constructor: the tests check Fd() first and print Why()
  // when it is negative.
  SharedFolder() {
    compat::FolderRefusal refusal;
    fd_ = compat::OpenTrustedFolder(root_.Path(), &refusal);
    why_ = refusal.Text();
  }
  ~SharedFolder() {
    if (fd_ >= 0) close(fd_);
  }
  int Fd() const { return fd_; }
  const std::string& Why() const { return why_; }
  const TempRoot& Root() const { return root_; }
  std::string File(const std::string& name) const { return root_.Join(name); }

 private:
  TempRoot root_;
  int fd_ = -1;
  std::string why_;
};

// A process of this user that holds a POSIX lock on a file (as a SQLite connection holds its
// database) until it is destroyed.
class LockingProcess {
 public:
  // Two pipes keep the processes in step: the child sends one byte on ready once it has tried the
  // lock, then blocks on hold_. The constructor returns after reading that byte, so Held() is
  // already settled.
  explicit LockingProcess(const std::string& path) {
    int ready[2];
    if (pipe(ready) != 0 || pipe(hold_) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(hold_[1]);  // so that the test's end of the pipe is the last
      const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
      struct flock lock {};
      // A read lock, because the descriptor is open for reading only and a POSIX write lock would
      // need one open for writing. The zeroed start and length cover the whole file.
      lock.l_type = F_RDLCK;
      lock.l_whence = SEEK_SET;
      const char locked = fd >= 0 && fcntl(fd, F_SETLK, &lock) == 0 ? '1' : '0';
      (void)!write(ready[1], &locked, 1);
      char c;
      (void)!read(hold_[0], &c, 1);
      // Leaves without running the exit handlers or flushing the stdio buffers inherited from the
      // test process.
      _exit(0);
    }
    // With this end still open, the read below would wait forever if the child died before it
    // reported. Closed, it gives end of file and held_ stays false.
    close(ready[1]);
    close(hold_[0]);
    char locked = '0';
    held_ = read(ready[0], &locked, 1) == 1 && locked == '1';
    close(ready[0]);
  }
  // Closing the pipe ends the child's read, and waiting for the child ensures its lock is released
  // before the scope is left.
  ~LockingProcess() {
    if (pid_ <= 0) return;
    close(hold_[1]);
    int status = 0;
    waitpid(pid_, &status, 0);
  }
  bool Held() const { return held_; }
  pid_t Pid() const { return pid_; }

 private:
  int hold_[2] = {-1, -1};
  pid_t pid_ = -1;
  bool held_ = false;
};

// The mode is set by fchmod because the one given to open is cut by the umask and ignored for a
// file that already exists.
void WriteWithMode(const std::string& path, const std::string& bytes, mode_t mode) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(static_cast<ssize_t>(bytes.size()), write(fd, bytes.data(), bytes.size()));
  ASSERT_EQ(0, fchmod(fd, mode));
  close(fd);
}

TEST(SharedFiles, OpenToOthersIsReplacedByAPrivateCopyAndEverythingElseKeptOrRefused) {
  const struct {
    const char* what;
    std::function<void(const std::string& path)> make;
    const char* refusal;  // empty: passes
    bool replaced;        // a new file with the same bytes
  } cases[] = {
      {"private", [](const std::string& p) { WriteWithMode(p, "board", 0600); }, "", false},
      {"open to all to read", [](const std::string& p) { WriteWithMode(p, std::string(200000, 'x') + "end", 0644); }, "", true},
      {"open to the group", [](const std::string& p) { WriteWithMode(p, "board", 0640); }, "", true},
      {"missing", [](const std::string&) {}, "", false},
      {"others may write", [](const std::string& p) { WriteWithMode(p, "board", 0666); }, "other users can write it", false},
      {"a link", [](const std::string& p) { ASSERT_EQ(0, symlink("/etc/passwd", p.c_str())); }, "it is a link", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SharedFolder folder;
    ASSERT_GE(folder.Fd(), 0) << folder.Why();
    const std::string path = folder.File("bbd.dat");
    c.make(path);
    const FileState before = StateOf(path);
    const std::string bytes = folder.Root().ReadFile("bbd.dat");
    const std::string why = compat::KeepSharedFilesPrivate(folder.Fd(), folder.Root().Path(), {"bbd.dat"},
                                                           compat::SharedFileUsers::kKeptOffByCallersLock);
    const FileState after = StateOf(path);
    if (*c.refusal == '\0') {
      EXPECT_EQ("", why);
    } else {
      EXPECT_NE(std::string::npos, why.find("the file " + path + " is refused: ")) << why;
      EXPECT_NE(std::string::npos, why.find(c.refusal)) << why;
    }
    EXPECT_EQ(before.exists, after.exists);
    if (!before.exists) continue;
    EXPECT_EQ(c.replaced, before.inode != after.inode);
    // For example, 0644 must become 0600, while the refused 0666 must still be 0666.
    EXPECT_EQ(c.replaced ? 0600u : before.mode, after.mode);
    EXPECT_EQ(bytes, folder.Root().ReadFile("bbd.dat"));
  }
}

TEST(SharedFiles, NoneIsReplacedUnderAProcessOfThisUserThatHoldsALockOnOneOfThem) {
  SharedFolder folder;
  ASSERT_GE(folder.Fd(), 0) << folder.Why();
  WriteWithMode(folder.File("KVMODEL.db"), "model", 0644);
  WriteWithMode(folder.File("KVMODEL.db-shm"), "index", 0644);
  // The lock will be on the second file, yet the first must survive too: a call that checked and
  // replaced them one by one would already have replaced KVMODEL.db-shm.
  const std::vector<std::string> files = {"KVMODEL.db-shm", "KVMODEL.db"};
  const FileState before = StateOf(folder.File("KVMODEL.db-shm"));
  {
    LockingProcess connection(folder.File("KVMODEL.db"));
    ASSERT_TRUE(connection.Held());
    errno = 0;
    const std::string why =
        compat::KeepSharedFilesPrivate(folder.Fd(), folder.Root().Path(), files, compat::SharedFileUsers::kKnownByTheirLocks);
    EXPECT_EQ(EBUSY, errno);
    EXPECT_NE(std::string::npos, why.find("the file " + folder.File("KVMODEL.db-shm") +
                                          " is open to other users (mode 0644) and cannot be made private while process " +
                                          std::to_string(connection.Pid())))
        << why;
    EXPECT_NE(std::string::npos, why.find("end the programs that use it, then start again")) << why;
    EXPECT_EQ(before.inode, StateOf(folder.File("KVMODEL.db-shm")).inode) << "left as it was";
  }
  // The holder has been reaped by now, so the same call goes through and both files end up
  // private.
  EXPECT_EQ("", compat::KeepSharedFilesPrivate(folder.Fd(), folder.Root().Path(), files,
                                               compat::SharedFileUsers::kKnownByTheirLocks));
  for (const std::string& name : files) EXPECT_EQ(0600u, StateOf(folder.File(name)).mode) << name;
}

TEST(SharedFiles, ALockFileOpenToOthersIsTakenPrivateUnlessAProcessOfThisUserHoldsIt) {
  SharedFolder folder;
  ASSERT_GE(folder.Fd(), 0) << folder.Why();
  const std::string path = folder.File("Gastrel.lock");
  WriteWithMode(path, "", 0644);
  const ino_t older = StateOf(path).inode;
  {
    const int other = open(path.c_str(), O_RDONLY | O_CLOEXEC);  // another holder in this process is no stranger
    // An flock lock belongs to the open file description, so a separate open in the same process
    // conflicts with it and no child is needed here.
    ASSERT_EQ(0, flock(other, LOCK_EX | LOCK_NB));
    std::string why;
    EXPECT_EQ(-1, compat::TakeSharedLockFile(path, 0, &why));
    EXPECT_EQ(ETIMEDOUT, errno);
    EXPECT_NE(std::string::npos, why.find("process " + std::to_string(getpid()))) << why;
    EXPECT_EQ(older, StateOf(path).inode);
    close(other);
  }
  std::string why;
  const int fd = compat::TakeSharedLockFile(path, 0, &why);
  ASSERT_GE(fd, 0) << why;
  EXPECT_NE(older, StateOf(path).inode);
  EXPECT_EQ(0600u, StateOf(path).mode);
  // A second take opens the path afresh. Were the first lock on the replaced file, this one would
  // find the new file unlocked and succeed.
  std::string second;
  EXPECT_EQ(-1, compat::TakeSharedLockFile(path, 0, &second)) << "the lock held is the one at the path";
  EXPECT_EQ(ETIMEDOUT, errno);
  close(fd);
}

}  // namespace
