// A safety question of kvscada (a control of a tagged device, a protection setting or reset) asked
// on the operator's terminal and answered there. The answer is read from the terminal (standard
// input when it is one, else the process's terminal, /dev/tty) after the question is shown, and
// whatever was typed before is thrown away: a "yes" written ahead into a pipe, or typed before the
// question came, confirms nothing. Without a terminal nothing is confirmed.
#pragma once

#include <string>

enum class TerminalAnswer {
  kYes,         // "yes" typed after the question was shown
  kNo,          // anything else, or the terminal closed
  kNoTerminal,  // the process has no terminal to ask on
};

// Shows "kvscada: QUESTION (yes/no) " (UTF-8) on the terminal and reads one line there.
TerminalAnswer AskOnTerminal(const std::string& utf8Question);
