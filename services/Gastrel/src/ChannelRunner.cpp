/*
 * Drives one channel from a thread of its own. Each pass waits in poll, lets the link take a step
 * if it is due, turns that step into link status, events and buffered bytes, and then gives the
 * protocol its receive and send passes. ShowLinkIn comes before Start. Stop joins the thread
 * before it closes the link and updates the status point, so the two threads do not use them at
 * once.
 */
#include "ChannelRunner.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <system_error>

#include "Cadwin.h"
#include "GastrelLog.h"
#include "TcpLinks.h"
#include "compat/gbk.h"

namespace gastrel {

namespace {
constexpr size_t kChunkSize = 16 * 1024;
}

// channel_ keeps the raw pointer taken from link_, so link_ must stay declared before it. The
// channel fills two slots of the table, as sender and as channel.
ChannelRunner::ChannelRunner(int channelNo, std::shared_ptr<ProtocolPlugin> plugin,
                             std::unique_ptr<CProtocolBase> protocol, std::unique_ptr<Link> link, ITrainSink* sink,
                             IChannelTable* table)
    : plugin_(std::move(plugin)),
      protocol_(std::move(protocol)),
      link_(std::move(link)),
      channel_(channelNo, link_.get()),
      chunk_(kChunkSize) {
  interfaces_.trainSink = sink;
  interfaces_.recvBuffer = &recvBuffer_;
  interfaces_.sender = &channel_;
  interfaces_.channelTable = table;
  interfaces_.channel = &channel_;
}

ChannelRunner::~ChannelRunner() { Stop(); }

void ChannelRunner::ShowLinkIn(const std::string& pointCode) {
  if (!pointCode.empty()) statusPoint_ = std::make_unique<LinkStatusPoint>(channel_.GetChannelNo(), pointCode);
}

bool ChannelRunner::Start() {
  wakeFd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (wakeFd_ < 0) return false;
  // Runs on the caller's thread, before Run exists, so Init never overlaps a pass.
  protocol_->Init(&interfaces_);
  try {
    thread_ = std::thread(&ChannelRunner::Run, this);
  } catch (const std::system_error&) {
    return false;
  }
  return true;
}

// Runs again from the destructor after an explicit Stop: the thread is then no longer joinable and
// wakeFd_ is -1, but the link's Close and ShowStopped are called a second time.
void ChannelRunner::Stop() {
  stopping_ = true;
  if (wakeFd_ >= 0) {
    uint64_t one = 1;
    ssize_t ignored = write(wakeFd_, &one, sizeof one);
    (void)ignored;
  }
  if (thread_.joinable()) thread_.join();
  link_->Close();
  if (statusPoint_) statusPoint_->ShowStopped();
  if (wakeFd_ >= 0) close(wakeFd_);
  wakeFd_ = -1;
}

// One step can report both a drop and a new connection. The drop is handled first, so the status
// ends as connected, the plug-in sees the events in order, and the new bytes land in a cleared
// buffer.
void ChannelRunner::OnStep(const LinkStep& step) {
  int no = channel_.GetChannelNo();
  if (step.dropped) {
    // Bytes of the old peer must not run into those of the next one.
    recvBuffer_.Clear();
    channel_.SetLinkStatus(kLinkStatusDown);
    if (step.droppedSilent) {
      kprintf(kLogModule, no, 2, "通道%d断开 %s: 超时内没有有效帧", no, step.droppedPeer.c_str());
    } else {
      kprintf(kLogModule, no, 1, "通道%d链路断开", no);
    }
    protocol_->OnLinkEvent(kLinkEventDropped);
  }
  if (step.listening) kprintf(kLogModule, no, 1, "通道%d开始监听 %s", no, link_->Describe().c_str());
  if (step.connected) {
    channel_.SetLinkStatus(kLinkStatusConnected);
    kprintf(kLogModule, no, 1, "通道%d链路连接 %s", no, link_->Describe().c_str());
    protocol_->OnLinkEvent(kLinkEventConnected);
  }
  if (step.received > 0) recvBuffer_.Append(chunk_.data(), step.received);
  if (step.refused) LogRefusal(step);
}

void ChannelRunner::LogRefusal(const LinkStep& step) {
  // One throttle serves all three reasons, so the count in a line can include refusals of another
  // kind.
  long heldBack = 0;
  if (!refusalLines_.Pass(MonotonicMs(), &heldBack)) return;
  const int unloggedRefusals = static_cast<int>(heldBack);
  int no = channel_.GetChannelNo();
  switch (step.refusedFor) {
    case LinkStep::Refusal::kUnlisted:
      kprintf(kLogModule, no, 2, "通道%d拒绝连接 %s: 地址未配置(另有%d次未记录)", no, step.refusedPeer.c_str(),
              unloggedRefusals);
      break;
    case LinkStep::Refusal::kBusy:
      kprintf(kLogModule, no, 2, "通道%d拒绝连接 %s: 链路正在使用(另有%d次未记录)", no, step.refusedPeer.c_str(),
              unloggedRefusals);
      break;
    case LinkStep::Refusal::kOtherUser: {
      std::string user;
      if (!gbk::FromUtf8(step.refusedUser, user)) user = step.refusedUser;
      kprintf(kLogModule, no, 2, "通道%d拒绝连接 %s: 本机对端进程的用户%s不是前置机的用户(另有%d次未记录)", no,
              step.refusedPeer.c_str(), user.empty() ? "无法确认" : user.c_str(), unloggedRefusals);
      break;
    }
  }
}

void ChannelRunner::Run() {
  while (!stopping_) {
    std::vector<pollfd> fds{{wakeFd_, POLLIN, 0}};
    for (int fd : link_->WaitFds()) fds.push_back({fd, POLLIN, 0});
    int timeout = kPassIntervalMs;
    int timer = link_->TimerMs();
    // A negative timer means none is running. A timer of 50 shortens the wait to 50 ms; one of 500
    // leaves it at 200.
    if (timer >= 0) timeout = std::min(timeout, timer);
    int ready = poll(fds.data(), fds.size(), timeout);
    if (stopping_) break;

    bool linkReady = timer == 0;
    // Entry 0 is the wake descriptor, so the link's own start at 1.
    for (size_t i = 1; ready > 0 && i < fds.size(); ++i) {
      if (fds[i].revents != 0) linkReady = true;
    }
    // Asks again because the timer may have run out during poll with no descriptor ready.
    if (linkReady || link_->TimerMs() == 0) {
      // Offers the link no more room than the receive buffer has: with 3000 bytes free, a step may
      // deliver 3000, not the full chunk.
      size_t room = std::min(chunk_.size(), recvBuffer_.FreeSpace());
      OnStep(link_->Step(chunk_.data(), room));
    }
    if (statusPoint_) statusPoint_->Show(link_->IsUp(), MonotonicMs());

    // The plug-in raises this count through ReportStatus during its passes; a change tells the
    // link that its peer sent a valid frame.
    const unsigned long framesBefore = channel_.FramesAnswered();
    protocol_->RecvProc();
    protocol_->SendProc();
    if (channel_.FramesAnswered() != framesBefore) link_->NoteValidFrame();

    if (recvBuffer_.FreeSpace() == 0) {
      // The plug-in took nothing out of a full buffer: drop the oldest half rather than stall.
      int no = channel_.GetChannelNo();
      kprintf(kLogModule, no, 2, "通道%d接收缓冲区满,丢弃%d字节", no, static_cast<int>(recvBuffer_.Capacity() / 2));
      recvBuffer_.Remove(static_cast<int>(recvBuffer_.Capacity() / 2));
    }
  }
}

}  // namespace gastrel
