// Requests between the hosts of the host table (KVROOT/cfg/nethost.ini), over TCP on the
// addresses the table gives, and to the sending host itself by a local socket. Two kinds:
//   - host requests: CRequestHost sends a message to a named host; the receiving host's program
//     takes it with SRequestHost (port: [全局定义] 请求端口, default 27450);
//   - service requests: CRequest sends a record to the host whose roles hold the service set with
//     SetSrvType; the service's program takes it with SRequest (port: [服务端口] <service>).
// A receiver hears only authenticated peers (Pallow/Wire.h): a process of this machine must run as
// the receiver's user, a peer on another host must seal its frames with the shared key. A request
// to the sending host itself goes by a local socket in the folder of named objects, which no other
// user can reach, so another user's connections to the receiver's address never crowd it; a TCP
// connection from this machine whose user the kernel cannot name (its process closed it already) is
// refused before it is greeted. A sender likewise sends only to a receiver of its own user on this
// machine or to one that proves the key, seals its frames whenever the receiver holds the key, and
// believes only an answer that proves the key. A frame names its sending host, and is taken only
// from that host's address in the host table (on the local socket, only as the receiving host
// itself), which fills the source label; peers that the table does not list are refused. Every
// frame answers the receiver's challenge on its own connection, so a recorded frame played again,
// from any host or after a restart, is refused. The receiver serves its connections at once, so a
// silent or slow peer delays nobody else: one address holds at most 16 connections whose header
// proved good (64 in all), each until its data comes, as long as its sender waits (10 s at most)
// while the data keeps coming (after 2 s, a KiB a second at least, so a sender on a slow or lossy
// line is heard and a peer dribbling bytes is not), and apart from those at most 8 that have not
// proved anything yet (32 in all), each for a second at most. When a room is
// full, the address holding the most of it gives a place up; among addresses tied for the most, one
// whose connections lately left without their frame gives way first, and among those alike the
// newest, the newcomer itself when its address holds nothing else. A connection is read before it
// gives its place up, so one that sent its whole frame is answered. A flood from some addresses
// thus costs the others nothing, and a sender whose connection is closed before the challenge or
// the answer asks again after a short pause, within its bound. Messages longer than their bound
// (8192 bytes for host requests, 4096 for service records) are refused. Waiting requests are kept
// up to 64 per receiver; more are dropped, counted and logged. Refusals are logged at most once a
// second per kind, each line saying how many were not. A request is either taken once and reported
// sent, or not taken and reported failed: every failure (unknown host or service, refused
// connection, a receiver that does not prove itself, time-out) gives a failed result and a log
// line, and a request the receiver did not have whole while its sender still waited is not
// delivered later. A receiver keeps the ids of the requests it answered for five minutes, so a
// retry is never taken twice; while it keeps 8192 of one sending host, that host's new requests are
// refused, and the other hosts' are taken.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#pragma pack(push, 1)
struct PIPE_LABLE {
  char HostName[24];
  std::int32_t NodeNo;
  char Service[24];  // the service of a service request; empty for host requests
  char User[24];     // the user a service request was sent for
};
#pragma pack(pop)
static_assert(sizeof(PIPE_LABLE) == 76, "PIPE_LABLE is 76 bytes");

namespace pallow {
constexpr std::size_t kMaxHostRequest = 8192;
constexpr std::size_t kMaxServiceRequest = 4096;
constexpr std::size_t kMaxWaitingRequests = 64;
constexpr int kDefaultRequestPort = 27450;
}  // namespace pallow

class CPipeOpt {
 public:
  CPipeOpt();
  ~CPipeOpt();
  CPipeOpt(const CPipeOpt&) = delete;
  CPipeOpt& operator=(const CPipeOpt&) = delete;

  // The service of CRequest and SRequest (also given the big-screen host's name by its sender,
  // where it is not used).
  void SetSrvType(const char* name);

  // Sends length bytes to serverHost, as localHost. timeoutMs bounds the connection and the
  // answer; bounds below a second are raised to a second, so that a receiver busy with another
  // peer still answers, and bounds above a minute lowered to a minute. 1 when the receiver took
  // the message, 0 otherwise.
  int CRequestHost(const char* localHost, const char* message, int length, const char* serverHost, int timeoutMs);
  // Sends a record for user to the host serving the set service, within 2 s. wait non-zero: 1
  // only when the receiver took it; 0: 1 once a receiver that proved itself answered (took it or
  // not). flags: 0.
  int CRequest(const char* user, const void* record, int size, int wait, int flags);

  // The next waiting host request for the local host (listening starts with the first call; when
  // it cannot start, the next try is 30 s later):
  // non-zero with the labels, block and length filled; 0 when none came within timeoutMs. The
  // block stays this object's until the next call on it.
  int SRequestHost(PIPE_LABLE* source, PIPE_LABLE* target, char*& block, int& length, int timeoutMs);
  // The same for requests of the set service on the local host.
  int SRequest(PIPE_LABLE* source, char*& block, int& length, int timeoutMs);

  // Counters of this object's receiver: peers refused (unlisted address, another user's process or
  // one whose user cannot be named, no room for its connection, no valid MAC, a sender named at
  // another address), messages
  // refused (bad frame, too long, too late, played again, no room for its id, a connection dropped
  // for a newer one), requests dropped because too many were waiting.
  std::uint64_t RefusedPeers() const;
  std::uint64_t RefusedMessages() const;
  std::uint64_t DroppedRequests() const;

 private:
  struct Receiver;
  int Receive(bool service, PIPE_LABLE* source, PIPE_LABLE* target, char*& block, int& length, int timeoutMs);
  int Send(int kind, const char* localHost, const char* user, const void* data, int length, const char* targetHost,
           const char* targetName, int port, int timeoutMs, bool awaitAnswer);

  std::string service_;
  std::unique_ptr<Receiver> receiver_;
  std::int64_t retryAtMs_ = 0;  // a receiver that could not start is tried again from then on
  std::string current_;  // the block handed out last
};
