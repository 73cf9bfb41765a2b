// Start-up settings every program of the system shares, made when this library loads, so before
// any program's main.
//
// A write past the file-size limit (a full disk or quota behaves alike) raises SIGXFSZ, whose
// default action ends the process and loses the user's unsaved work. Ignored, the write fails
// with EFBIG instead, and the caller reports it and cleans up as after any failed write.
#include <csignal>

namespace {

struct ProgramStart {
  ProgramStart() { std::signal(SIGXFSZ, SIG_IGN); }
};

const ProgramStart g_programStart;

}  // namespace
