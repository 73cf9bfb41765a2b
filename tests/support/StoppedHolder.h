// A program started by a test and stopped (SIGSTOP) while it holds the flock of a given file, as an
// operator's Ctrl+Z can catch a tool: the test follows the program's system calls (ptrace) up to the
// flock that took that file's lock, then lets it go stopped. The program is killed with the test.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <string>
#include <vector>

class StoppedHolder {
 public:
  // argv[0] is the program's path; its standard input is the file stdinPath (or the test's).
  StoppedHolder(std::vector<std::string> argv, const std::string& lockPath, const std::string& stdinPath = "") {
    std::vector<char*> args;
    for (std::string& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    pid_ = fork();
    if (pid_ == 0) {
      if (!stdinPath.empty()) {
        int in = open(stdinPath.c_str(), O_RDONLY);
        if (in < 0 || dup2(in, 0) < 0) _exit(126);
      }
      if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) _exit(126);
      raise(SIGSTOP);
      execv(args[0], args.data());
      _exit(127);
    }
    if (pid_ < 0) return;
    int status = 0;
    if (waitpid(pid_, &status, 0) != pid_ || !WIFSTOPPED(status)) return;
    ptrace(PTRACE_SETOPTIONS, pid_, nullptr, reinterpret_cast<void*>(PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL));
    FollowToLock(lockPath);
  }
  ~StoppedHolder() {
    if (pid_ > 0 && !ended_) {
      kill(pid_, SIGKILL);
      int status = 0;
      waitpid(pid_, &status, 0);
    }
  }
  StoppedHolder(const StoppedHolder&) = delete;
  StoppedHolder& operator=(const StoppedHolder&) = delete;

  // Whether the program holds the lock, stopped.
  bool Stopped() const { return stopped_; }
  pid_t Pid() const { return pid_; }

  // Lets the program go on (SIGCONT) and waits up to timeoutMs for it to end; its exit code, or -1.
  int ContinueToEnd(int timeoutMs = 20000) {
    if (pid_ <= 0 || ended_) return -1;
    kill(pid_, SIGCONT);
    for (int waited = 0; waited <= timeoutMs; waited += 5) {
      int status = 0;
      pid_t got = waitpid(pid_, &status, WNOHANG);
      if (got == pid_ && (WIFEXITED(status) || WIFSIGNALED(status))) {
        ended_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      usleep(5000);
    }
    return -1;
  }

 private:
  // Steps from system call to system call until a flock of lockPath has succeeded, then detaches
  // with the program stopped. Signals on the way are passed on.
  void FollowToLock(const std::string& lockPath) {
    unsigned long long lastNr = ~0ull, lastFd = 0, lastOp = 0;
    int pass = 0;
    for (;;) {
      if (ptrace(PTRACE_SYSCALL, pid_, nullptr, reinterpret_cast<void*>(static_cast<long>(pass))) != 0) return;
      int status = 0;
      if (waitpid(pid_, &status, 0) != pid_) return;
      if (WIFEXITED(status) || WIFSIGNALED(status)) {
        ended_ = true;
        return;
      }
      pass = 0;
      if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
        // The SIGTRAP of the exec is the tracer's own; any other signal is the program's.
        if (WSTOPSIG(status) != SIGTRAP) pass = WSTOPSIG(status);
        continue;
      }
      __ptrace_syscall_info info {};
      if (ptrace(PTRACE_GET_SYSCALL_INFO, pid_, reinterpret_cast<void*>(sizeof info), &info) <= 0) continue;
      if (info.op == PTRACE_SYSCALL_INFO_ENTRY) {
        lastNr = info.entry.nr;
        lastFd = info.entry.args[0];
        lastOp = info.entry.args[1];
      } else if (info.op == PTRACE_SYSCALL_INFO_EXIT && lastNr == SYS_flock && info.exit.rval == 0 &&
                 (lastOp & LOCK_EX) != 0 && FdNames(lastFd, lockPath)) {
        ptrace(PTRACE_DETACH, pid_, nullptr, reinterpret_cast<void*>(static_cast<long>(SIGSTOP)));
        stopped_ = waitpid(pid_, &status, WUNTRACED) == pid_ && WIFSTOPPED(status);
        return;
      }
    }
  }

  bool FdNames(unsigned long long fd, const std::string& path) const {
    char target[PATH_MAX];
    const std::string link = "/proc/" + std::to_string(pid_) + "/fd/" + std::to_string(fd);
    ssize_t n = readlink(link.c_str(), target, sizeof target - 1);
    char resolved[PATH_MAX];
    return n > 0 && realpath(path.c_str(), resolved) != nullptr && std::string(target, static_cast<size_t>(n)) == resolved;
  }

  pid_t pid_ = -1;
  bool stopped_ = false;
  bool ended_ = false;
};
