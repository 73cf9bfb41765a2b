// CPipeOpt's receiver: one thread that listens on the local host's address of the host table,
// and on a local socket for this host's own processes, and serves every connection at once, so a
// peer that sends nothing or sends slowly only holds its own connection, until its deadline. Peers
// are authenticated before their frames are read, and a frame's header before the connection may
// wait for its data; the source label is the frame's sending host once its address has been
// checked.
//
// The local socket lies in the folder of named objects, which no other user may enter: this
// host's own requests never meet another user's connections, and their places are their own. A
// TCP connection from this machine is heard only from a process of this receiver's user; one whose
// user the kernel cannot name (its process closed it already) is refused before anything is sent
// to it.
//
// A TCP connection whose header has not proved good yet holds one of a few places of its own, per
// address and in all, apart from the places of proven connections: a process without the key
// cannot take a proven sender's room. When a room is full, a place is given as PlaceChoice.h
// says, and before a connection gives its place up, what it has sent is read: one that sent its
// whole frame is answered, never dropped. A proven connection must bring its data within a
// second of its header. What a refusal needs (a listed address, a place) is looked at before the
// costly work of naming a peer's user and sending a challenge. The kernel's queue of connections is
// as deep as the system allows, and each turn takes many of them. Refusals are logged at most once
// a second per kind, with how many were not.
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
#include <unordered_map>
#include <vector>

#include "Cadwin/LineThrottle.h"
#include "Pallow.h"
#include "Pallow/PipeOpt.h"
#include "Pallow/Wire.h"
#include "PlaceChoice.h"
#include "TakenIds.h"
#include "compat/sys/object_folder.h"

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
    bool viaLocalSocket = false;  // one of this host's own processes, on the local socket
    std::string ip;               // over TCP: the peer's address
    std::string host;  // the address's host, then the frame's checked sender
    int nodeNo = -1;
    pallow::wire::Nonce nonce{};
    std::int64_t greetedMs = 0;     // when the challenge went out
    std::int64_t deadlineMs = 0;    // dropped then
    std::int64_t latestTakeMs = 0;  // taken only when whole before this
    Stage stage = Stage::kLead;
    bool sealed = false;
    bool authentic = false;  // its header is known good: the answer can prove the key to it
    bool proven = false;     // and it holds one of the proven connections' places
    std::uint64_t placedAt = 0;  // when it took its place, in the order places were given
    bool wholeFrame = false;     // its whole frame came
    bool done = false;           // answered or dropped, and closed
    pallow::wire::Header header{};
    std::string bytes;  // the lead, the (sealed) header, then the (sealed) data
    size_t want = sizeof(pallow::wire::Lead);
  };

  // What a log line of a refusal is about; each kind is logged at most once a second.
  enum class Refusal {
    kUnlisted,
    kOtherUser,
    kUnnamedUser,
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

  // Which of the receiver's places a connection holds.
  enum class Room { kLocalSocket, kUnproven, kProven };

  bool ListenLocally(int port);
  void Run();
  void AcceptLocal();
  void AcceptWaiting();
  const CNetCtrl& Table();
  pallow::PlaceChoice ChooseFor(Room room, const Connection& newcomer);
  bool MakeRoom(Room room, const Connection& newcomer);
  bool InRoom(const Connection& c, Room room) const;
  bool Admit(Connection& c, const sockaddr_in& peer);
  bool Greet(Connection& c);
  void Close(Connection& c);
  bool LatelyIdle(const std::string& ip) const;
  void ReadMore(Connection& c);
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
  int backlog = 0;  // of the TCP socket
  int localFd = -1;
  std::shared_ptr<const compat::ObjectFolder> objectFolder;
  std::string localSocketName;
  int wake[2] = {-1, -1};
  bool hasKey = false;
  pallow::wire::Key key{};
  std::thread thread;
  std::mutex mutex;
  std::condition_variable ready;
  std::deque<Request> queue;
  std::vector<Connection> connections;  // the receiver thread's own; the done ones go each turn
  std::uint64_t placesGiven = 0;
  std::vector<pallow::PlaceHolder> placeHolders;  // what ChooseFor gives PlaceChoice, kept for the next
  std::vector<size_t> placeAt;
  // When a connection from an address last left without bringing its whole frame.
  std::unordered_map<std::string, std::int64_t> idleLeftAt;
  // The host table, read again when its file changes.
  std::unique_ptr<CNetCtrl> table;
  struct timespec tableTime {};
  bool tableCheckedThisTurn = false;
  pallow::TakenIds takenIds;
  cadwin::LineThrottle logLines[static_cast<int>(Refusal::kCount)];
};
