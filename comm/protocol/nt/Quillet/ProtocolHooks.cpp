// The protocol's clock and log in the front end: Mordal's time and Cadwin's log.
#include "Cadwin.h"
#include "KvTime.h"
#include "TrainProtocol.h"

namespace quillet {

namespace {

constexpr int kLogModule = 10;

DWORD NowSeconds() {
  long seconds = 0;
  CKvTime::GetNow(&seconds, nullptr);
  return static_cast<DWORD>(seconds);
}

void LogToCadwin(int channelNo, int level, const char* text) { kprintf(kLogModule, channelNo, level, "%s", text); }

}  // namespace

ProtocolHooks DefaultHooks() { return ProtocolHooks{&NowSeconds, &LogToCadwin}; }

}  // namespace quillet
