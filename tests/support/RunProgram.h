// A program of the build run to its end with text on its standard input: its output and exit code.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

struct ToolRun {
  int exitCode = -1;
  std::string out;
};

// Runs it; with ownSession in a session of its own, which has no terminal (no /dev/tty to open).
inline ToolRun RunProgramIn(bool ownSession, const std::string& program, const std::vector<std::string>& args,
                            const std::string& input) {
  ToolRun run;
  int out[2], in[2];
  if (pipe2(out, O_CLOEXEC) != 0) return run;
  if (pipe2(in, O_CLOEXEC) != 0) {
    close(out[0]);
    close(out[1]);
    return run;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  if (ownSession) posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
  pid_t pid = -1;
  bool started = posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), environ) == 0;
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  close(in[0]);
  if (started && !input.empty()) {
    ssize_t ignored = write(in[1], input.data(), input.size());
    (void)ignored;
  }
  close(in[1]);
  char chunk[4096];
  ssize_t n;
  while ((n = read(out[0], chunk, sizeof chunk)) > 0) run.out.append(chunk, static_cast<size_t>(n));
  close(out[0]);
  int status = 0;
  if (started && waitpid(pid, &status, 0) == pid && WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
  return run;
}

inline ToolRun RunProgram(const std::string& program, const std::vector<std::string>& args,
                          const std::string& input = "") {
  return RunProgramIn(false, program, args, input);
}

// The same, as a job started where no terminal is (a service, a pipe from another machine): the
// program cannot reach the terminal of whoever runs the tests.
inline ToolRun RunProgramWithoutTerminal(const std::string& program, const std::vector<std::string>& args,
                                         const std::string& input = "") {
  return RunProgramIn(true, program, args, input);
}
