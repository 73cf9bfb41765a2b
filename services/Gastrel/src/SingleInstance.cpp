#include "SingleInstance.h"

#include <unistd.h>

#include <cerrno>

#include "compat/shared_files.h"

namespace gastrel {

SingleInstance::SingleInstance(const std::string& lockPath) {
  // The lock goes with the process, however it ends. The lock file is the station's shared file:
  // one left open to others is replaced first, so that no stranger's lock on it holds the front
  // end back.
  fd_ = compat::TakeSharedLockFile(lockPath, 0, &why_);
  held_ = fd_ < 0 && errno == ETIMEDOUT;
}

SingleInstance::~SingleInstance() {
  if (fd_ >= 0) close(fd_);
}

}  // namespace gastrel
