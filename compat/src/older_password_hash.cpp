// The older password form (salted, iterated SHA-256), still read so that such an account can log
// in once and be given a memory-hard hash, and the small helpers both forms share.
#include <sodium.h>

#include "compat/password_hash.h"

namespace compat {

Sha256Digest Sha256(std::string_view data) {
  Sha256Digest digest{};
  crypto_hash_sha256(digest.data(), reinterpret_cast<const unsigned char*>(data.data()), data.size());
  return digest;
}

std::string ToHex(const std::uint8_t* bytes, size_t count) {
  static const char kDigits[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(count * 2);
  for (size_t i = 0; i < count; ++i) {
    hex.push_back(kDigits[bytes[i] >> 4]);
    hex.push_back(kDigits[bytes[i] & 0xF]);
  }
  return hex;
}

std::string HashPassword(std::string_view saltHex, std::string_view password, int rounds) {
  // Each round streams the previous digest, the salt and the password into the digest's state,
  // wiped after each round: the password is never copied.
  Sha256Digest digest{};
  for (int i = 0; i < rounds; ++i) {
    crypto_hash_sha256_state state;
    crypto_hash_sha256_init(&state);
    if (i > 0) crypto_hash_sha256_update(&state, digest.data(), digest.size());
    crypto_hash_sha256_update(&state, reinterpret_cast<const unsigned char*>(saltHex.data()), saltHex.size());
    crypto_hash_sha256_update(&state, reinterpret_cast<const unsigned char*>(password.data()), password.size());
    crypto_hash_sha256_final(&state, digest.data());
    sodium_memzero(&state, sizeof state);
  }
  std::string hex = ToHex(digest.data(), digest.size());
  sodium_memzero(digest.data(), digest.size());
  return hex;
}

bool NewPasswordSalt(std::string& saltHex) {
  if (sodium_init() < 0) return false;
  std::uint8_t salt[16];
  randombytes_buf(salt, sizeof salt);
  saltHex = ToHex(salt, sizeof salt);
  return true;
}

bool SameHash(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  unsigned char diff = 0;
  for (size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
  return diff == 0;
}

bool IsHexText(std::string_view text, size_t bytes) {
  if (text.size() != bytes * 2) return false;
  for (char c : text) {
    bool digit = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    if (!digit) return false;
  }
  return true;
}

}  // namespace compat
