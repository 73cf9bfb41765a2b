// The controls the installation has accepted and not yet carried out or refused, as the journal of
// accepted commands holds them. Every command the command service accepts is recorded in the
// journal (KVROOT/data/accepted_commands, one file of mode 0600 per command) before it is answered,
// and its record is removed once it has been carried out or refused and logged. The journal
// outlives the process: a command whose process died before it was carried out (SIGKILL, an
// abort, a power cut) is found there by the next program that starts the command service or takes
// the carry turn, and logged as not carried out, with its operator, point and command.
//
// Texts are GBK.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace fennick {

struct AcceptedControl {
  std::uint16_t type = 0;  // the command's type (SCD_DISCRETE, SCD_TAP, ...)
  std::string command;     // its name as the command log gives it ("离散控制")
  std::string user;        // the operator
  std::string object;      // the point (or the device, station ...) it acts on
  std::string value;
  std::string program;     // the program that accepted it
  int pid = 0;             // and its process
};

// The control (a discrete control, a virtual point's write, a raise/lower or set point) accepted
// on the point by a process of the installation that still runs, and not yet carried out or
// refused. A control of a process that has ended counts for nothing. The control that the calling
// thread is carrying out right now is not counted: so that the check made when it is carried out
// does not find the control itself. False when there is none (or the journal cannot be read).
bool FindPendingControl(const std::string& pointCode, AcceptedControl* control);

// Every command of the journal whose process still runs (controls and the rest).
std::vector<AcceptedControl> PendingCommands();

// Logs every command of the journal whose process ended before it was carried out as not carried
// out ("失败: 未执行：..."), then drops its record; a record whose line cannot be written is kept for
// the next program. Each is logged once, by whichever program comes to it first. How many were
// logged.
int LogCommandsOfEndedProcesses();

}  // namespace fennick
