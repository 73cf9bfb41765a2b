// The frame that CPipeOpt's senders and receivers exchange over TCP, and how a peer proves itself.
//
// The receiver speaks first: on each connection it sends a Challenge, a fresh random nonce. The
// sender answers with one frame made for that nonce: the header below, then, when the header's
// flags say so, the header's 32-byte HMAC-SHA256 under the shared key, then `length` bytes of
// data, then (with the flag) the MAC of the header's MAC and the data. The receiver answers one
// byte: 1 taken, 0 refused. All numbers are little-endian.
//
// Peers are authenticated before anything they send is taken:
//   - a peer on this machine by the kernel's record of its socket: it must belong to the
//     receiver's own OS user;
//   - a peer on another host by the MAC: the shared key is the setting SharedKey (64 hex
//     digits) of section [Pallow] in KVROOT/cfg/pallow_key.ini, a file that only its owner may
//     read (mode 0600); a key in a file others can read is not used.
// When the receiver has a key, every frame must carry valid MACs, local or not. The header is
// authenticated on its own, so a connection holds the receiver's time for the wait it claims
// only once its header is known good.
//
// A frame names its sender's host (under the MAC); the receiver takes it only from that host's
// address in the host table. It carries the receiver's nonce, so a recorded frame is worth
// nothing on any later connection, to this receiver or another, before or after a restart. A
// request also carries an id that its sender draws once and keeps for every attempt: a receiver
// takes a host's id once, so a retry of a request that was taken is answered 1 and not delivered
// again. And it carries how long its sender still waits, counted when the frame was made, after
// the challenge came: a frame that the receiver has not read whole well within that time of
// sending the challenge is refused, so a request reported failed is not delivered later.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace pallow {
namespace wire {

constexpr std::uint32_t kMagic = 0x4D50564B;           // "KVPM"
constexpr std::uint32_t kChallengeMagic = 0x4350564B;  // "KVPC"
constexpr std::uint16_t kVersion = 3;
constexpr std::uint16_t kKindHost = 1;
constexpr std::uint16_t kKindService = 2;
constexpr std::uint32_t kFlagMac = 1;
constexpr std::size_t kMacSize = 32;
constexpr std::size_t kKeySize = 32;
constexpr std::size_t kNonceSize = 16;

using Key = std::array<std::uint8_t, kKeySize>;
using Mac = std::array<std::uint8_t, kMacSize>;
using Nonce = std::array<std::uint8_t, kNonceSize>;

#pragma pack(push, 1)
struct Challenge {
  std::uint32_t magic;
  std::uint16_t version;
  std::uint16_t reserved;  // 0
  std::uint8_t nonce[kNonceSize];
};

struct Header {
  std::uint32_t magic;
  std::uint16_t version;
  std::uint16_t kind;
  char source[24];  // the sending host, as the host table names it
  char target[24];  // host name or service
  char user[24];    // the user a service request is sent for
  std::uint32_t length;
  std::uint64_t requestId;
  std::uint32_t waitMs;  // how long the sender still waits for the answer
  std::uint32_t flags;
  std::uint8_t nonce[kNonceSize];  // the challenge of the connection
};
#pragma pack(pop)
static_assert(sizeof(Challenge) == 24, "challenge is 24 bytes");
static_assert(sizeof(Header) == 116, "frame header is 116 bytes");

enum class KeyState { kNone, kUsable, kReadableByOthers, kMalformed };

// The shared key of KVROOT/cfg/pallow_key.ini. Nothing here logs the key.
KeyState LoadKey(Key* key);
const char* KeyStateText(KeyState state);

// The header of a request of kind from the host source to target (a host or a service), sent
// for user, with a fresh request id; texts longer than their fields are cut.
Header NewHeader(std::uint16_t kind, const std::string& source, const std::string& target, const std::string& user,
                 std::uint32_t length);

// A challenge with a fresh random nonce.
Challenge NewChallenge();

Mac HeaderMac(const Key& key, const Header& header);
// The MAC of a frame's data: it covers the header through the header's MAC.
Mac DataMac(const Key& key, const Mac& headerMac, const void* data, std::size_t size);
// True when mac equals expected (compared in constant time).
bool SameMac(const Mac& expected, const std::uint8_t* mac);

// A whole frame for the nonce of a challenge: the header (with the nonce, and with kFlagMac set
// or cleared), then with a key its MAC, the data and with a key the data's MAC.
std::string Build(Header header, const Nonce& nonce, const void* data, std::size_t size, const Key* key);

// A fresh random request id (never 0).
std::uint64_t NewRequestId();

}  // namespace wire
}  // namespace pallow
