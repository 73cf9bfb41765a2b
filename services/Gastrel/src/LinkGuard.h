// The links shown down when the front end dies. Only the front end writes its channels' status
// points, so a front end ended by SIGKILL, a crash or the out-of-memory killer would leave every
// link shown up and the trains frozen on the operators' displays. A small guard program, started
// by the front end in a session of its own, watches a pipe whose only writer is the front end:
// the pipe's end, however the front end ended, makes the guard show every link down.
//
// The trains too are shown as no longer known: the front end tells the guard, over the same pipe,
// each channel whose plug-in hands on trains, and at the front end's death the guard resets the
// train slots as the plug-in does at a dropped link (empty items through the train buffer, so that
// the train interface stays the one writer of the trains' table), then marks the buffer ended.
//
// The guard holds the front end's single-instance lock too (the same open file), so that no new
// front end starts, and shows a link up, before the guard has shown the links down.
#pragma once

#include <sys/types.h>

#include <mutex>
#include <set>

#include <string>
#include <utility>
#include <vector>

#include "ChannelConfig.h"

class CDataWrapperFT;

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

  // Starts the guard from programDir for the channels (their status points, and the trains of
  // those that are later said to carry trains); instanceFd is the descriptor holding the
  // single-instance lock. True when there is no channel to guard; false with *error when the guard
  // cannot start (the links and trains then stay as the front end leaves them).
  bool Start(const std::vector<ChannelConfig>& channels, const std::string& programDir, int instanceFd,
             std::string* error);
  // At the front end's own end, its links shown down: lets the guard go and waits for it, at most
  // kEndWaitMs.
  void Release();
  // Tells the guard that the channel's plug-in hands on trains; said once per channel, from any
  // thread. Nothing when the guard does not run.
  void NoteTrainsCarried(int channelNo);

 private:
  std::mutex noteLock_;
  std::set<int> trainChannels_;
  int watchWriteFd_ = -1;
  pid_t pid_ = -1;
};

// The guard program's arguments for its points ("1=YX0016", UTF-8), and back. False when an
// argument is no such pair.
std::vector<std::string> GuardArguments(const std::vector<GuardedPoint>& points);
bool ReadGuardArguments(const std::vector<std::string>& args, std::vector<GuardedPoint>* points);

// What the guard learns from the front end on the pipe until its end.
struct FrontEndWatch {
  bool endedByItself = false;      // it said so before it closed the pipe
  std::vector<int> trainChannels;  // the channels said to carry trains, in the order said
};

// Waits until watchFd reads its end, however the front end ended.
FrontEndWatch WatchFrontEnd(int watchFd);

enum class GuardEnd {
  kShownDown,         // every link is shown down
  kNotAllShownDown,   // a point could not be written within the bound
};

// Shows every point's link down, a point that cannot be written tried again each second for at
// most retryForMs.
GuardEnd ShowLinksDown(const std::vector<GuardedPoint>& points, long long retryForMs);

// Puts an empty item for every train slot into the buffer, as the train plug-in does when its
// link drops; the number of items put.
int ResetTrains(CDataWrapperFT& buffer);

}  // namespace gastrel
