// The journal of accepted commands as the execution thread keeps it (Fennick/AcceptedControls.h).
#pragma once

#include <string>

#include "Fennick/AcceptedControls.h"

namespace fennick::journal {

// Records a command accepted by this process, synced to the disk, before it is answered: the
// record's name, or empty with the reason (GBK) in *why when it cannot be written.
std::string Record(const AcceptedControl& command, std::string* why);
// Drops the record once its command has been carried out or refused, and logged.
void Forget(const std::string& name);

// While it lives, the calling thread is carrying out the command of that record: lookups made on
// the thread do not count it as pending.
class Carrying {
 public:
  explicit Carrying(const std::string& name);
  ~Carrying();
  Carrying(const Carrying&) = delete;
  Carrying& operator=(const Carrying&) = delete;
};

// LogCommandsOfEndedProcesses at most once a second for the process: called where a program takes
// the carry turn, so that a long-running program finds what a process that died since left.
void LogCommandsOfEndedProcessesNowAndThen();

}  // namespace fennick::journal
