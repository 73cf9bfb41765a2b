// What this process writes to its standard error while a capture lives, kept in a file: every
// process-log line (Cadwin's kprintf) goes there too, also when the log file cannot be opened.
// One capture at a time.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

class StandardErrorCapture {
 public:
  StandardErrorCapture() {
    std::string name = (std::filesystem::temp_directory_path() / "stderr-capture-XXXXXX").string();
    file_ = mkostemp(name.data(), O_CLOEXEC);
    if (file_ < 0) return;
    unlink(name.c_str());
    std::fflush(stderr);
    saved_ = fcntl(2, F_DUPFD_CLOEXEC, 0);
    if (saved_ >= 0) dup2(file_, 2);
  }
  ~StandardErrorCapture() {
    std::fflush(stderr);
    if (saved_ >= 0) {
      dup2(saved_, 2);
      close(saved_);
    }
    if (file_ >= 0) close(file_);
  }
  StandardErrorCapture(const StandardErrorCapture&) = delete;
  StandardErrorCapture& operator=(const StandardErrorCapture&) = delete;

  // Everything written so far.
  std::string Text() const {
    std::fflush(stderr);
    std::string text;
    char chunk[4096];
    ssize_t n;
    off_t at = 0;
    while (file_ >= 0 && (n = pread(file_, chunk, sizeof chunk, at)) > 0) {
      text.append(chunk, static_cast<size_t>(n));
      at += n;
    }
    return text;
  }

 private:
  int file_ = -1;
  int saved_ = -1;
};
