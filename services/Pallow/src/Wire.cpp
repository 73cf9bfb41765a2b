#include "Pallow/Wire.h"

#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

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

Mac ComputeMac(const Key& key, const Header& header, const void* data, std::size_t size) {
  Mac mac{};
  EnsureSodium();
  crypto_auth_hmacsha256_state state;
  crypto_auth_hmacsha256_init(&state, key.data(), key.size());
  crypto_auth_hmacsha256_update(&state, reinterpret_cast<const unsigned char*>(&header), sizeof header);
  if (size > 0) crypto_auth_hmacsha256_update(&state, static_cast<const unsigned char*>(data), size);
  crypto_auth_hmacsha256_final(&state, mac.data());
  sodium_memzero(&state, sizeof state);
  return mac;
}

bool CheckMac(const Key& key, const Header& header, const void* data, std::size_t size, const std::uint8_t* mac) {
  const Mac expected = ComputeMac(key, header, data, size);
  return sodium_memcmp(expected.data(), mac, kMacSize) == 0;
}

std::string Build(Header header, const void* data, std::size_t size, const Key* key) {
  if (key != nullptr) {
    header.flags |= kFlagMac;
  } else {
    header.flags &= ~kFlagMac;
  }
  std::string frame(reinterpret_cast<const char*>(&header), sizeof header);
  if (size > 0) frame.append(static_cast<const char*>(data), size);
  if (key != nullptr) {
    const Mac mac = ComputeMac(*key, header, data, size);
    frame.append(reinterpret_cast<const char*>(mac.data()), mac.size());
  }
  return frame;
}

std::uint64_t NewRequestId() {
  std::uint64_t id = 0;
  EnsureSodium();
  while (id == 0) randombytes_buf(&id, sizeof id);
  return id;
}

std::int64_t WallMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

}  // namespace wire
}  // namespace pallow
