// The frames that CPipeOpt's senders and receivers exchange over TCP (and over a host's local
// socket for its own requests), and how each side proves
// itself to the other. Version 4; a peer of another version is refused, so hosts change version
// together.
//
// The receiver speaks first: on each connection it sends a Challenge, a fresh random nonce. With
// the shared key it sets kFlagKeyed and adds the challenge's HMAC-SHA256. The sender answers with
// one frame made for that nonce, and the receiver answers one byte, 1 taken or 0 refused; with the
// key the byte is followed by the HMAC of the byte, the challenge's nonce and the sender's nonce
// of the frame, so an answer is worth nothing on any other connection. All numbers are
// little-endian.
//
// A frame is either
//   - clear: the Header, then `length` bytes of data. Only a receiver without the key takes it,
//     and only from a process of its own OS user on this machine;
//   - sealed, with the shared key: a SealedPrefix, the Header sealed by XChaCha20-Poly1305 under
//     the key (the prefix is its associated data), then the data sealed under the next box nonce.
//     A listener on the wire reads nothing of it. A receiver with the key takes only sealed
//     frames, local or not.
// The header is sealed on its own, so a connection holds the receiver's time for the wait it
// claims only once its header is known good.
//
// Peers are authenticated before anything they send is taken, and before anything is sent to
// them:
//   - a process on this machine by the kernel's record of its socket (TCP, or the local socket
//     on which a host's receiver takes that host's own requests): a receiver takes only its own
//     OS user's processes, refusing one whose user the record no longer names, and a sender sends
//     only to a receiver of its own OS user;
//   - a peer on another host by the key: the shared key is the setting SharedKey (64 hex digits)
//     of section [Pallow] in KVROOT/cfg/pallow_key.ini, a file that only its owner may read (mode
//     0600); a key in a file others can read is not used. A sender sends to another host only
//     when the receiver's challenge proves the key, and believes only an answer that proves it.
//
// A frame names its sender's host; the receiver takes it only from that host's address in the
// host table. It carries the receiver's nonce, so a recorded frame is worth nothing on any later
// connection, to this receiver or another, before or after a restart. A request also carries an
// id that its sender draws once and keeps for every attempt: a receiver takes a host's id once,
// so a retry of a request that was taken is answered 1 and not delivered again. And it carries
// how long its sender still waits, counted when the frame was made, after the challenge came: a
// frame that the receiver has not read whole well within that time of sending the challenge is
// refused, so a request reported failed is not delivered later.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace pallow {
namespace wire {

constexpr std::uint32_t kMagic = 0x4D50564B;           // "KVPM": a clear frame
constexpr std::uint32_t kSealedMagic = 0x5350564B;     // "KVPS": a sealed frame
constexpr std::uint32_t kChallengeMagic = 0x4350564B;  // "KVPC"
constexpr std::uint32_t kAnswerMagic = 0x4150564B;     // "KVPA": what an answer's MAC covers first
constexpr std::uint16_t kVersion = 4;
constexpr std::uint16_t kKindHost = 1;
constexpr std::uint16_t kKindService = 2;
constexpr std::uint16_t kFlagKeyed = 1;  // of a challenge: the receiver holds the key
constexpr std::size_t kMacSize = 32;
constexpr std::size_t kKeySize = 32;
constexpr std::size_t kNonceSize = 16;
constexpr std::size_t kBoxNonceSize = 24;
constexpr std::size_t kBoxTagSize = 16;

using Key = std::array<std::uint8_t, kKeySize>;
using Mac = std::array<std::uint8_t, kMacSize>;
using Nonce = std::array<std::uint8_t, kNonceSize>;

#pragma pack(push, 1)
struct Challenge {
  std::uint32_t magic;
  std::uint16_t version;
  std::uint16_t flags;
  std::uint8_t nonce[kNonceSize];
  std::uint8_t mac[kMacSize];  // with kFlagKeyed: the HMAC of the fields before it; else zeros
};

// The first bytes of every frame, clear or sealed: they tell which it is.
struct Lead {
  std::uint32_t magic;
  std::uint16_t version;
  std::uint16_t reserved;
};

struct SealedPrefix {
  std::uint32_t magic;  // kSealedMagic
  std::uint16_t version;
  std::uint16_t reserved;  // 0
  std::uint8_t boxNonce[kBoxNonceSize];  // the header's; the data's is the next one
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
  std::uint32_t flags;   // 0
  std::uint8_t nonce[kNonceSize];        // the challenge of the connection
  std::uint8_t senderNonce[kNonceSize];  // fresh for each attempt: the answer's MAC covers it
};
#pragma pack(pop)
static_assert(sizeof(Challenge) == 56, "challenge is 56 bytes");
static_assert(sizeof(Lead) == 8, "lead is 8 bytes");
static_assert(sizeof(SealedPrefix) == 32, "sealed prefix is 32 bytes");
static_assert(sizeof(Header) == 132, "frame header is 132 bytes");

// A sealed frame up to the end of its sealed header, and the bytes its sealing adds to the data.
constexpr std::size_t kSealedHeaderSize = sizeof(SealedPrefix) + sizeof(Header) + kBoxTagSize;
constexpr std::size_t kSealedDataExtra = kBoxTagSize;
// The receiver's answer: the byte, and with the key its MAC.
constexpr std::size_t kKeyedAnswerSize = 1 + kMacSize;

enum class KeyState { kNone, kUsable, kReadableByOthers, kMalformed };

// The shared key of KVROOT/cfg/pallow_key.ini. Nothing here logs the key.
KeyState LoadKey(Key* key);
const char* KeyStateText(KeyState state);

// The header of a request of kind from the host source to target (a host or a service), sent
// for user, with a fresh request id; texts longer than their fields are cut.
Header NewHeader(std::uint16_t kind, const std::string& source, const std::string& target, const std::string& user,
                 std::uint32_t length);

// A challenge with a fresh random nonce; with a key, flagged and with its MAC.
Challenge NewChallenge(const Key* key);
// True when the challenge is flagged keyed and carries the MAC of key.
bool ChallengeProvesKey(const Key& key, const Challenge& challenge);

// A whole frame for the nonce of a challenge: sealed with a key, clear without. A sealed frame
// carries the header's sender nonce; one that is all zeros is drawn fresh.
std::string Build(Header header, const Nonce& nonce, const void* data, std::size_t size, const Key* key);

// The header of a sealed frame from its first kSealedHeaderSize bytes; false when they were not
// sealed under key (or were changed since).
bool OpenHeader(const Key& key, const void* sealedHeader, Header* header);
// The data of a sealed frame: box is the length + kSealedDataExtra bytes after the sealed header,
// prefix the frame's first bytes. False when they were not sealed under key for that frame.
bool OpenData(const Key& key, const SealedPrefix& prefix, const void* box, std::size_t length, std::string* data);

// The MAC that follows a keyed receiver's answer byte on the connection of challengeNonce, to
// the frame of senderNonce.
Mac AnswerMac(const Key& key, const std::uint8_t* challengeNonce, const std::uint8_t* senderNonce,
              std::uint8_t answer);
// True when mac equals expected (compared in constant time).
bool SameMac(const Mac& expected, const std::uint8_t* mac);

// A fresh random request id (never 0).
std::uint64_t NewRequestId();
// Fills size bytes with fresh random ones.
void RandomBytes(void* out, std::size_t size);

}  // namespace wire
}  // namespace pallow
