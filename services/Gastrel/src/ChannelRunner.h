// Runs one channel on its own thread: services the link, keeps the receive buffer, raises the
// link events and gives the protocol its receive and send passes. The protocol object is only
// ever called from this thread.
#pragma once

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "Cadwin/LineThrottle.h"
#include "Channel.h"
#include "Gastrel/ProtocolBase.h"
#include "Link.h"
#include "LinkStatusPoint.h"
#include "ProtocolPlugin.h"
#include "RecvBuffer.h"

namespace gastrel {

class ChannelRunner {
 public:
  // A pass runs at least this often, so that the protocol sees a silent link.
  static constexpr int kPassIntervalMs = 200;

  ChannelRunner(int channelNo, std::shared_ptr<ProtocolPlugin> plugin, std::unique_ptr<CProtocolBase> protocol,
                std::unique_ptr<Link> link, ITrainSink* sink, IChannelTable* table);
  ~ChannelRunner();
  ChannelRunner(const ChannelRunner&) = delete;
  ChannelRunner& operator=(const ChannelRunner&) = delete;

  // Shows the link's state in the point of "digital" (LinkStatusPoint.h); before Start.
  void ShowLinkIn(const std::string& pointCode);
  // Hands the protocol its interfaces and starts the thread. False when the thread cannot start.
  bool Start();
  // Ends the thread and closes the link; the protocol is deleted with the runner.
  void Stop();

  CChannel& Channel() { return channel_; }
  Link& GetLink() { return *link_; }
  CRecvBuffer& RecvBuffer() { return recvBuffer_; }

 private:
  void Run();
  void OnStep(const LinkStep& step);
  void LogRefusal(const LinkStep& step);

  // The plug-in outlives its protocol object: members are destroyed in reverse order.
  std::shared_ptr<ProtocolPlugin> plugin_;
  std::unique_ptr<CProtocolBase> protocol_;
  std::unique_ptr<Link> link_;
  CChannel channel_;
  CRecvBuffer recvBuffer_;
  ProtocolInterfaces interfaces_{};
  std::vector<BYTE> chunk_;
  std::atomic<bool> stopping_{false};
  int wakeFd_ = -1;
  std::thread thread_;
  // Refused connections are logged at most once a second, with how many were not.
  cadwin::LineThrottle refusalLines_;
  std::unique_ptr<LinkStatusPoint> statusPoint_;  // the runner thread's, then Stop's
};

}  // namespace gastrel
