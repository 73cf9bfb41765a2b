/*
 * Loads the shared key and builds and opens the byte frames of a request, along with the challenge
 * before it and the proof of its answer. Build sends header and data bare when it has no key, and
 * encrypts them as two separate boxes when it has one. The opening side calls OpenHeader first and
 * then OpenData with the same prefix, since the second box's nonce is derived from the first's.
 * AnswerMac ties an answer to the nonces of both sides.
 */
#include "Pallow/Wire.h"

#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>

#include "compat/gbk.h"
#include "compat/password_hash.h"
#include "compat/paths.h"
#include "compat/profile.h"

namespace pallow {
namespace wire {

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// sodium_init gives 0 the first time, 1 when the library was ready already and -1 on failure, so 0
// and 1 both count as ready.
bool EnsureSodium() {
  static const bool ready = sodium_init() >= 0;
  return ready;
}

// Hashes the two pieces as if they were joined; second may be null when secondSize is 0.
Mac MacOf(const Key& key, const void* first, std::size_t firstSize, const void* second, std::size_t secondSize) {
  Mac mac{};
  EnsureSodium();
  crypto_auth_hmacsha256_state state;
  crypto_auth_hmacsha256_init(&state, key.data(), key.size());
  crypto_auth_hmacsha256_update(&state, static_cast<const unsigned char*>(first), firstSize);
  if (secondSize > 0) crypto_auth_hmacsha256_update(&state, static_cast<const unsigned char*>(second), secondSize);
  crypto_auth_hmacsha256_final(&state, mac.data());
  // The state is derived from the key, so it is wiped before the stack space is reused.
  sodium_memzero(&state, sizeof state);
  return mac;
}

// The data's box nonce: the header's, counted up by one.
void NextBoxNonce(const SealedPrefix& prefix, std::uint8_t* next) {
  // sodium_increment counts little-endian: bytes FF 00 become 00 01. Both boxes of a frame use one
  // key, so they must not share a nonce.
  std::memcpy(next, prefix.boxNonce, kBoxNonceSize);
  sodium_increment(next, kBoxNonceSize);
}

}  // namespace

KeyState LoadKey(Key* key) {
  const std::string file = compat::KvPath("cfg\\pallow_key.ini");
  struct stat info {};
  if (stat(compat::ResolvePath(file).c_str(), &info) != 0) return KeyState::kNone;
  // Any permission bit for group or others disqualifies the file: 0640 & 077 leaves 040, while
  // 0600 leaves 0.
  if ((info.st_mode & 077) != 0 || info.st_uid != geteuid()) return KeyState::kReadableByOthers;
  // The buffer holds well over 64 digits, so an overlong value stays overlong and is refused, not
  // cut to fit.
  char text[160] = {};
  GetPrivateProfileString("Pallow", "SharedKey", "", text, sizeof text, file.c_str());
  const std::string hex = text;
  KeyState state = KeyState::kUsable;
  if (!compat::IsHexText(hex, kKeySize) || !EnsureSodium()) {
    state = KeyState::kMalformed;
  } else {
    // Two digits make a byte: "a7" gives 10 * 16 + 7 = 167. *key is written only here, so any
    // state but kUsable leaves it as it was.
    for (std::size_t i = 0; i < kKeySize; ++i)
      (*key)[i] = static_cast<std::uint8_t>(HexDigit(hex[2 * i]) * 16 + HexDigit(hex[2 * i + 1]));
  }
  sodium_memzero(text, sizeof text);
  return state;
}

const char* KeyStateText(KeyState state) {
  switch (state) {
    case KeyState::kNone: return "no shared key is set (cfg/pallow_key.ini)";
    case KeyState::kUsable: return "the shared key is set";
    case KeyState::kReadableByOthers:
      return "cfg/pallow_key.ini is not the user's own file of mode 0600; its key is not used";
    case KeyState::kMalformed: return "SharedKey in cfg/pallow_key.ini is not 64 hex digits; no key is used";
  }
  return "";
}

// Both nonces stay zero for Build to deal with. Each call draws a new request id, so a retry must
// keep the id it has.
Header NewHeader(std::uint16_t kind, const std::string& source, const std::string& target, const std::string& user,
                 std::uint32_t length) {
  Header h{};
  h.magic = kMagic;
  h.version = kVersion;
  h.kind = kind;
  gbk::CopyToField(h.source, sizeof h.source, source);
  gbk::CopyToField(h.target, sizeof h.target, target);
  gbk::CopyToField(h.user, sizeof h.user, user);
  h.length = length;
  h.requestId = NewRequestId();
  return h;
}

Challenge NewChallenge(const Key* key) {
  Challenge challenge{};
  challenge.magic = kChallengeMagic;
  challenge.version = kVersion;
  RandomBytes(challenge.nonce, sizeof challenge.nonce);
  if (key != nullptr) {
    challenge.flags = kFlagKeyed;
    // The MAC covers what lies ahead of mac in Challenge, so those fields are filled first.
    const Mac mac = MacOf(*key, &challenge, offsetof(Challenge, mac), nullptr, 0);
    std::memcpy(challenge.mac, mac.data(), mac.size());
  }
  return challenge;
}

bool ChallengeProvesKey(const Key& key, const Challenge& challenge) {
  return (challenge.flags & kFlagKeyed) != 0 &&
         SameMac(MacOf(key, &challenge, offsetof(Challenge, mac), nullptr, 0), challenge.mac);
}

// header is a copy, so the caller does not see a senderNonce drawn here; one that will check an
// AnswerMac has to set it beforehand.
std::string Build(Header header, const Nonce& nonce, const void* data, std::size_t size, const Key* key) {
  std::memcpy(header.nonce, nonce.data(), nonce.size());
  if (key == nullptr) {
    std::string frame(reinterpret_cast<const char*>(&header), sizeof header);
    if (size > 0) frame.append(static_cast<const char*>(data), size);
    return frame;
  }
  static const std::uint8_t kZeros[kNonceSize] = {};
  if (std::memcmp(header.senderNonce, kZeros, kNonceSize) == 0) RandomBytes(header.senderNonce, kNonceSize);
  SealedPrefix prefix{};
  prefix.magic = kSealedMagic;
  prefix.version = kVersion;
  RandomBytes(prefix.boxNonce, sizeof prefix.boxNonce);
  // Prefix, sealed header and tag, sealed data and tag. With no data the second box is still
  // there, as a bare tag.
  std::string frame(sizeof prefix + sizeof header + kBoxTagSize + size + kBoxTagSize, '\0');
  std::memcpy(&frame[0], &prefix, sizeof prefix);
  auto* out = reinterpret_cast<unsigned char*>(&frame[sizeof prefix]);
  // The prefix travels in clear but is authenticated with the header, so changing a byte of it
  // makes OpenHeader fail.
  crypto_aead_xchacha20poly1305_ietf_encrypt(out, nullptr, reinterpret_cast<const unsigned char*>(&header),
                                             sizeof header, reinterpret_cast<const unsigned char*>(&prefix),
                                             sizeof prefix, nullptr, prefix.boxNonce, key->data());
  std::uint8_t dataNonce[kBoxNonceSize];
  NextBoxNonce(prefix, dataNonce);
  crypto_aead_xchacha20poly1305_ietf_encrypt(out + sizeof header + kBoxTagSize, nullptr,
                                             static_cast<const unsigned char*>(data), size, nullptr, 0, nullptr,
                                             dataNonce, key->data());
  sodium_memzero(&header, sizeof header);
  return frame;
}

// sealedHeader must hold the prefix, a header and one tag. That size is fixed, so the header can
// be opened before the data has been read.
bool OpenHeader(const Key& key, const void* sealedHeader, Header* header) {
  SealedPrefix prefix{};
  std::memcpy(&prefix, sealedHeader, sizeof prefix);
  if (prefix.magic != kSealedMagic || !EnsureSodium()) return false;
  const auto* box = static_cast<const unsigned char*>(sealedHeader) + sizeof prefix;
  return crypto_aead_xchacha20poly1305_ietf_decrypt(reinterpret_cast<unsigned char*>(header), nullptr, nullptr, box,
                                                    sizeof(Header) + kBoxTagSize,
                                                    reinterpret_cast<const unsigned char*>(&prefix), sizeof prefix,
                                                    prefix.boxNonce, key.data()) == 0;
}

// length counts the plain bytes, so box must hold kBoxTagSize more.
bool OpenData(const Key& key, const SealedPrefix& prefix, const void* box, std::size_t length, std::string* data) {
  if (!EnsureSodium()) return false;
  std::uint8_t dataNonce[kBoxNonceSize];
  NextBoxNonce(prefix, dataNonce);
  data->assign(length, '\0');
  auto* out = reinterpret_cast<unsigned char*>(&(*data)[0]);
  if (crypto_aead_xchacha20poly1305_ietf_decrypt(out, nullptr, nullptr, static_cast<const unsigned char*>(box),
                                                 length + kBoxTagSize, nullptr, 0, dataNonce, key.data()) != 0) {
    data->clear();
    return false;
  }
  return true;
}

Mac AnswerMac(const Key& key, const std::uint8_t* challengeNonce, const std::uint8_t* senderNonce,
              std::uint8_t answer) {
  // The magic sets this MAC apart from others under the same key, and the two nonces keep an
  // answer from one exchange from passing in another.
  std::uint8_t covered[4 + 2 * kNonceSize + 1];
  const std::uint32_t magic = kAnswerMagic;
  std::memcpy(covered, &magic, 4);
  std::memcpy(covered + 4, challengeNonce, kNonceSize);
  std::memcpy(covered + 4 + kNonceSize, senderNonce, kNonceSize);
  covered[sizeof covered - 1] = answer;
  return MacOf(key, covered, sizeof covered, nullptr, 0);
}

// sodium_memcmp takes the same time wherever the bytes differ, so timing does not tell how many
// matched.
bool SameMac(const Mac& expected, const std::uint8_t* mac) {
  return sodium_memcmp(expected.data(), mac, kMacSize) == 0;
}

std::uint64_t NewRequestId() {
  std::uint64_t id = 0;
  while (id == 0) RandomBytes(&id, sizeof id);
  return id;
}

void RandomBytes(void* out, std::size_t size) {
  EnsureSodium();
  randombytes_buf(out, size);
}

}  // namespace wire
}  // namespace pallow
