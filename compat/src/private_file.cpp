/*
 * Narrows existing files to mode 0600, or creates them that way before content is written.
 */
#include "compat/private_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "compat/diag.h"
#include "compat/paths.h"

namespace compat {

bool NarrowToOwner(std::string_view systemPath) {
  const std::string path = ResolvePath(systemPath);
  struct stat info {};
  if (stat(path.c_str(), &info) != 0 || (info.st_mode & 077) == 0) return true;
  if (chmod(path.c_str(), 0600) == 0) return true;
  TRACE("%s is open to others and cannot be narrowed to mode 0600\n", path.c_str());
  return false;
}

bool MakePrivateFile(std::string_view systemPath) {
  const std::string path = ResolvePath(systemPath);
  // Without O_TRUNC existing content stays. The mode given here applies only to a new file, hence
  // the fchmod.
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  const bool narrowed = fchmod(fd, 0600) == 0;
  close(fd);
  return narrowed;
}

bool WritePrivateFileAtomically(std::string_view systemPath, std::string_view bytes) {
  // The atomic write copies the target's mode to its replacement, so the target must be at 0600
  // first.
  return MakePrivateFile(systemPath) && WriteFileAtomically(systemPath, bytes);
}

}  // namespace compat
