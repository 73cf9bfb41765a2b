// Process registration: per name, in KVROOT/data/proc, a lock file NAME.lock that the registered
// process holds with an exclusive flock, and its record NAME.reg (process id, parent, description).
// The kernel drops the lock when the process dies, so a file left by a crash never counts as a live
// registration. Both files are this user's own, mode 0600, in a folder only this user can write
// (compat/own_files.h): no other user can open the lock file, so none can take its lock and make a
// dead registration look alive. The lock file stays when the registration ends: removing it could
// let a second process lock a fresh file while a first still holds the old one. The record is
// written anew at each registration, so one made by an older build, which others could read and
// hold open, is replaced rather than reused. A lock file an older build left open to others to
// read, which a stranger may have opened and locked, is replaced too (compat/shared_files.h),
// unless a process of this user holds it: that registration is alive.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "Pallow.h"
#include "compat/diag.h"
#include "compat/gbk.h"
#include "compat/own_files.h"
#include "compat/paths.h"
#include "compat/shared_files.h"
#include "compat/sys/lock_file.h"

namespace {

// The file of name with the given extension in the registry folder (a path on disk); empty when
// the name is not a bare name or the folder cannot be made.
std::string RegistryPath(const char* name, const char* extension) {
  if (name == nullptr || !compat::IsBareName(name)) return std::string();
  std::string folder = compat::KvPath("data\\proc");
  if (!compat::MakeDirectories(folder)) return std::string();
  return compat::ResolvePath(compat::JoinBareName(folder, std::string(name) + extension));
}

// Says why name is not registered (why is UTF-8, as the file checks give it).
void TraceNotRegistered(const char* name, const std::string& why) {
  std::string gbkWhy;
  TRACE("Pallow: %s is not registered: %s\n", name, gbk::FromUtf8(why, gbkWhy) ? gbkWhy.c_str() : why.c_str());
}

}  // namespace

CProcessCtrl::~CProcessCtrl() { EndProcess(); }

int CProcessCtrl::IsExistOfProc(const char* name) {
  std::string lockFile = RegistryPath(name, ".lock");
  if (lockFile.empty()) return 0;
  struct stat info {};
  if (lstat(lockFile.c_str(), &info) != 0) return 0;  // never registered
  std::string why;
  const int fd = compat::TakeSharedLockFile(lockFile, 0, &why, compat::LockFileMode::kShared);
  if (fd >= 0) {
    close(fd);
    return 0;
  }
  // Held by a registered process; any other refusal is no file this user's processes could lock.
  return errno == ETIMEDOUT ? 1 : 0;
}

int CProcessCtrl::StartProcess(const char* name, const char* description, const char* parentName, int /*flags*/) {
  if (lockFd_ >= 0) return 0;
  std::string lockFile = RegistryPath(name, ".lock");
  std::string record = RegistryPath(name, ".reg");
  if (lockFile.empty() || record.empty()) return 0;
  std::string why;
  int fd = compat::TakeSharedLockFile(lockFile, 0, &why);
  if (fd < 0) {
    if (errno != ETIMEDOUT) TraceNotRegistered(name, why);
    return 0;  // a live process holds the name, or the registry is refused
  }
  parentPid_ = static_cast<int>(getppid());
  char info[512];
  int n = std::snprintf(info, sizeof info, "pid=%d\nparent=%s\nparentpid=%d\ndescription=%s\n", static_cast<int>(getpid()),
                        parentName ? parentName : "", parentPid_, description ? description : "");
  if (n < 0) n = 0;
  if (static_cast<size_t>(n) >= sizeof info) n = sizeof info - 1;
  if (!compat::ReplaceOwnFile(record, std::string_view(info, static_cast<size_t>(n)), &why)) {
    TraceNotRegistered(name, why);
    close(fd);
    return 0;
  }
  lockFd_ = fd;
  registryFile_ = record;
  return 1;
}

int CProcessCtrl::ISeeFather() {
  // Once the parent dies the process is handed to another reaper, so the parent id changes.
  int parent = parentPid_ != 0 ? parentPid_ : static_cast<int>(getppid());
  return getppid() == parent && parent > 1 && kill(parent, 0) == 0 ? 1 : 0;
}

void CProcessCtrl::EndProcess() {
  if (lockFd_ < 0) return;
  unlink(registryFile_.c_str());  // while the lock is held, the record is only this process's
  close(lockFd_);
  lockFd_ = -1;
  registryFile_.clear();
}
