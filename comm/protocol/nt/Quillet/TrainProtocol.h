// CTrainProtocol: the train-position protocol. Each receive pass takes the train frames out of
// the channel's receive buffer, hands their items to the front end's train sink, answers every
// frame, clears the 99 train slots at start and after a dropped link, and declares a time-out
// when the link is up and no frame has been answered for 20 seconds.
#pragma once

#include <cstdarg>
#include <vector>

#include "Gastrel/ProtocolBase.h"
#include "Wimbrel/TrainItem.h"
#include "compat/wintypes.h"

namespace quillet {

// Where the protocol takes the time and sends its log lines; the defaults are Mordal's clock
// and Cadwin's log. Tests put their own clock and log here.
struct ProtocolHooks {
  DWORD (*nowSeconds)();
  void (*log)(int channelNo, int level, const char* text);
};
ProtocolHooks DefaultHooks();

constexpr DWORD kSilenceLimitSeconds = 20;
// Lines about what arrives on the link, per channel and second; the rest are counted and the
// count is logged in the next second that logs.
constexpr int kInputLogLinesPerSecond = 5;
using wimbrel::kTrainSlots;

class CTrainProtocol : public CProtocolBase {
 public:
  explicit CTrainProtocol(const ProtocolHooks& hooks = DefaultHooks());
  ~CTrainProtocol() override = default;

  int RecvProc() override;
  int SendProc() override { return 1; }
  int OnLinkEvent(int event) override;
  void Init(const ProtocolInterfaces* table) override;
  int Reserved5() override { return 0; }

 private:
  enum class FrameCheck { kNotAFrame, kIncomplete, kComplete };
  FrameCheck CheckFrame(const BYTE* bytes, size_t copied) const;
  int TakeFrames(UINT count, size_t& skipped);
  void HandleFrame(const BYTE* frame);
  void ResetTrains();
  void SendReply();
  int ChannelNo();
  BYTE UnitAddress();
  void Log(int level, const char* format, ...) __attribute__((format(printf, 3, 4)));
  // A line caused by what arrived on the link: limited per second, as a noisy link may send
  // anything at any rate.
  void LogInput(int level, const char* format, ...) __attribute__((format(printf, 3, 4)));
  void WriteLog(int level, const char* format, std::va_list args);

  ProtocolHooks hooks_;
  ProtocolInterfaces interfaces_{};
  DWORD replyCounter_ = 0;
  DWORD lastReplyTime_ = 0;
  BYTE resetPending_ = 1;
  // The link-event mark: 2 after Init and after a dropped link (the trains must be reset),
  // 1 once they have been.
  static constexpr BYTE kMarkResetDue = 2;
  static constexpr BYTE kMarkTrainsReset = 1;
  BYTE linkEventMark_ = kMarkResetDue;
  std::vector<BYTE> frameBuffer_;  // one pass's look at the receive buffer
  DWORD inputLogSecond_ = 0;
  int inputLinesThisSecond_ = 0;
  int suppressedInputLines_ = 0;
};

}  // namespace quillet
