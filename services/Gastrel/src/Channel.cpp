/*
 * Keeps what a plug-in reports about its channel in atomic fields, logs state changes and
 * time-outs, and passes replies on to the link.
 */
#include "Channel.h"

#include "Cadwin.h"
#include "GastrelLog.h"

namespace gastrel {

void CChannel::SetState(int state) {
  // exchange returns the old state, so only a change is logged: an answered frame on a channel
  // already at 0 adds no line.
  if (state_.exchange(state) != state) kprintf(kLogModule, channelNo_, 1, "通道%d状态%d", channelNo_, state);
}

void CChannel::ReportStatus(int what, int detail) {
  if (what == kReportFrameAnswered) {
    ++framesAnswered_;
    // An answered frame means the channel works again after a time-out.
    SetState(0);
  } else if (what == kReportTimedOut) {
    ++timeOuts_;
    kprintf(kLogModule, channelNo_, 2, "通道%d数据超时(%d)", channelNo_, detail);
  }
}

int CChannel::Send(const BYTE* bytes, int length) {
  if (bytes == nullptr || length <= 0) return 0;
  int sent = link_->Send(bytes, static_cast<size_t>(length));
  if (sent > 0) bytesSent_ += static_cast<unsigned long>(sent);
  return sent;
}

BYTE CChannelTable::GetUnitAddress(int channelNo) {
  auto it = units_.find(channelNo);
  return it == units_.end() ? 0 : it->second;
}

}  // namespace gastrel
