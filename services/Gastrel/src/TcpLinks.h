// TCP links: a server that takes one peer at a time and a client that connects to its peer and
// reconnects after a drop. The server accepts only the peer addresses it was given, and a peer on
// this machine only when its process runs as the front end's user: any user here can connect from
// a listed loopback address, and the kernel's socket table tells who did. While its peer keeps
// sending valid protocol frames, the server takes nobody else: a connection that anyone can open
// must not be able to cut the real peer off. Only valid frames count (NoteValidFrame): a peer
// that sends none within the time-out, whatever bytes it sends, is dropped, and the next
// connection from an accepted address takes the link.
//
// A server whose address cannot be bound (another program, another user's too, listens there
// first) is not ready: it says why, and tries again each second until it listens.
#pragma once

#include <atomic>
#include <mutex>

#include "Link.h"

namespace gastrel {

class TcpServerLink final : public Link {
 public:
  // peers: accepted addresses in canonical text (CanonicalAddress).
  TcpServerLink(std::string host, int port, std::vector<std::string> peers, int peerTimeoutMs)
      : host_(std::move(host)), port_(port), peers_(std::move(peers)), peerTimeoutMs_(peerTimeoutMs) {}
  ~TcpServerLink() override { Close(); }

  // Starts listening; false when the address cannot be bound (Unready says why). Done by the
  // first step otherwise, and tried again each second while it fails.
  bool Listen();
  bool Ready() const override { return listening_.load(); }
  std::string Unready() const override;
  // The port listened on (useful with port 0), or 0 before listening.
  int BoundPort() const { return boundPort_; }

  std::vector<int> WaitFds() const override;
  int TimerMs() const override;
  LinkStep Step(BYTE* buffer, size_t max) override;
  bool IsUp() const override { return peer_ >= 0; }
  void NoteValidFrame() override;
  int Send(const BYTE* bytes, size_t length) override;
  void Close() override;
  std::string Describe() const override;

 private:
  void TakeIncoming(LinkStep& step);
  bool PeerExpired() const;

  std::string host_;
  int port_;
  std::vector<std::string> peers_;
  int peerTimeoutMs_;
  int listener_ = -1;
  int peer_ = -1;
  std::string peerAddress_;
  long long lastValidFrameMs_ = 0;  // or the moment the peer was taken
  int boundPort_ = 0;
  long long nextListenAttemptMs_ = 0;
  bool listenFailed_ = false;  // the last attempt failed: the next that succeeds is told
  std::atomic<bool> listening_{false};
  mutable std::mutex failureLock_;
  std::string listenFailure_;  // why the last attempt failed
};

class TcpClientLink final : public Link {
 public:
  TcpClientLink(std::string host, int port) : host_(std::move(host)), port_(port) {}
  ~TcpClientLink() override { Close(); }

  std::vector<int> WaitFds() const override;
  int TimerMs() const override;
  LinkStep Step(BYTE* buffer, size_t max) override;
  bool IsUp() const override { return socket_ >= 0; }
  int Send(const BYTE* bytes, size_t length) override;
  void Close() override;
  std::string Describe() const override;

 private:
  bool Connect();
  std::string host_;
  int port_;
  int socket_ = -1;
  long long nextAttemptMs_ = 0;
};

// Milliseconds of a monotonic clock.
long long MonotonicMs();

}  // namespace gastrel
