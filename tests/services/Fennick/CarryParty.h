// Processes of other workstations that the carry tests start beside the test (carry_party,
// fennick_party hold): their lines, their stop and their end.
#pragma once

#include <signal.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "FennickFixture.h"

namespace carry_party {

inline std::vector<std::string> Args(const std::string& program, std::vector<std::string> args) {
  args.insert(args.begin(), ProgramPath(program));
  return args;
}

// Reads the party's lines until one starts with `start`: that line, or empty when none came in
// time (what came before is kept in *said).
inline std::string LineStarting(TestProcess& party, const std::string& start, std::string* said) {
  std::string line;
  while (party.ReadLine(&line, kPatientWaitMs)) {
    if (line.rfind(start, 0) == 0) return line;
    *said += line + "\n";
  }
  return std::string();
}

// The state letter of a process (/proc/PID/stat), or 0 when it cannot be read.
inline char StateOf(pid_t pid) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  const size_t at = stat.rfind(')');
  return at != std::string::npos && at + 2 < stat.size() ? stat[at + 2] : '\0';
}

// Stops the party and waits until it is stopped; false when it did not stop.
inline bool Stop(TestProcess& party) {
  party.Signal(SIGSTOP);
  return WaitUntil([&] { return StateOf(party.Pid()) == 'T'; });
}

// Lets a stopped party go on, ends its input and waits for its end: its exit code.
inline int ResumeToEnd(TestProcess& party) {
  party.Signal(SIGCONT);
  party.CloseInput();
  return party.WaitExit();
}

// Milliseconds of the day of a command log time "YYYY-MM-DD HH:MM:SS.mmm".
inline long long LogTimeMs(const std::string& time) {
  int h = 0, m = 0, s = 0, ms = 0;
  if (time.size() < 23 || std::sscanf(time.c_str() + 11, "%d:%d:%d.%d", &h, &m, &s, &ms) != 4) return -1;
  return ((h * 60LL + m) * 60 + s) * 1000 + ms;
}

// The entries of the log about a point.
inline std::vector<fennick::CommandLogEntry> EntriesOf(const std::vector<fennick::CommandLogEntry>& log,
                                                       const std::string& point) {
  std::vector<fennick::CommandLogEntry> of;
  for (const fennick::CommandLogEntry& e : log)
    if (e.object == point) of.push_back(e);
  return of;
}

// A process that holds the carry turn (fennick_party hold) until Release: the controls of every
// other process wait for it meanwhile, however slow the machine.
class TurnHolder {
 public:
  TurnHolder() : party_(Args("fennick_party", {"hold", "600000"}), true) {}
  bool Holding() {
    std::string said;
    return !LineStarting(party_, "holding", &said).empty();
  }
  void Release() {
    party_.CloseInput();
    EXPECT_EQ(0, party_.WaitExit());
  }

 private:
  TestProcess party_;
};

}  // namespace carry_party
