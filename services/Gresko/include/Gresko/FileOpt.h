// Gresko: publishes a saved file of the KVROOT tree to the publishing targets.
//
// The targets are the folders listed in KVROOT\cfg\gresko.ini (see Gresko/PublishTargets.h),
// typically mounted shares that other hosts read. A file KVROOT\<relative path> is written to
// <target>\<relative path> in every target, each through a temporary file renamed into place;
// the folders below a target are made as needed, the target itself must exist.
// Only files lying under KVROOT are published: a path outside it, or one whose parts climb out
// with "..", is refused before anything is written.
#pragma once

class CFileOpt {
 public:
  CFileOpt();
  ~CFileOpt();
  CFileOpt(const CFileOpt&) = delete;
  CFileOpt& operator=(const CFileOpt&) = delete;

  // localPath: the GBK full path of the saved file (KVROOT + path). bytes/length: its content.
  // flags: 0. Non-zero when the file reached every target; 0 when the path is refused, no target
  // is configured or any target could not be written (one log line per file and target).
  int SaveFile(const char* localPath, const void* bytes, long length, int flags);
};
