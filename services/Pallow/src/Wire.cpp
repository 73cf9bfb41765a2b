#include "Pallow/Wire.h"

#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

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

bool EnsureSodium() {
  static const bool ready = sodium_init() >= 0;
  return ready;
}

Mac MacOf(const Key& key, const void* first, std::size_t firstSize, const void* second, std::size_t secondSize) {
  Mac mac{};
  EnsureSodium();
  crypto_auth_hmacsha256_state state;
  crypto_auth_hmacsha256_init(&state, key.data(), key.size());
  crypto_auth_hmacsha256_update(&state, static_cast<const unsigned char*>(first), firstSize);
  if (secondSize > 0) crypto_auth_hmacsha256_update(&state, static_cast<const unsigned char*>(second), secondSize);
  crypto_auth_hmacsha256_final(&state, mac.data());
  sodium_memzero(&state, sizeof state);
  return mac;
}

}  // namespace

KeyState LoadKey(Key* key) {
  const std::string file = compat::KvPath("cfg\\pallow_key.ini");
  struct stat info {};
  if (stat(compat::ResolvePath(file).c_str(), &info) != 0) return KeyState::kNone;
  if ((info.st_mode & 077) != 0 || info.st_uid != geteuid()) return KeyState::kReadableByOthers;
  char text[160] = {};
  GetPrivateProfileString("Pallow", "SharedKey", "", text, sizeof text, file.c_str());
  const std::string hex = text;
  KeyState state = KeyState::kUsable;
  if (!compat::IsHexText(hex, kKeySize) || !EnsureSodium()) {
    state = KeyState::kMalformed;
  } else {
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

Challenge NewChallenge() {
  Challenge challenge{};
  challenge.magic = kChallengeMagic;
  challenge.version = kVersion;
  EnsureSodium();
  randombytes_buf(challenge.nonce, sizeof challenge.nonce);
  return challenge;
}

Mac HeaderMac(const Key& key, const Header& header) { return MacOf(key, &header, sizeof header, nullptr, 0); }

Mac DataMac(const Key& key, const Mac& headerMac, const void* data, std::size_t size) {
  return MacOf(key, headerMac.data(), headerMac.size(), data, size);
}

bool SameMac(const Mac& expected, const std::uint8_t* mac) {
  return sodium_memcmp(expected.data(), mac, kMacSize) == 0;
}

std::string Build(Header header, const Nonce& nonce, const void* data, std::size_t size, const Key* key) {
  std::memcpy(header.nonce, nonce.data(), nonce.size());
  if (key != nullptr) {
    header.flags |= kFlagMac;
  } else {
    header.flags &= ~kFlagMac;
  }
  std::string frame(reinterpret_cast<const char*>(&header), sizeof header);
  Mac headerMac{};
  if (key != nullptr) {
    headerMac = HeaderMac(*key, header);
    frame.append(reinterpret_cast<const char*>(headerMac.data()), headerMac.size());
  }
  if (size > 0) frame.append(static_cast<const char*>(data), size);
  if (key != nullptr) {
    const Mac dataMac = DataMac(*key, headerMac, data, size);
    frame.append(reinterpret_cast<const char*>(dataMac.data()), dataMac.size());
  }
  return frame;
}

std::uint64_t NewRequestId() {
  std::uint64_t id = 0;
  EnsureSodium();
  while (id == 0) randombytes_buf(&id, sizeof id);
  return id;
}

}  // namespace wire
}  // namespace pallow
