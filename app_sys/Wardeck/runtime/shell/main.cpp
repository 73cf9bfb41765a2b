// The runtime program: Wardeck [user [password]] (a leading '-' or '/' of each is dropped).
// SIGINT, SIGTERM and SIGHUP end it as closing it does: the quit ends its message loop (a dialog
// open too), and the controls it has accepted are carried out, or refused, and logged first.
#include "Fennick/AcceptedControls.h"
#include "Fennick/EndOnSignals.h"
#include "shell/WardeckApp.h"

int main(int argc, char** argv) {
  const DWORD mainThread = GetCurrentThreadId();
  fennick::EndOnSignals(
      [mainThread](int signal) { PostThreadMessage(mainThread, WM_QUIT, static_cast<WPARAM>(128 + signal), 0); });
  // What a program that died left accepted and not carried out is logged as the runtime starts.
  fennick::LogCommandsOfEndedProcesses();
  theApp.SetArguments(argc - 1, argv + 1);
  return AfxWinMain(nullptr, nullptr, nullptr, SW_SHOWNORMAL);
}
