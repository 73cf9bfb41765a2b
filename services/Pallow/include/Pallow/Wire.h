// The frame that CPipeOpt's senders and receivers exchange over TCP, and how a peer proves itself.
//
// A frame is the header below, then `length` bytes of data, then, when the header's flags say
// so, a 32-byte HMAC-SHA256 of header and data under the shared key. The receiver answers one
// byte: 1 taken, 0 refused. All numbers are little-endian.
//
// Peers are authenticated before anything they send is taken:
//   - a peer on this machine by the kernel's record of its socket: it must belong to the
//     receiver's own OS user;
//   - a peer on another host by the MAC: the shared key is the setting SharedKey (64 hex
//     digits) of section [Pallow] in KVROOT/cfg/pallow_key.ini, a file that only its owner may
//     read (mode 0600); a key in a file others can read is not used.
// When the receiver has a key, every frame must carry a valid MAC, local or not.
//
// A request carries an id that its sender draws once; a receiver takes an id from the same host
// once, so a retry of a request that was taken is answered 1 and not delivered again. It also
// carries how long its sender waits for the answer: a frame that the receiver has not read
// whole well within that time is refused, so a request reported failed is not delivered later.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace pallow {
namespace wire {

constexpr std::uint32_t kMagic = 0x4D50564B;  // "KVPM"
constexpr std::uint16_t kVersion = 2;
constexpr std::uint16_t kKindHost = 1;
constexpr std::uint16_t kKindService = 2;
constexpr std::uint32_t kFlagMac = 1;
constexpr std::size_t kMacSize = 32;
constexpr std::size_t kKeySize = 32;
// Frames sent longer ago than this (or this far in the future) by the sender's wall clock are
// refused, so that a recorded frame cannot be played again later.
constexpr std::int64_t kMaxClockSkewMs = 5 * 60 * 1000;

#pragma pack(push, 1)
struct Header {
  std::uint32_t magic;
  std::uint16_t version;
  std::uint16_t kind;
  char source[24];  // claimed by the sender: logged, never trusted
  char target[24];  // host name or service
  char user[24];    // the user a service request is sent for
  std::uint32_t length;
  std::uint64_t requestId;
  std::int64_t sentAtMs;  // the sender's wall clock, milliseconds since 1970
  std::uint32_t waitMs;   // how long the sender waits for the answer once connected
  std::uint32_t flags;
};
#pragma pack(pop)
static_assert(sizeof(Header) == 108, "frame header is 108 bytes");

using Key = std::array<std::uint8_t, kKeySize>;
using Mac = std::array<std::uint8_t, kMacSize>;

enum class KeyState { kNone, kUsable, kReadableByOthers, kMalformed };

// The shared key of KVROOT/cfg/pallow_key.ini. Nothing here logs the key.
KeyState LoadKey(Key* key);
const char* KeyStateText(KeyState state);

Mac ComputeMac(const Key& key, const Header& header, const void* data, std::size_t size);
// True when mac is the MAC of header and data under key (compared in constant time).
bool CheckMac(const Key& key, const Header& header, const void* data, std::size_t size, const std::uint8_t* mac);

// A whole frame: the header (with kFlagMac set or cleared), the data and, with a key, the MAC.
std::string Build(Header header, const void* data, std::size_t size, const Key* key);

// A fresh random request id (never 0).
std::uint64_t NewRequestId();
// The wall clock in milliseconds since 1970, as frames carry it.
std::int64_t WallMs();

}  // namespace wire
}  // namespace pallow
