#include "compat/password_hash.h"

#include <sodium.h>
#include <sys/random.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>

namespace compat {
namespace {

constexpr char kPrefix[] = "$argon2id$v=19$m=";
constexpr unsigned long long kMaxMemoryKiB = 1024 * 1024;  // 1 GiB
constexpr unsigned long long kMaxPasses = 16;

bool SodiumReady() {
  static const bool ready = sodium_init() >= 0;
  return ready;
}

bool MinimumCost() {
  const char* value = std::getenv(kPasswordCostVariable);
  return value != nullptr && std::strcmp(value, "minimum") == 0;
}

// Reads the decimal number at text[pos], moving pos past it; false when there is none or it is too long.
bool ReadNumber(std::string_view text, size_t& pos, unsigned long long& value) {
  size_t start = pos;
  value = 0;
  while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9' && pos - start < 12) {
    value = value * 10 + static_cast<unsigned long long>(text[pos] - '0');
    ++pos;
  }
  return pos > start && (pos >= text.size() || text[pos] < '0' || text[pos] > '9');
}

bool IsHashCharacter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

}  // namespace

bool MakePasswordHash(std::string_view password, std::string& encoded) {
  encoded.clear();
  if (!SodiumReady()) return false;
  unsigned long long passes = crypto_pwhash_OPSLIMIT_INTERACTIVE;
  size_t memory = crypto_pwhash_MEMLIMIT_INTERACTIVE;
  if (MinimumCost()) {
    passes = crypto_pwhash_OPSLIMIT_MIN;
    memory = crypto_pwhash_MEMLIMIT_MIN;
  }
  char out[crypto_pwhash_STRBYTES] = {};
  if (crypto_pwhash_str_alg(out, password.data(), password.size(), passes, memory, crypto_pwhash_ALG_ARGON2ID13) != 0) {
    return false;
  }
  encoded = out;
  return IsPasswordHash(encoded);
}

bool IsPasswordHash(std::string_view text) {
  if (text.size() > kMaxPasswordHashText || text.compare(0, sizeof kPrefix - 1, kPrefix) != 0) return false;
  size_t pos = sizeof kPrefix - 1;
  unsigned long long memory = 0, passes = 0, lanes = 0;
  if (!ReadNumber(text, pos, memory) || memory == 0 || memory > kMaxMemoryKiB) return false;
  if (text.compare(pos, 3, ",t=") != 0) return false;
  pos += 3;
  if (!ReadNumber(text, pos, passes) || passes == 0 || passes > kMaxPasses) return false;
  if (text.compare(pos, 3, ",p=") != 0) return false;
  pos += 3;
  if (!ReadNumber(text, pos, lanes) || lanes != 1) return false;
  // Then "$salt$hash", base64 without padding of the 16 and 32 bytes libsodium makes.
  for (size_t length : {22, 43}) {
    if (pos >= text.size() || text[pos] != '$') return false;
    size_t start = ++pos;
    while (pos < text.size() && IsHashCharacter(text[pos])) ++pos;
    if (pos - start != length) return false;
  }
  return pos == text.size();
}

bool VerifyPasswordHash(std::string_view encoded, std::string_view password) {
  if (!SodiumReady() || !IsPasswordHash(encoded)) return false;
  std::string text(encoded);
  return crypto_pwhash_str_verify(text.c_str(), password.data(), password.size()) == 0;
}

bool VerifyPasswordHashRemembered(std::string_view account, std::string_view encoded, std::string_view password) {
  if (!SodiumReady()) return false;
  static std::mutex mutex;
  static unsigned char key[crypto_generichash_KEYBYTES];
  static bool keyMade = false;
  struct Accepted {
    std::string encoded;
    std::array<unsigned char, crypto_generichash_BYTES> digest;
  };
  static std::map<std::string, Accepted, std::less<>>* accepted = new std::map<std::string, Accepted, std::less<>>;
  std::array<unsigned char, crypto_generichash_BYTES> digest {};
  {
    std::lock_guard<std::mutex> lock(mutex);
    if (!keyMade) {
      crypto_generichash_keygen(key);
      keyMade = true;
    }
    crypto_generichash(digest.data(), digest.size(), reinterpret_cast<const unsigned char*>(password.data()),
                       password.size(), key, sizeof key);
    auto it = accepted->find(account);
    if (it != accepted->end() && it->second.encoded == encoded &&
        sodium_memcmp(it->second.digest.data(), digest.data(), digest.size()) == 0) {
      return true;
    }
  }
  if (!VerifyPasswordHash(encoded, password)) return false;
  std::lock_guard<std::mutex> lock(mutex);
  (*accepted)[std::string(account)] = Accepted{std::string(encoded), digest};
  return true;
}

void SpendPasswordCheck(std::string_view password) {
  // One hash of the current cost, made once per process and per cost: checking against it costs
  // what checking a real account's hash does.
  static std::mutex mutex;
  static std::string sound, cheap;
  std::string reference;
  {
    std::lock_guard<std::mutex> lock(mutex);
    std::string& made = MinimumCost() ? cheap : sound;
    if (made.empty() && !MakePasswordHash("no account has this password", made)) made.clear();
    reference = made;
  }
  VerifyPasswordHash(reference, password);
}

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
