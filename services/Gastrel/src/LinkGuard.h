// The links shown down when the front end dies. Only the front end writes its channels' status
// points, so a front end ended by SIGKILL, a crash or the out-of-memory killer would leave every
// link shown up and the trains frozen on the operators' displays. A small guard program, started
// by the front end in a session of its own, watches a pipe whose only writer is the front end:
// the pipe's end, however the front end ended, makes the guard show every link down.
//
// The guard holds the front end's single-instance lock too (the same open file), so that no new
// front end starts, and shows a link up, before the guard has shown the links down.
#pragma once

#include <sys/types.h>

#include <string>
#include <utility>
#include <vector>

#include "ChannelConfig.h"

namespace gastrel {

// A channel's number and its status point (GBK), as the guard is told them.
using GuardedPoint = std::pair<int, std::string>;

class LinkGuard {
 public:
  static constexpr const char* kProgram = "GastrelLinkGuard";
  // How long the front end's normal end waits for the guard to finish.
  static constexpr int kEndWaitMs = 15000;

  LinkGuard() = default;
  ~LinkGuard() { Release(); }
  LinkGuard(const LinkGuard&) = delete;
  LinkGuard& operator=(const LinkGuard&) = delete;

  // Starts the guard from programDir for the channels that have a status point; instanceFd is the
  // descriptor holding the single-instance lock. True when there is nothing to guard; false with
  // *error when the guard cannot start (the links then stay as the front end leaves them).
  bool Start(const std::vector<ChannelConfig>& channels, const std::string& programDir, int instanceFd,
             std::string* error);
  // At the front end's own end, its links shown down: lets the guard go and waits for it, at most
  // kEndWaitMs.
  void Release();

 private:
  int watchWriteFd_ = -1;
  pid_t pid_ = -1;
};

// The guard program's arguments for its points ("1=YX0016", UTF-8), and back. False when an
// argument is no such pair.
std::vector<std::string> GuardArguments(const std::vector<GuardedPoint>& points);
bool ReadGuardArguments(const std::vector<std::string>& args, std::vector<GuardedPoint>* points);

enum class GuardEnd {
  kFrontEndEnded,     // the front end ended by itself, after showing its links down
  kShownDown,         // the front end died; every link is shown down
  kNotAllShownDown,   // the front end died; a point could not be written within the bound
};

// The guard's work: waits until watchFd reads its end. A front end that dies says nothing first:
// then every point's link is shown down, a point that cannot be written tried again each second
// for at most retryForMs.
GuardEnd GuardLinks(int watchFd, const std::vector<GuardedPoint>& points, long long retryForMs);

}  // namespace gastrel
