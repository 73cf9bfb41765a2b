// A program started by a test, with its standard output on a pipe; every wait is bounded.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "WaitBound.h"

extern char** environ;

class TestProcess {
 public:
  // withInput: the program's standard input is a pipe the test writes (WriteInput, CloseInput);
  // otherwise it is the test's.
  explicit TestProcess(std::vector<std::string> argv, bool withInput = false) {
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) return;
    int in[2] = {-1, -1};
    if (withInput && pipe2(in, O_CLOEXEC) != 0) {
      close(out[0]);
      close(out[1]);
      return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    if (withInput) posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    std::vector<char*> args;
    for (std::string& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    if (posix_spawn(&pid_, args[0], &actions, nullptr, args.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    out_ = out[0];
    if (withInput) {
      close(in[0]);
      in_ = in[1];
    }
  }
  ~TestProcess() {
    CloseInput();
    if (pid_ > 0 && !exited_) {
      kill(pid_, SIGKILL);
      int status = 0;
      waitpid(pid_, &status, 0);
    }
    if (out_ >= 0) close(out_);
  }
  TestProcess(const TestProcess&) = delete;
  TestProcess& operator=(const TestProcess&) = delete;

  bool Started() const { return pid_ > 0; }
  pid_t Pid() const { return pid_; }

  // Writes to the program's standard input; false when it does not take it all.
  bool WriteInput(const std::string& text) {
    return in_ >= 0 && write(in_, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  }
  // Ends the program's standard input.
  void CloseInput() {
    if (in_ >= 0) close(in_);
    in_ = -1;
  }
  // Sends a signal (SIGSTOP, SIGCONT, SIGKILL ...) to a program that has not been waited for; one
  // killed stays a zombie until WaitExit or the end of the object.
  void Signal(int signal) {
    if (pid_ > 0 && !exited_) kill(pid_, signal);
  }

  // The next line of standard output, waiting up to timeoutMs; false at the end or on time-out.
  bool ReadLine(std::string* line, int timeoutMs = kPatientWaitMs) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
      size_t newline = buffered_.find('\n');
      if (newline != std::string::npos) {
        *line = buffered_.substr(0, newline);
        buffered_.erase(0, newline + 1);
        return true;
      }
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) return false;
      pollfd p{out_, POLLIN, 0};
      if (poll(&p, 1, static_cast<int>(left.count())) <= 0) return false;
      char chunk[512];
      ssize_t n = read(out_, chunk, sizeof chunk);
      if (n <= 0) return false;
      buffered_.append(chunk, static_cast<size_t>(n));
    }
  }

  // Everything the program still writes until it closes its output (bounded).
  std::string ReadRest(int timeoutMs = kPatientWaitMs) {
    std::string line, all;
    while (ReadLine(&line, timeoutMs)) all += line + "\n";
    return all + buffered_;
  }

  // Asks the program to end (SIGTERM), as a server must be for it to remove its sockets and locks;
  // kills it when it has not ended within graceMs (a busy machine can take seconds to run its exit).
  void Stop(int graceMs = kPatientWaitMs) {
    if (pid_ <= 0 || exited_) return;
    kill(pid_, SIGTERM);
    if (WaitExit(graceMs) != -1 || exited_) return;
    kill(pid_, SIGKILL);
    int status = 0;
    waitpid(pid_, &status, 0);
    exited_ = true;
  }

  // Waits up to timeoutMs for the program to end; its exit code, or -1 (still running or killed).
  int WaitExit(int timeoutMs = kPatientWaitMs) {
    int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid_, 0));
    if (pidfd >= 0) {
      pollfd p{pidfd, POLLIN, 0};
      poll(&p, 1, timeoutMs);
      close(pidfd);
    }
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) != pid_) return -1;
    exited_ = true;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  pid_t pid_ = -1;
  int out_ = -1;
  int in_ = -1;
  bool exited_ = false;
  std::string buffered_;
};

// Checks a condition every few milliseconds (everyMs) until it holds or timeoutMs have passed. A
// condition that starts a process to find out asks less often.
template <typename Condition>
bool WaitUntil(Condition condition, int timeoutMs = kPatientWaitMs, int everyMs = 5) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(everyMs));
  }
  return true;
}
