// A child process, forked when made, that first readies itself (becomes another user, takes a
// mount namespace of its own) and then does the steps it is given, one at a time when the test
// asks, each answering with a small number. It is forked before the test makes anything more, and
// shares nothing with the test afterwards but the steps' answers.
#pragma once

#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <utility>
#include <vector>

class StepProcess {
 public:
  using Step = std::function<int()>;

  StepProcess(const std::function<bool()>& readyItself, std::vector<Step> steps) {
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(ends[0]);
      const bool ready = readyItself();
      unsigned char index = 0;
      while (read(ends[1], &index, 1) == 1) {
        unsigned char result = index == kAskReady ? (ready ? 0 : 1)
                               : !ready || index >= steps.size() ? kCouldNotRun
                                                                 : static_cast<unsigned char>(steps[index]() & 0xFF);
        if (send(ends[1], &result, 1, MSG_NOSIGNAL) != 1) break;
      }
      _exit(0);
    }
    close(ends[1]);
    socket_ = ends[0];
  }
  ~StepProcess() {
    if (socket_ >= 0) close(socket_);
    if (pid_ > 0) {
      int status = 0;
      waitpid(pid_, &status, 0);
    }
  }
  StepProcess(const StepProcess&) = delete;
  StepProcess& operator=(const StepProcess&) = delete;

  // Whether it readied itself (false too when it has ended).
  bool Ready() { return Ask(kAskReady) == 0; }

  // Runs step index there and returns what it returned (0..253); -1 when the process could not
  // ready itself or has ended.
  int Run(size_t index) {
    const int result = Ask(static_cast<unsigned char>(index));
    return result == kCouldNotRun ? -1 : result;
  }

 private:
  static constexpr unsigned char kCouldNotRun = 0xFE;
  static constexpr unsigned char kAskReady = 0xFF;

  int Ask(unsigned char command) {
    unsigned char result = 0;
    if (pid_ <= 0 || send(socket_, &command, 1, MSG_NOSIGNAL) != 1 || read(socket_, &result, 1) != 1) return -1;
    return result;
  }

  pid_t pid_ = -1;
  int socket_ = -1;
};
