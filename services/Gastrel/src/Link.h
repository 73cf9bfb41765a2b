// A channel's link to its peer: a TCP server or client socket, a serial device, or a recorded
// byte file replayed once. One thread services a link: it waits on the link's descriptors, then
// lets the link take its next step.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ChannelConfig.h"
#include "compat/wintypes.h"

namespace gastrel {

// What one step of a link brought: a peer that went away, a peer that came, bytes received.
// A step may bring all three, in that order (a new peer replacing the old one).
struct LinkStep {
  bool dropped = false;
  bool connected = false;
  size_t received = 0;
  // A connection turned away, and why: its address is not a configured peer, the link was taken,
  // or it is a process of this machine that does not run as the front end's user.
  enum class Refusal { kUnlisted, kBusy, kOtherUser };
  bool refused = false;
  Refusal refusedFor = Refusal::kUnlisted;
  std::string refusedPeer;
  std::string refusedUser;  // kOtherUser: the user found, or empty when none could be found
  // The peer was dropped because it sent no valid frame within the link's time-out.
  bool droppedSilent = false;
  std::string droppedPeer;
  // A server that could not listen (its address taken) listens now.
  bool listening = false;
};

class Link {
 public:
  virtual ~Link() = default;

  // Descriptors to wait on for readability; may be empty (then the link waits for its timer).
  virtual std::vector<int> WaitFds() const = 0;
  // Milliseconds until the link wants a step even without readable data, or -1.
  virtual int TimerMs() const { return -1; }
  // Accepts, connects, opens or reads, whichever is due; received bytes go to buffer (up to max).
  virtual LinkStep Step(BYTE* buffer, size_t max) = 0;
  virtual bool IsUp() const = 0;
  // Whether the link can work: false while a server cannot listen, and then Unready says why.
  // Safe from any thread.
  virtual bool Ready() const { return true; }
  virtual std::string Unready() const { return std::string(); }
  // The protocol took a valid frame from the link's peer. Only such frames keep a peer that
  // others are waiting to replace; bytes that make no frame do not.
  virtual void NoteValidFrame() {}
  // Sends on the link; returns the bytes sent or -1 when the link is down or the send failed.
  virtual int Send(const BYTE* bytes, size_t length) = 0;
  // Closes everything the link holds.
  virtual void Close() = 0;
  virtual std::string Describe() const = 0;
};

// The link a channel's configuration asks for. Paths and names are resolved here; nothing is
// opened until the first step.
std::unique_ptr<Link> MakeLink(const ChannelConfig& config);

// A configured file or device path (GBK): absolute as it stands, otherwise under KVROOT; UTF-8.
std::string ConfiguredFilePath(const std::string& systemPath);

// Writes all bytes to a descriptor, retrying on short writes; false when the peer is gone.
bool WriteAll(int fd, const BYTE* bytes, size_t length);

}  // namespace gastrel
