// One front end per KVROOT: a second one would replace the train buffer under the first.
#pragma once

#include <string>

namespace gastrel {

class SingleInstance {
 public:
  // Takes the front end's lock file (a UTF-8 path); Held() tells whether this process has it.
  explicit SingleInstance(const std::string& lockPath);
  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  bool Held() const { return fd_ >= 0; }
  // When not held: whether another front end holds it, and why it is not held (UTF-8).
  bool HeldByAnother() const { return held_; }
  const std::string& Why() const { return why_; }
  // The descriptor that holds the lock: another process given the same open file holds it too.
  int Fd() const { return fd_; }

 private:
  int fd_ = -1;
  bool held_ = false;
  std::string why_;
};

}  // namespace gastrel
