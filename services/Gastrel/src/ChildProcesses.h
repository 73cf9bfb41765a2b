// The programs the front end starts as its children (the train-position interface process and
// others from its configuration), started without a shell and ended when the front end ends.
#pragma once

#include <spawn.h>
#include <sys/types.h>

#include <string>
#include <vector>

namespace gastrel {

class ChildProcesses {
 public:
  ~ChildProcesses() { StopAll(); }

  // Starts a command line (GBK: a program name, then arguments separated by blanks). The program
  // must be a bare name; it is taken from programDir. Returns the process id, or -1 with *error.
  pid_t Start(const std::string& commandLine, const std::string& programDir, std::string* error);

  // Asks every child to end (SIGTERM), waits up to graceMs for each, then kills what is left.
  void StopAll(int graceMs = 5000);

  std::vector<pid_t> Pids() const;

 private:
  struct Child {
    pid_t pid;
    std::string name;
  };
  std::vector<Child> children_;
};

// Spawn attributes for a program the front end starts: no blocked signals and the default actions
// for those the front end handles or ignores itself; extraFlags (POSIX_SPAWN_SETSID) added. The
// caller destroys them.
void InitChildSpawnAttributes(posix_spawnattr_t& attr, short extraFlags = 0);

// The blank-separated words of a command line.
std::vector<std::string> SplitCommandLine(const std::string& commandLine);

}  // namespace gastrel
