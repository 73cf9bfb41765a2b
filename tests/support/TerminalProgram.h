// A program run on a pseudo-terminal of its own, as an operator at a terminal runs it: the terminal
// is its standard input and outputs and its controlling terminal (/dev/tty), typed text reaches it
// as keys do (and is echoed as the terminal's settings say), and what it shows is read with bounded
// waits.
#pragma once

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

class TerminalProgram {
 public:
  TerminalProgram(const std::string& program, const std::vector<std::string>& args) {
    // Everything the child needs is made before the fork: it only sets its terminal up and runs.
    std::vector<std::string> all = {program};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_ = forkpty(&terminal_, nullptr, nullptr, nullptr);
    if (pid_ == 0) {
      execve(program.c_str(), argv.data(), environ);
      _exit(127);
    }
    if (pid_ < 0) terminal_ = -1;
  }
  ~TerminalProgram() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (terminal_ >= 0) close(terminal_);
  }
  TerminalProgram(const TerminalProgram&) = delete;
  TerminalProgram& operator=(const TerminalProgram&) = delete;

  bool Started() const { return pid_ > 0; }

  // Types text on its terminal ("\n" is the Enter key); false when the terminal takes no input.
  bool Type(const std::string& text) {
    size_t done = 0;
    while (terminal_ >= 0 && done < text.size()) {
      const ssize_t n = write(terminal_, text.data() + done, text.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      done += static_cast<size_t>(n);
    }
    return done == text.size();
  }

  // Reads what it shows until it has shown utf8Text, or until the bound runs out.
  bool WaitUntilSaid(const std::string& utf8Text, int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (said_.find(utf8Text) == std::string::npos) {
      if (!ReadSome(deadline)) return false;
    }
    return true;
  }

  // Its exit code once it has ended (-1 when it did not end within the bound or was killed); what
  // it showed up to its end is in Said().
  int Finish(int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (ReadSome(deadline)) {
    }
    int status = 0;
    for (;;) {
      const pid_t waited = pid_ > 0 ? waitpid(pid_, &status, WNOHANG) : -1;
      if (waited == pid_) break;
      if (waited < 0 || std::chrono::steady_clock::now() >= deadline) return -1;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  const std::string& Said() const { return said_; }

 private:
  // Appends what it shows next; false at its end (the terminal hung up) or when the bound ran out.
  bool ReadSome(std::chrono::steady_clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
    pollfd p{terminal_, POLLIN, 0};
    if (terminal_ < 0 || left <= 0 || poll(&p, 1, static_cast<int>(left)) <= 0) return false;
    char chunk[1024];
    const ssize_t n = read(terminal_, chunk, sizeof chunk);
    if (n <= 0) return false;  // EIO once the program and its children have closed the terminal
    said_.append(chunk, static_cast<size_t>(n));
    return true;
  }

  pid_t pid_ = -1;
  int terminal_ = -1;
  std::string said_;
};
