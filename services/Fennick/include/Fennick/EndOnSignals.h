// SIGINT (Ctrl-C), SIGTERM (a stop asked for) and SIGHUP (the terminal closed) end a program that
// sends commands as its normal end does: every command it has accepted is carried out or refused,
// and logged, each at most when it falls due, before the process is gone. Without this, such a
// signal ends the process at once, and the commands it had accepted and answered are lost.
#pragma once

#include <functional>

namespace fennick {

// Installs the handlers, at the start of main, before any other thread is made. A signal is taken
// up by a thread of its own, never in the handler. askToEnd, when given, asks the program to end
// its own way (an application posts itself the message that ends its loop) and is given the
// signal; if the program has not ended when its accepted commands have all been carried out and a
// grace after, or when no askToEnd is given, the thread waits for the accepted commands itself and
// then ends the process by the signal, as its default action would have (the parent and the shell
// see which signal ended it).
void EndOnSignals(std::function<void(int signal)> askToEnd = nullptr);

}  // namespace fennick
