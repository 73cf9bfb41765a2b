// GastrelLinkGuard: started by the front end, never by hand. Shows the front end's links down and
// resets its trains when the front end ends without doing so itself, however it ends (see
// LinkGuard.h). Arguments: CHANNEL=POINT for each channel's status point; descriptor 3 is the pipe
// the front end holds open, 4 its single-instance lock, let go when this program ends.
#include <signal.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Cadwin.h"
#include "GastrelLog.h"
#include "LinkGuard.h"
#include "Wimbrel/Wimbrel.h"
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
  const gastrel::FrontEndWatch watch = gastrel::WatchFrontEnd(kWatchFd);
  if (watch.endedByItself) {
    ExitLog();
    return 0;
  }
  const gastrel::GuardEnd end = gastrel::ShowLinksDown(points, kRetryForMs);
  if (end == gastrel::GuardEnd::kShownDown) {
    kprintf(gastrel::kLogModule, 0, 1, "前置机已结束, %d个通道的链路显示为断开", static_cast<int>(points.size()));
  } else {
    kprintf(gastrel::kLogModule, 0, 2, "前置机已结束, 有通道的链路无法显示为断开");
  }
  // The dead front end's train buffer: its trains reset, then ended as the front end's own end
  // would, so that the train interface takes what waits and lets it go.
  bool trainsReset = true;
  if (CDataWrapperFT* buffer = CDataWrapperFT::Instance()) {
    for (int channelNo : watch.trainChannels) {
      const int put = gastrel::ResetTrains(*buffer);
      kprintf(gastrel::kLogModule, channelNo, 1, "通道%d的%d辆列车数据已复位", channelNo, put);
    }
    buffer->MarkEnded();
  } else if (!watch.trainChannels.empty()) {
    trainsReset = false;
    kprintf(gastrel::kLogModule, 0, 2, "前置机的列车数据缓冲区无法打开, 列车数据未复位");
  }
  ExitLog();
  return end == gastrel::GuardEnd::kNotAllShownDown || !trainsReset ? 1 : 0;
}
