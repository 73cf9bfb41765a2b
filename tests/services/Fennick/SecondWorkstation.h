// kvscada started as a second workstation by a Fennick test: its password given at once, its answer
// to the tag question when the test gives it; what it says on both outputs is read with bounded
// waits.
#pragma once

#include <poll.h>

#include <chrono>

#include "FennickFixture.h"

class SecondWorkstation {
 public:
  SecondWorkstation(const std::vector<std::string>& gbkArgs, const std::string& password) {
    int in[2], out[2];
    if (pipe2(in, O_CLOEXEC) != 0) return;
    if (pipe2(out, O_CLOEXEC) != 0) {
      close(in[0]);
      close(in[1]);
      return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, out[1], 2);
    const std::string program = ProgramPath("kvscada");
    std::vector<std::string> args = {program};
    for (const std::string& a : gbkArgs) args.push_back(gbk::ToUtf8Lossy(a));
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(in[0]);
    close(out[1]);
    input_ = in[1];
    output_ = out[0];
    Write(password + "\n");
  }
  ~SecondWorkstation() {
    if (input_ >= 0) close(input_);
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (output_ >= 0) close(output_);
  }
  SecondWorkstation(const SecondWorkstation&) = delete;
  SecondWorkstation& operator=(const SecondWorkstation&) = delete;

  // Reads its output until it has said utf8Text, or until the bound runs out.
  bool WaitUntilSaid(const std::string& utf8Text, int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (said_.find(utf8Text) == std::string::npos) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
      if (left <= 0 || !ReadSome(static_cast<int>(left))) return false;
    }
    return true;
  }
  // The last line of its standard input, which it reads and acts on.
  void Answer(const std::string& line) {
    Write(line + "\n");
    close(input_);
    input_ = -1;
  }
  // Its exit code once it has ended (-1 when it did not end within the bound).
  int Finish(int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
      if (left <= 0 || !ReadSome(static_cast<int>(left))) break;
    }
    int status = 0;
    if (pid_ <= 0 || !WaitUntil([&] { return waitpid(pid_, &status, WNOHANG) == pid_; }, 10000)) return -1;
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  const std::string& Said() const { return said_; }

 private:
  void Write(const std::string& text) {
    if (input_ >= 0 && write(input_, text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
      ADD_FAILURE() << "kvscada does not take its input";
    }
  }
  // Appends what it writes next; false at the end of its output or when nothing came in time.
  bool ReadSome(int timeoutMs) {
    pollfd p{output_, POLLIN, 0};
    if (output_ < 0 || poll(&p, 1, timeoutMs) <= 0) return false;
    char chunk[1024];
    const ssize_t n = read(output_, chunk, sizeof chunk);
    if (n <= 0) return false;
    said_.append(chunk, static_cast<size_t>(n));
    return true;
  }

  pid_t pid_ = -1;
  int input_ = -1, output_ = -1;
  std::string said_;
};
