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
// Who holds a place, and who gives way when a room is full, is Admission.h's: a TCP connection
// whose header has not proved good yet holds one of a few places of its own, apart from the places
// of proven connections, so a process without the key cannot take a proven sender's room. Before
// a connection gives its place up, what it has sent is read: one that sent its whole frame is
// answered, never dropped. A header must come within a second of its challenge (on a line of a
// long round trip, within two of TCP's time-outs there); a proven connection then may take the
// time its sender waits, so long as its data keeps coming at the least rate of DataPace.h. What a refusal needs (a listed address, a place) is looked at before
// the costly work of naming a peer's user and sending a challenge. The kernel's queue of
// connections is as deep as the system allows, and each turn takes many of them. Refusals are
// logged at most once a second per kind, with how many were not.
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

#include "Admission.h"
#include "Cadwin/LineThrottle.h"
#include "Pallow.h"
#include "Pallow/PipeOpt.h"
#include "Pallow/Wire.h"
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
    pallow::Admission::Id id = 0;  // its name for the places
    bool viaLocalSocket = false;  // one of this host's own processes, on the local socket
    std::string ip;               // over TCP: the peer's address
    std::string host;  // the address's host, then the frame's checked sender
    int nodeNo = -1;
    pallow::wire::Nonce nonce{};
    std::int64_t greetedMs = 0;     // when the challenge went out
    std::int64_t deadlineMs = 0;    // dropped then
    std::int64_t latestTakeMs = 0;  // taken only when whole before this
    std::int64_t headerAtMs = 0;    // when its header proved good
    size_t dataFrom = 0;            // where its data begins in bytes
    Stage stage = Stage::kLead;
    bool sealed = false;
    bool authentic = false;  // its header is known good: the answer can prove the key to it
    bool proven = false;     // and it took a proven connection's place with it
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

  bool ListenLocally(int port);
  void Run();
  void AcceptLocal();
  void AcceptWaiting();
  const CNetCtrl& Table();
  Connection* Find(pallow::Admission::Id id);
  bool MakeRoom(pallow::Room room, const Connection& newcomer);
  bool Admit(Connection& c, const sockaddr_in& peer);
  bool Greet(Connection& c);
  void Close(Connection& c);
  void ReadMore(Connection& c);
  bool TakeLead(Connection& c);
  bool TakeShape(Connection& c);
  bool TakeHeader(Connection& c);
  void Pace(Connection& c);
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
  pallow::Admission::Id connectionsTaken = 0;
  pallow::Admission admission;
  // The host table, read again when its file changes.
  std::unique_ptr<CNetCtrl> table;
  struct timespec tableTime {};
  bool tableCheckedThisTurn = false;
  pallow::TakenIds takenIds;
  cadwin::LineThrottle logLines[static_cast<int>(Refusal::kCount)];
};
