// Log files that nobody else can redirect. A log is appended to by a program that may run as a
// privileged user, so a link planted where the log should be would have its lines written into
// some other file (an operator's own, outside KVROOT). Logs are therefore kept only in a folder
// that no other user can write (owned by this process's user or by root; a group may write it only
// when it is the owner's private group; the rule of own_files.h), reached through the
// installation's door (trusted_folders.h: no link from KVROOT down, nothing above writable by
// others), and opened without following a link, only when they are regular files of this process's user. Whatever is refused comes with a
// reason to show.
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>
#include <string_view>

namespace compat {

class LogFolder {
 public:
  // Opens the folder (a system path), making it when missing. Null, with the reason in *why, when
  // it cannot be made or opened, or when another user could write into it.
  static std::unique_ptr<LogFolder> Open(std::string_view systemPath, std::string* why);

  ~LogFolder();
  LogFolder(const LogFolder&) = delete;
  LogFolder& operator=(const LogFolder&) = delete;

  // The folder's path on disk (UTF-8).
  const std::string& Path() const { return path_; }

  // Opens a log of the folder (a bare GBK name) for appending, making it with mode when missing.
  // -1, with the reason in *why, when it is a link, not a regular file, or another user's.
  int OpenForAppend(std::string_view name, mode_t mode, std::string* why) const;
  // Renames one log of the folder to another name of it (a rotation); false when it fails.
  bool Rename(std::string_view from, std::string_view to) const;
  // Removes a log of the folder; false when it fails.
  bool Remove(std::string_view name) const;

 private:
  LogFolder(std::string systemPath, std::string path, int fd)
      : systemPath_(std::move(systemPath)), path_(std::move(path)), fd_(fd) {}
  // The name as it stands on disk in this folder (UTF-8, found case-insensitively); empty when it
  // is not a bare name.
  std::string DiskName(std::string_view name) const;

  std::string systemPath_;
  std::string path_;
  int fd_;  // every log is reached through the folder that was checked, never again by path
};

}  // namespace compat
