/*
 * Each receive pass clears the train slots if a reset is due, then checks for silence, then cuts
 * the receive buffer into frames. Bytes are peeked into one reused buffer and removed only once
 * they have been judged, so a partial frame stays in place for the next pass. A whole frame goes
 * to the train sink as one record and is then answered, which restarts the silence clock. Init
 * supplies the interfaces and starts that clock.
 */
#include "TrainProtocol.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

#include "Gastrel/EmptyTrainRecord.h"
#include "TrainFrame.h"
#include "Wimbrel/TrainItem.h"

namespace quillet {

CTrainProtocol::CTrainProtocol(const ProtocolHooks& hooks) : hooks_(hooks), frameBuffer_(kMaxFrameSize) {}

void CTrainProtocol::Init(const ProtocolInterfaces* table) {
  interfaces_ = table ? *table : ProtocolInterfaces{};
  replyCounter_ = 0;
  // Counting from now gives a new link the full silence limit before it can time out.
  lastReplyTime_ = hooks_.nowSeconds();
  resetPending_ = 1;
  linkEventMark_ = kMarkResetDue;
}

int CTrainProtocol::OnLinkEvent(int event) {
  // Only the mark is set here; the slots are cleared by the next RecvProc, before it looks at any
  // frame.
  if (event == kLinkEventDropped) linkEventMark_ = kMarkResetDue;
  return 1;
}

int CTrainProtocol::ChannelNo() { return interfaces_.channel ? interfaces_.channel->GetChannelNo() : 1; }

BYTE CTrainProtocol::UnitAddress() {
  return interfaces_.channelTable ? interfaces_.channelTable->GetUnitAddress(ChannelNo()) : 0;
}

int CTrainProtocol::RecvProc() {
  if (resetPending_ == 1 || linkEventMark_ == kMarkResetDue) {
    ResetTrains();
    linkEventMark_ = kMarkTrainsReset;
  }

  IRecvBuffer* in = interfaces_.recvBuffer;
  IChannel* channel = interfaces_.channel;
  DWORD now = hooks_.nowSeconds();
  UINT count = in ? in->GetCount() : 0;
  int linkStatus = channel ? channel->GetLinkStatus() : kLinkStatusDown;

  // The unsigned difference stays right when the 32-bit second count wraps: from 0xFFFFFFFA to 14
  // it is 20. A missing channel counts as down, so channel is not null inside this branch.
  if (linkStatus == kLinkStatusConnected && static_cast<DWORD>(now - lastReplyTime_) >= kSilenceLimitSeconds) {
    if (in) in->Remove(static_cast<int>(count));
    channel->SetState(kChannelStateTimedOut);
    channel->ReportStatus(kReportTimedOut, -1);
    Log(2, " 数据超时\n");
    // Start a new silence period, so that the link recovers as soon as frames come again.
    lastReplyTime_ = now;
    return -1;
  }

  size_t skipped = 0;
  int result = TakeFrames(count, skipped);
  // One line for a whole run of bytes that start no frame, however long.
  if (skipped > 0) LogInput(1, "收到非列车数据,移除数据长度%zu", skipped);
  return result;
}

// Each turn of the loop either returns or removes at least one byte. The buffer pointer needs no
// check, because RecvProc passes a count of 0 when there is none.
int CTrainProtocol::TakeFrames(UINT count, size_t& skipped) {
  IRecvBuffer* in = interfaces_.recvBuffer;
  std::vector<BYTE>& buffer = frameBuffer_;
  while (count >= 1) {
    int wanted = static_cast<int>(std::min<size_t>(count, kMaxFrameSize));
    int copied = in->Peek(buffer.data(), wanted, 2);
    if (copied <= 0) return 1;  // nothing readable now: try again at the next pass
    copied = std::min(copied, wanted);

    switch (CheckFrame(buffer.data(), static_cast<size_t>(copied))) {
      case FrameCheck::kIncomplete:
        return 1;
      case FrameCheck::kComplete:
        HandleFrame(buffer.data());
        count = in->GetCount();
        break;
      case FrameCheck::kNotAFrame: {
        // No frame starts before the next sync byte: all of those go at once.
        const BYTE* next = static_cast<const BYTE*>(std::memchr(buffer.data() + 1, kSync0, static_cast<size_t>(copied - 1)));
        // The search starts at byte 1, so at least one byte goes even when byte 0 is a sync byte
        // with the wrong follower. For 00 12 EB 90 the drop is 2, and the next look starts at EB.
        int drop = next ? static_cast<int>(next - buffer.data()) : copied;
        in->Remove(drop);
        skipped += static_cast<size_t>(drop);
        count = in->GetCount();
        break;
      }
    }
  }
  return 1;
}

// The tests follow the order in which bytes arrive, so nothing past the copied bytes is read. With
// L = 15 the frame is 21 bytes, and 20 copied bytes are still incomplete.
CTrainProtocol::FrameCheck CTrainProtocol::CheckFrame(const BYTE* bytes, size_t copied) const {
  if (bytes[0] != kSync0) return FrameCheck::kNotAFrame;
  if (copied < 2) return FrameCheck::kIncomplete;
  if (bytes[1] != kSync1) return FrameCheck::kNotAFrame;
  if (copied < 6) return FrameCheck::kIncomplete;
  // A length that can never be taken whole (or that is shorter than the header) is no frame.
  size_t size = FrameSize(bytes);
  // L must be 3 to 10494. Waiting for a longer frame would block the link for good, since a peek
  // brings at most kMaxFrameSize bytes.
  if (size < kFrameHeaderSize || size > kMaxFrameSize) return FrameCheck::kNotAFrame;
  return copied < size ? FrameCheck::kIncomplete : FrameCheck::kComplete;
}

void CTrainProtocol::HandleFrame(const BYTE* frame) {
  size_t size = FrameSize(frame);
  size_t n = FrameDataCount(frame);
  IRecvBuffer* in = interfaces_.recvBuffer;

  // The copy below trusts n, so a count that runs past the frame is refused here: 9 + 24 does not
  // fit in 21. Such a frame gets no reply and does not restart the silence clock.
  if (kFrameHeaderSize + n > size) {
    LogInput(1, "列车数据长度%d超出帧长%d,丢弃该帧", static_cast<int>(n), static_cast<int>(size));
    in->Remove(static_cast<int>(size));
    return;
  }

  // Only whole items are handed on.
  size_t whole = n - n % wimbrel::kTrainItemSize;
  ProtocolDataRecord record;
  std::memset(&record, 0, sizeof record);
  record.kind = kProtocolDataTrain;
  record.count = static_cast<BYTE>(whole);
  std::memcpy(record.data, frame + kFrameHeaderSize, whole);
  // A frame without a whole item still reaches the sink, with count 0, and is answered.
  if (interfaces_.trainSink) interfaces_.trainSink->PutData(record);

  if (whole >= wimbrel::kTrainItemSize) {
    S_TRAIN first = wimbrel::DecodeTrain(record.data);
    LogInput(1, "收到列车数据序列号%d:列车号:%d,方向:%d,边线号:%d,偏移量:%dCM,终点站号:%d,描述码%d,阻塞%d",
        static_cast<int>(FrameSequence(frame)), first.index, first.direction, first.parentEdge,
        static_cast<int>(first.offset), first.headCode, first.tdn, first.state);
  }
  if (whole != n) {
    LogInput(1, "列车数据长度%d不是12的整数倍,舍弃末尾%d字节", static_cast<int>(n), static_cast<int>(n - whole));
  }

  in->Remove(static_cast<int>(size));
  SendReply();
}

void CTrainProtocol::ResetTrains() {
  for (int index = 1; index <= kTrainSlots; ++index) {
    ProtocolDataRecord record = EmptyTrainRecord(index);
    if (interfaces_.trainSink) interfaces_.trainSink->PutData(record);
    // This goes through Log, because the limit in LogInput would swallow most of these lines.
    Log(1, "初始化第%d辆列车数据", index);
  }
  resetPending_ = 0;
}

void CTrainProtocol::SendReply() {
  BYTE unit = UnitAddress();
  // The counter is sent as 16 bits, so 0xFFFF is followed by 0. The first reply after Init carries
  // 1.
  replyCounter_ = replyCounter_ >= 0xFFFF ? 0 : replyCounter_ + 1;
  BYTE reply[kReplySize];
  BuildReply(replyCounter_, unit, reply);
  if (interfaces_.sender) interfaces_.sender->Send(reply, static_cast<int>(kReplySize));
  lastReplyTime_ = hooks_.nowSeconds();
  if (interfaces_.channel) interfaces_.channel->ReportStatus(kReportFrameAnswered, -1);
}

void CTrainProtocol::Log(int level, const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  WriteLog(level, format, args);
  va_end(args);
}

// Of 8 lines in one second, 5 are written and 3 counted. The first call in a different second
// writes that count through Log, outside the limit, before its own line.
void CTrainProtocol::LogInput(int level, const char* format, ...) {
  DWORD now = hooks_.nowSeconds();
  if (now != inputLogSecond_) {
    inputLogSecond_ = now;
    inputLinesThisSecond_ = 0;
    if (suppressedInputLines_ > 0) {
      Log(1, "略去%d条接收日志", suppressedInputLines_);
      suppressedInputLines_ = 0;
    }
  }
  if (inputLinesThisSecond_ >= kInputLogLinesPerSecond) {
    ++suppressedInputLines_;
    return;
  }
  ++inputLinesThisSecond_;
  std::va_list args;
  va_start(args, format);
  WriteLog(level, format, args);
  va_end(args);
}

void CTrainProtocol::WriteLog(int level, const char* format, std::va_list args) {
  char text[4096];
  // Text beyond 4095 bytes is cut off. The call uses up args, so callers must not read them again.
  int written = std::vsnprintf(text, sizeof text, format, args);
  if (written <= 0 || text[0] == '\0') return;
  hooks_.log(ChannelNo(), level, text);
}

}  // namespace quillet
