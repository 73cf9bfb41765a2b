#include "compat/password_hash.h"

#include <sys/random.h>

namespace compat {

std::string HashPassword(std::string_view saltHex, std::string_view password, int rounds) {
  std::string input = std::string(saltHex) + std::string(password);
  Sha256Digest digest = Sha256(input);
  for (int i = 1; i < rounds; ++i) {
    std::string next(reinterpret_cast<const char*>(digest.data()), digest.size());
    next += input;
    digest = Sha256(next);
  }
  // The salted input held the password: do not leave it in freed memory.
  volatile char* wipe = input.data();
  for (size_t i = 0; i < input.size(); ++i) wipe[i] = 0;
  return ToHex(digest.data(), digest.size());
}

bool NewPasswordSalt(std::string& saltHex) {
  std::uint8_t salt[16];
  size_t got = 0;
  while (got < sizeof salt) {
    ssize_t n = getrandom(salt + got, sizeof salt - got, 0);
    if (n <= 0) return false;
    got += static_cast<size_t>(n);
  }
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
