// The folder of this installation's named objects: the named mutexes and mappings of this layer and
// the rings that libraries keep in shared memory. It is KVROOT/data/shm (without KVROOT,
// /dev/shm/kvsys-<uid>), made by the first process that needs it with mode 0700, so that no other
// user of the machine can make, open or take a name in it before the system's programs do. It is
// trusted only while it is a folder (not a link) of this process's user that nobody else may
// enter, and an object in it only while it is a regular file of this user of mode 0600; objects
// are made exclusively. Anything else is refused, and the refusal, naming the owner found, goes to
// the trace.
#pragma once

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>

#include <memory>
#include <string>

#include "compat/wintypes.h"

namespace compat {

class ObjectFolder {
 public:
  // The folder of the current KVROOT, made when missing. Null when it cannot be made or is refused
  // (errno EACCES for a refused folder); the reason is traced and, with why, also given back.
  static std::shared_ptr<const ObjectFolder> Open(std::string* why = nullptr);

  ~ObjectFolder();
  ObjectFolder(const ObjectFolder&) = delete;
  ObjectFolder& operator=(const ObjectFolder&) = delete;

  // The folder's path on disk (UTF-8).
  const std::string& Path() const { return path_; }

  // Opens an object's file (flags as for open: O_RDWR, O_RDONLY, with O_CREAT to make it when
  // missing, with O_EXCL only then). A file made here gets mode 0600; an existing one is opened
  // only when it is trusted. -1 with errno: ENOENT when missing, EEXIST, EACCES for a file refused
  // (traced with its owner and mode), EINVAL for a name with a separator.
  int OpenObject(const std::string& name, int flags) const;
  // Removes an object's name; false with errno.
  bool RemoveObject(const std::string& name) const;
  // Whether name still names the file open on fd (false once it was removed or replaced).
  bool StillNames(const std::string& name, int fd) const;
  // The address of a Unix-domain socket of that name in the folder, for bind or connect: reached
  // through this object's own handle of the folder, so it is short whatever the folder's path and
  // names the folder that was checked. False (EINVAL) for a name with a separator.
  bool SocketAddress(const std::string& name, sockaddr_un* address, socklen_t* length) const;

 private:
  ObjectFolder(std::string path, int fd) : path_(std::move(path)), fd_(fd) {}

  std::string path_;
  int fd_;  // the folder itself: every object is reached through it, never again by path
};

// Why a named object (a mutex, a mapping) of this folder could not be made or opened, from the
// Win32 error its call left (GetLastError), in words that name the folder (UTF-8): for
// ERROR_DISK_FULL, "the disk of the folder of named objects ... is full".
std::string NamedObjectFailureText(DWORD error);

}  // namespace compat
