// Starting a program of the build as a child process, with its standard output captured.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

class PeerProcess {
 public:
  PeerProcess(const std::string& program, const std::vector<std::string>& args, const std::string& input = "") {
    int out[2], in[2];
    if (pipe2(out, O_CLOEXEC) != 0 || pipe2(in, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    spawnError_ = posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ);
    if (spawnError_ != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    close(in[0]);
    output_ = out[0];
    if (!input.empty()) {
      ssize_t ignored = write(in[1], input.data(), input.size());
      (void)ignored;
    }
    close(in[1]);
  }
  ~PeerProcess() {
    if (pid_ > 0 && !finished_) Wait();
    if (output_ >= 0) close(output_);
  }
  PeerProcess(const PeerProcess&) = delete;
  PeerProcess& operator=(const PeerProcess&) = delete;

  bool Started() const { return pid_ > 0; }
  // Why the start failed (an errno value), 0 when it did not.
  int SpawnError() const { return spawnError_; }
  // True while the process runs.
  bool Running() {
    if (pid_ <= 0 || finished_) return false;
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      finished_ = true;
      exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    return !finished_;
  }
  // Reads the whole output and waits for the end; the exit code (128 + signal when killed).
  int Wait() {
    char buffer[4096];
    ssize_t n;
    while (output_ >= 0 && (n = read(output_, buffer, sizeof buffer)) > 0) text_.append(buffer, static_cast<size_t>(n));
    if (pid_ > 0 && !finished_) {
      int status = 0;
      waitpid(pid_, &status, 0);
      finished_ = true;
      exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    return exitCode_;
  }
  // Reads one line of output (blocking); false at the end of the output.
  bool ReadLine(std::string& line) {
    for (;;) {
      size_t end = text_.find('\n');
      if (end != std::string::npos) {
        line = text_.substr(0, end);
        text_.erase(0, end + 1);
        return true;
      }
      char buffer[512];
      ssize_t n = read(output_, buffer, sizeof buffer);
      if (n <= 0) return false;
      text_.append(buffer, static_cast<size_t>(n));
    }
  }
  const std::string& Output() const { return text_; }
  void Kill(int signal) {
    if (pid_ > 0 && !finished_) kill(pid_, signal);
  }

 private:
  pid_t pid_ = -1;
  int spawnError_ = 0;
  int output_ = -1;
  bool finished_ = false;
  int exitCode_ = -1;
  std::string text_;
};
