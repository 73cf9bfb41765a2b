// CPipeOpt's receiver: one thread that listens on the local host's address of the host table and
// serves every connection at once, so a peer that sends nothing or sends slowly only holds its
// own connection, until its deadline. Peers are authenticated before their frames are read, and
// a frame's header before the connection may hold the receiver's time for the wait it claims;
// the source label is the frame's sending host once its address has been checked.
//
// A connection whose header has not proved good yet holds one of a few places of its own, per
// address and in all, apart from the places of proven connections: a process without the key
// cannot take a proven sender's room, and when those few places are full, the oldest connection
// of the address holding the most of them is dropped for a new one, so idle connections cannot
// keep a sender out, and a flood from some addresses costs the others nothing. Every connection
// waiting is taken each turn. Refusals are logged at most once a second per kind, with how many
// were not.
#pragma once

#include <netinet/in.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Cadwin/LineThrottle.h"
#include "Pallow.h"
#include "Pallow/PipeOpt.h"
#include "Pallow/Wire.h"
#include "TakenIds.h"

struct CPipeOpt::Receiver {
  struct Request {
    PIPE_LABLE source{};
    PIPE_LABLE target{};
    std::string data;
  };

  Receiver();
  ~Receiver();
  Receiver(const Receiver&) = delete;
  Receiver& operator=(const Receiver&) = delete;

  // Starts listening for host requests, or for requests of the service; false (logged) when it
  // cannot.
  bool Start(bool isService, const std::string& serviceName);
  // The oldest waiting request, waiting for one at most timeoutMs.
  bool Next(Request* request, int timeoutMs);

  bool service = false;
  std::atomic<std::uint64_t> refusedPeers{0}, refusedMessages{0}, dropped{0};

 private:
  // One peer's connection while its frame comes in.
  struct Connection {
    enum class Stage { kLead, kHeader, kData };
    int fd = -1;
    std::string ip;
    std::string host;  // the address's host, then the frame's checked sender
    int nodeNo = -1;
    bool local = false;
    pallow::wire::Nonce nonce{};
    std::int64_t greetedMs = 0;     // when the challenge went out
    std::int64_t deadlineMs = 0;    // dropped then
    std::int64_t latestTakeMs = 0;  // taken only when whole before this
    Stage stage = Stage::kLead;
    bool sealed = false;
    bool authentic = false;  // its header is known good: the answer can prove the key to it
    bool proven = false;     // and it holds one of the proven connections' places
    pallow::wire::Header header{};
    std::string bytes;  // the lead, the (sealed) header, then the (sealed) data
    size_t want = sizeof(pallow::wire::Lead);
  };

  // What a log line of a refusal is about; each kind is logged at most once a second.
  enum class Refusal {
    kUnlisted,
    kOtherUser,
    kNoKey,
    kNoRoom,
    kBadFrame,
    kBadMac,
    kReplayed,
    kWrongSender,
    kWrongTarget,
    kCutShort,
    kLate,
    kRepeated,
    kNoIdRoom,
    kQueueFull,
    kCount
  };

  void Run();
  void AcceptWaiting();
  const CNetCtrl& Table();
  size_t ProvenFrom(const std::string& ip) const;
  void MakeUnprovenRoom(const std::string& ip);
  bool Admit(Connection& c, const sockaddr_in& peer);
  bool ReadMore(Connection& c);
  bool TakeLead(Connection& c);
  bool TakeShape(Connection& c);
  bool TakeHeader(Connection& c);
  void Finish(Connection& c);
  void Expire(Connection& c);
  void Answer(Connection& c, std::uint8_t answer);
  void Refuse(Connection& c, Refusal kind, const char* why);
  void RefusePeer(Connection& c, Refusal kind, const char* why);
  void Log(Refusal kind, const char* format, ...) __attribute__((format(printf, 3, 4)));

  std::string name;  // the local host, or the service
  std::string localHost;
  int localNodeNo = -1;
  int listenFd = -1;
  int wake[2] = {-1, -1};
  bool hasKey = false;
  pallow::wire::Key key{};
  std::thread thread;
  std::mutex mutex;
  std::condition_variable ready;
  std::deque<Request> queue;
  std::vector<Connection> connections;  // the receiver thread's own
  // The host table, read again when its file changes.
  std::unique_ptr<CNetCtrl> table;
  struct timespec tableTime {};
  pallow::TakenIds takenIds;
  cadwin::LineThrottle logLines[static_cast<int>(Refusal::kCount)];
};
