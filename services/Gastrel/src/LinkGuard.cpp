// The guard of the front end's links (see LinkGuard.h): started by the front end, and its work.
#include "LinkGuard.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "Cadwin.h"
#include "ChildProcesses.h"
#include "Gastrel/EmptyTrainRecord.h"
#include "GastrelLog.h"
#include "LinkStatusPoint.h"
#include "TcpLinks.h"
#include "TrainBufferSink.h"
#include "Wimbrel/Wimbrel.h"
#include "compat/gbk.h"
#include "compat/whole_number.h"

extern char** environ;

namespace gastrel {
namespace {

// Where the guard finds what it is given: the pipe's reading end and the single-instance lock.
constexpr int kGuardWatchFd = 3;
constexpr int kGuardLockFd = 4;
// What the front end writes before it closes the pipe at its own end.
constexpr char kEndedByItself = 'E';
// What it writes when a channel's plug-in first hands on trains, followed by the channel's number
// (4 bytes, little-endian): one write, whole on a pipe.
constexpr char kTrainsCarried = 'T';
constexpr size_t kTrainsCarriedSize = 5;

// Waits up to ms for the guard to end and reaps it.
bool WaitForGuard(pid_t pid, int ms) {
  const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  if (pidfd >= 0) {
    pollfd p{pidfd, POLLIN, 0};
    while (poll(&p, 1, ms) < 0 && errno == EINTR) {
    }
    close(pidfd);
  }
  int status = 0;
  return waitpid(pid, &status, pidfd >= 0 ? WNOHANG : 0) == pid;
}

}  // namespace

std::vector<std::string> GuardArguments(const std::vector<GuardedPoint>& points) {
  std::vector<std::string> args;
  for (const GuardedPoint& point : points) args.push_back(std::to_string(point.first) + "=" + gbk::ToUtf8Lossy(point.second));
  return args;
}

bool ReadGuardArguments(const std::vector<std::string>& args, std::vector<GuardedPoint>* points) {
  points->clear();
  for (const std::string& arg : args) {
    const size_t equals = arg.find('=');
    int channelNo = 0;
    std::string code;
    if (equals == std::string::npos || equals + 1 == arg.size() ||
        !compat::ParseWholeNumber(std::string_view(arg).substr(0, equals), channelNo, 0) ||
        !gbk::FromUtf8(arg.substr(equals + 1), code)) {
      return false;
    }
    points->emplace_back(channelNo, code);
  }
  return true;
}

bool LinkGuard::Start(const std::vector<ChannelConfig>& channels, const std::string& programDir, int instanceFd,
                      std::string* error) {
  std::vector<GuardedPoint> points;
  for (const ChannelConfig& channel : channels) {
    if (!channel.statusPoint.empty()) points.emplace_back(channel.channelNo, channel.statusPoint);
  }
  // Any channel may turn out to carry trains, with or without a status point.
  if (channels.empty()) return true;
  const std::string program = programDir + "/" + kProgram;
  std::vector<std::string> args = GuardArguments(points);
  args.insert(args.begin(), program);
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);

  int watch[2];
  if (pipe2(watch, O_CLOEXEC) != 0) {
    *error = std::string("no pipe for the guard: ") + std::strerror(errno);
    return false;
  }
  // Both moved above the guard's numbers first, so that neither dup2 overwrites the other's source.
  const int watchSource = fcntl(watch[0], F_DUPFD_CLOEXEC, kGuardLockFd + 1);
  const int lockSource = fcntl(instanceFd, F_DUPFD_CLOEXEC, kGuardLockFd + 1);
  close(watch[0]);
  if (watchSource < 0 || lockSource < 0) {
    *error = std::string("no descriptors for the guard: ") + std::strerror(errno);
    for (int fd : {watchSource, lockSource, watch[1]})
      if (fd >= 0) close(fd);
    return false;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, watchSource, kGuardWatchFd);
  posix_spawn_file_actions_adddup2(&actions, lockSource, kGuardLockFd);
  // A session of its own: the signal a terminal sends to the front end's group (Ctrl-C, a closed
  // terminal) is the front end's to handle, not the guard's.
  posix_spawnattr_t attr;
  InitChildSpawnAttributes(attr, POSIX_SPAWN_SETSID);
  pid_t pid = -1;
  const int rc = posix_spawn(&pid, program.c_str(), &actions, &attr, argv.data(), environ);
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&actions);
  close(watchSource);
  close(lockSource);
  if (rc != 0) {
    close(watch[1]);
    *error = "cannot start " + program + ": " + std::strerror(rc);
    return false;
  }
  watchWriteFd_ = watch[1];
  pid_ = pid;
  return true;
}

void LinkGuard::NoteTrainsCarried(int channelNo) {
  std::lock_guard<std::mutex> lock(noteLock_);
  if (watchWriteFd_ < 0 || !trainChannels_.insert(channelNo).second) return;
  const auto no = static_cast<unsigned>(channelNo);
  char message[kTrainsCarriedSize] = {kTrainsCarried};
  for (size_t i = 0; i < 4; ++i) message[1 + i] = static_cast<char>((no >> (8 * i)) & 0xFF);
  ssize_t said;
  while ((said = write(watchWriteFd_, message, sizeof message)) < 0 && errno == EINTR) {
  }
  if (said != static_cast<ssize_t>(sizeof message)) {
    kprintf(kLogModule, channelNo, 2, "通道%d承载列车数据, 但无法告知链路守护进程: 前置机异常结束时列车位置不会复位",
            channelNo);
  }
}

void LinkGuard::Release() {
  std::lock_guard<std::mutex> lock(noteLock_);
  if (watchWriteFd_ >= 0) {
    ssize_t said;
    while ((said = write(watchWriteFd_, &kEndedByItself, 1)) < 0 && errno == EINTR) {
    }
    (void)said;  // unsaid, the guard shows the links down once more: no harm
    close(watchWriteFd_);
  }
  watchWriteFd_ = -1;
  if (pid_ > 0 && !WaitForGuard(pid_, kEndWaitMs)) {
    kprintf(kLogModule, 0, 2, "链路守护进程%d未在%d秒内结束", static_cast<int>(pid_), kEndWaitMs / 1000);
  }
  pid_ = -1;
}

FrontEndWatch WatchFrontEnd(int watchFd) {
  FrontEndWatch watch;
  std::string pending;
  char chunk[256];
  for (;;) {
    // The read ends when the front end's end of the pipe is closed, however the front end ended.
    const ssize_t n = read(watchFd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return watch;
    pending.append(chunk, static_cast<size_t>(n));
    size_t at = 0;
    while (at < pending.size()) {
      if (pending[at] == kEndedByItself) {
        watch.endedByItself = true;
        return watch;
      }
      if (pending[at] != kTrainsCarried) {
        ++at;  // not the front end's: passed over
        continue;
      }
      if (pending.size() - at < kTrainsCarriedSize) break;
      unsigned no = 0;
      for (size_t i = 0; i < 4; ++i) {
        no |= static_cast<unsigned>(static_cast<unsigned char>(pending[at + 1 + i])) << (8 * i);
      }
      watch.trainChannels.push_back(static_cast<int>(no));
      at += kTrainsCarriedSize;
    }
    pending.erase(0, at);
  }
}

GuardEnd ShowLinksDown(const std::vector<GuardedPoint>& points, long long retryForMs) {
  std::vector<LinkStatusPoint> shown;
  for (const GuardedPoint& point : points) shown.emplace_back(point.first, point.second);
  const long long until = MonotonicMs() + retryForMs;
  for (;;) {
    bool allDown = true;
    for (LinkStatusPoint& point : shown) {
      point.Show(false, MonotonicMs());
      allDown = allDown && point.ShowsDown();
    }
    if (allDown) return GuardEnd::kShownDown;
    if (MonotonicMs() >= until) return GuardEnd::kNotAllShownDown;
    usleep(static_cast<useconds_t>(LinkStatusPoint::kRetryMs * 1000 / 4));
  }
}

int ResetTrains(CDataWrapperFT& buffer) {
  // The very records the train plug-in hands on at a dropped link, through the same sink.
  CTrainBufferSink sink(&buffer);
  int put = 0;
  for (int index = 1; index <= wimbrel::kTrainSlots; ++index) {
    ProtocolDataRecord record = EmptyTrainRecord(index);
    put += sink.PutData(record);
  }
  return put;
}

}  // namespace gastrel
