/*
 * Starts the programs that run beside the front end and ends them again. Start splits a GBK
 * command line, checks the program name, converts the words to UTF-8 and spawns the program,
 * recording its pid in children_. StopAll works through that list, reaps the children and empties
 * it.
 */
#include "ChildProcesses.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "compat/gbk.h"
#include "compat/paths.h"

extern char** environ;

namespace gastrel {

namespace {

// Waits up to ms for a child to end and reaps it; false when it is still running.
bool WaitForEnd(pid_t pid, int ms) {
  // ECHILD counts as ended: there is no such child left to wait for.
  auto reaped = [pid] {
    int status = 0;
    pid_t r = waitpid(pid, &status, WNOHANG);
    return r == pid || (r < 0 && errno == ECHILD);
  };
  if (reaped()) return true;
  // A child that ends just before this call stays a zombie until reaped, so its pid still names it
  // and poll returns at once.
  int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  if (pidfd >= 0) {
    pollfd p{pidfd, POLLIN, 0};
    poll(&p, 1, ms);
    close(pidfd);
    return reaped();
  }
  // Kernels without process descriptors: look again every 10 ms.
  for (int waited = 0; waited < ms; waited += 10) {
    usleep(10000);
    if (reaped()) return true;
  }
  return false;
}

}  // namespace

std::vector<std::string> SplitCommandLine(const std::string& commandLine) {
  // Blanks are single-byte characters and never the second byte of a GBK character.
  std::vector<std::string> words;
  std::string word;
  for (char c : commandLine) {
    if (c == ' ' || c == '\t') {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word += c;
    }
  }
  if (!word.empty()) words.push_back(word);
  return words;
}

pid_t ChildProcesses::Start(const std::string& commandLine, const std::string& programDir, std::string* error) {
  std::vector<std::string> words = SplitCommandLine(commandLine);
  // The empty test must come first, as it guards words[0]. Demanding a bare name keeps the program
  // inside programDir.
  if (words.empty() || !compat::IsBareName(words[0])) {
    *error = "not a program name: " + gbk::ToUtf8Lossy(commandLine);
    return -1;
  }
  std::vector<std::string> utf8(words.size());
  for (size_t i = 0; i < words.size(); ++i) {
    if (!gbk::ToUtf8(words[i], utf8[i])) {
      *error = "not a GBK text: " + gbk::ToUtf8Lossy(words[i]);
      return -1;
    }
  }
  std::string program = programDir + "/" + utf8[0];
  if (access(program.c_str(), X_OK) != 0) {
    *error = "no such program: " + program;
    return -1;
  }
  std::vector<char*> argv;
  // These pointers lead into the strings of utf8, which must stay unchanged until posix_spawn
  // returns.
  for (std::string& w : utf8) argv.push_back(w.data());
  argv.push_back(nullptr);

  posix_spawnattr_t attr;
  InitChildSpawnAttributes(attr);
  pid_t pid = -1;
  int rc = posix_spawn(&pid, program.c_str(), nullptr, &attr, argv.data(), environ);
  posix_spawnattr_destroy(&attr);
  if (rc != 0) {
    *error = "cannot start " + program + ": " + std::strerror(rc);
    return -1;
  }
  children_.push_back({pid, utf8[0]});
  return pid;
}

// A spawned program inherits blocked and ignored signals. Clearing the mask and restoring the
// defaults lets SIGTERM from StopAll end a child that installs no handler. The caller destroys
// attr.
void InitChildSpawnAttributes(posix_spawnattr_t& attr, short extraFlags) {
  posix_spawnattr_init(&attr);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attr, &none);
  sigset_t defaults;
  sigemptyset(&defaults);
  for (int sig : {SIGPIPE, SIGTERM, SIGINT, SIGHUP, SIGCHLD}) sigaddset(&defaults, sig);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  posix_spawnattr_setflags(&attr, static_cast<short>(POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | extraFlags));
}

void ChildProcesses::StopAll(int graceMs) {
  // All are signalled before any wait, so they shut down side by side. graceMs applies to each
  // wait in turn: three hanging children at 1000 ms take about 3 seconds.
  for (const Child& child : children_) kill(child.pid, SIGTERM);
  for (const Child& child : children_) {
    if (!WaitForEnd(child.pid, graceMs)) {
      kill(child.pid, SIGKILL);
      int status = 0;
      // SIGKILL cannot be caught, so this wait needs no limit; it reaps the child.
      waitpid(child.pid, &status, 0);
    }
  }
  children_.clear();
}

std::vector<pid_t> ChildProcesses::Pids() const {
  std::vector<pid_t> pids;
  for (const Child& child : children_) pids.push_back(child.pid);
  return pids;
}

}  // namespace gastrel
