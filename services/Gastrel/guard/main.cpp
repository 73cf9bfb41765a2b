// GastrelLinkGuard: started by the front end, never by hand. Shows the front end's links down
// when the front end ends, however it ends (see LinkGuard.h). Arguments: CHANNEL=POINT for each
// channel's status point; descriptor 3 is the pipe the front end holds open, 4 its
// single-instance lock, let go when this program ends.
#include <signal.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Cadwin.h"
#include "GastrelLog.h"
#include "LinkGuard.h"
#include "compat/paths.h"

int main(int argc, char** argv) {
  signal(SIGPIPE, SIG_IGN);
  std::vector<gastrel::GuardedPoint> points;
  if (compat::KvRoot().empty() ||
      !gastrel::ReadGuardArguments(std::vector<std::string>(argv + 1, argv + argc), &points)) {
    std::fprintf(stderr, "GastrelLinkGuard: started by the front end only\n");
    return 2;
  }
  InitLog("GastrelLinkGuard");
  constexpr int kWatchFd = 3;
  constexpr long long kRetryForMs = 10000;
  const gastrel::GuardEnd end = gastrel::GuardLinks(kWatchFd, points, kRetryForMs);
  if (end == gastrel::GuardEnd::kShownDown) {
    kprintf(gastrel::kLogModule, 0, 1, "前置机已结束, %d个通道的链路显示为断开", static_cast<int>(points.size()));
  } else if (end == gastrel::GuardEnd::kNotAllShownDown) {
    kprintf(gastrel::kLogModule, 0, 2, "前置机已结束, 有通道的链路无法显示为断开");
  }
  ExitLog();
  return end == gastrel::GuardEnd::kNotAllShownDown ? 1 : 0;
}
