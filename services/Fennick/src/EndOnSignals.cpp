// The handlers only write the signal's number into a pipe (all a handler may safely do); a thread
// of its own reads it and ends the program.
#include "Fennick/EndOnSignals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <thread>

#include "Fennick/ScdCsi.h"
#include "compat/never_destroyed.h"

namespace fennick {

namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
// How long a program asked to end its own way is given, once its accepted commands are done.
constexpr auto kOwnEndGrace = std::chrono::seconds(10);

int g_signalPipe[2] = {-1, -1};

void OnSignal(int signal) {
  const int saved = errno;
  const unsigned char number = static_cast<unsigned char>(signal);
  const ssize_t written = write(g_signalPipe[1], &number, 1);
  (void)written;
  errno = saved;
}

[[noreturn]] void EndBySignal(int signal) {
  WaitForAcceptedCommands();
  std::fflush(nullptr);
  struct sigaction original {};
  original.sa_handler = SIG_DFL;
  sigemptyset(&original.sa_mask);
  sigaction(signal, &original, nullptr);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
  raise(signal);
  _exit(128 + signal);  // a signal whose default action was taken from it meanwhile
}

void TakeSignals(std::function<void(int)>* askToEnd) {
  unsigned char number = 0;
  for (;;) {
    const ssize_t got = read(g_signalPipe[0], &number, 1);
    if (got == 1) break;
    if (got < 0 && errno == EINTR) continue;
    return;
  }
  const int signal = number;
  if (*askToEnd) {
    (*askToEnd)(signal);
    WaitForAcceptedCommands();
    std::this_thread::sleep_for(kOwnEndGrace);  // the process is normally gone long before
  }
  EndBySignal(signal);
}

}  // namespace

void EndOnSignals(std::function<void(int signal)> askToEnd) {
  static compat::NeverDestroyed<std::function<void(int)>> ask;
  if (g_signalPipe[0] >= 0) return;
  if (pipe2(g_signalPipe, O_CLOEXEC) != 0) return;
  *ask = std::move(askToEnd);
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int signal : kSignals) {
    // A signal the program was started to ignore (nohup) stays ignored.
    struct sigaction before {};
    if (sigaction(signal, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) continue;
    sigaction(signal, &action, nullptr);
  }
  std::thread(TakeSignals, &ask.get()).detach();
}

}  // namespace fennick
