// Process registration: one file per name under KVROOT/data/proc, held with an exclusive lock by the
// registered process. The kernel drops the lock when the process dies, so a stale file never
// counts as a live registration.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "Pallow.h"
#include "compat/paths.h"

namespace {

std::string RegistryFile(const char* name) {
  if (name == nullptr || !compat::IsBareName(name)) return std::string();
  std::string folder = compat::KvPath("data\\proc");
  if (!compat::MakeDirectories(folder)) return std::string();
  return compat::ResolvePath(compat::JoinBareName(folder, std::string(name) + ".reg"));
}

}  // namespace

CProcessCtrl::~CProcessCtrl() { EndProcess(); }

int CProcessCtrl::IsExistOfProc(const char* name) {
  std::string file = RegistryFile(name);
  if (file.empty()) return 0;
  int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  bool held = flock(fd, LOCK_SH | LOCK_NB) != 0;
  close(fd);
  return held ? 1 : 0;
}

int CProcessCtrl::StartProcess(const char* name, const char* description, const char* parentName, int /*flags*/) {
  if (lockFd_ >= 0) return 0;
  std::string file = RegistryFile(name);
  if (file.empty()) return 0;
  int fd = open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return 0;
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    close(fd);
    return 0;
  }
  parentPid_ = static_cast<int>(getppid());
  char info[512];
  int n = std::snprintf(info, sizeof info, "pid=%d\nparent=%s\nparentpid=%d\ndescription=%s\n", static_cast<int>(getpid()),
                        parentName ? parentName : "", parentPid_, description ? description : "");
  if (ftruncate(fd, 0) != 0 || write(fd, info, static_cast<size_t>(n)) != n) {
    close(fd);
    return 0;
  }
  lockFd_ = fd;
  registryFile_ = file;
  return 1;
}

int CProcessCtrl::ISeeFather() {
  // Once the parent dies the process is handed to another reaper, so the parent id changes.
  int parent = parentPid_ != 0 ? parentPid_ : static_cast<int>(getppid());
  return getppid() == parent && parent > 1 && kill(parent, 0) == 0 ? 1 : 0;
}

void CProcessCtrl::EndProcess() {
  if (lockFd_ < 0) return;
  unlink(registryFile_.c_str());
  close(lockFd_);
  lockFd_ = -1;
  registryFile_.clear();
}
