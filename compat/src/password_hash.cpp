// The memory-hard hashes: Argon2id through libsodium, made at the policy's cost only.
#include "compat/password_hash.h"

#include <sodium.h>

#include <atomic>
#include <map>
#include <mutex>

namespace compat {
namespace {

constexpr char kArgonPrefix[] = "$argon2id$v=19$m=";
constexpr unsigned long long kMaxMemoryKiB = 1024 * 1024;  // 1 GiB
constexpr unsigned long long kMaxPasses = 16;

// Running totals that PasswordWorkDone reports. Relaxed order is enough, since no other data
// depends on when they change.
std::atomic<long long> g_hashes{0};
std::atomic<unsigned long long> g_cost{0};
// Switches CurrentCost, and with it new hashes, the policy comparison and SpendPasswordCheck.
// Verifying a stored hash keeps to the cost in its text.
std::atomic<bool> g_leastCost{false};

// The cost new hashes get in this process: the policy's, but in a test that asked for the least.
struct HashCost {
  unsigned long long memoryKiB;
  unsigned long long passes;
};
HashCost CurrentCost() {
  if (g_leastCost.load(std::memory_order_relaxed)) return {crypto_pwhash_MEMLIMIT_MIN / 1024, crypto_pwhash_OPSLIMIT_MIN};
  return {kPolicyMemoryKiB, kPolicyPasses};
}

bool SodiumReady() {
  // The static runs sodium_init once, even with several threads arriving together. It returns 1
  // when the library was already set up, so only a negative result is failure.
  static const bool ready = sodium_init() >= 0;
  return ready;
}

void CountWork(unsigned long long memoryKiB, unsigned long long passes) {
  g_hashes.fetch_add(1, std::memory_order_relaxed);
  // The unit is KiB times passes: 8 KiB at 1 pass adds 8.
  g_cost.fetch_add(memoryKiB * passes, std::memory_order_relaxed);
}

// Reads the decimal number at text[pos], moving pos past it; false when there is none or it is too long.
bool ReadNumber(std::string_view text, size_t& pos, unsigned long long& value) {
  size_t start = pos;
  value = 0;
  // Twelve digits cannot overflow 64 bits. A thirteenth digit stops the loop and makes the return
  // below false, so a long number is refused, not cut.
  while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9' && pos - start < 12) {
    value = value * 10 + static_cast<unsigned long long>(text[pos] - '0');
    ++pos;
  }
  return pos > start && (pos >= text.size() || text[pos] < '0' || text[pos] > '9');
}

bool IsBase64Character(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

// The cost of a well-formed memory-hard hash text; false for any other text.
bool ReadCost(std::string_view text, unsigned long long& memoryKiB, unsigned long long& passes) {
  if (text.size() > kMaxPasswordHashText || text.compare(0, sizeof kArgonPrefix - 1, kArgonPrefix) != 0) return false;
  size_t pos = sizeof kArgonPrefix - 1;
  unsigned long long lanes = 0;
  if (!ReadNumber(text, pos, memoryKiB) || memoryKiB == 0 || memoryKiB > kMaxMemoryKiB) return false;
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
    while (pos < text.size() && IsBase64Character(text[pos])) ++pos;
    if (pos - start != length) return false;
  }
  // Anything after the hash makes the text invalid.
  return pos == text.size();
}

}  // namespace

bool MakePasswordHash(std::string_view password, std::string& encoded) {
  encoded.clear();
  if (!SodiumReady()) return false;
  char out[crypto_pwhash_STRBYTES] = {};
  const HashCost cost = CurrentCost();
  CountWork(cost.memoryKiB, cost.passes);
  // libsodium takes the memory in bytes, while the cost and the text's m= field are in KiB.
  if (crypto_pwhash_str_alg(out, password.data(), password.size(), cost.passes, cost.memoryKiB * 1024,
                            crypto_pwhash_ALG_ARGON2ID13) != 0) {
    return false;
  }
  encoded = out;
  // The new text must pass the same parser that VerifyPasswordHash applies, or it could never be
  // verified. Use encoded only when this returns true.
  return IsPasswordHash(encoded);
}

bool IsPasswordHash(std::string_view text) {
  unsigned long long memoryKiB = 0, passes = 0;
  return ReadCost(text, memoryKiB, passes);
}

// False also for text that is no such hash, so check IsPasswordHash where that matters.
bool IsBelowPasswordPolicy(std::string_view text) {
  unsigned long long memoryKiB = 0, passes = 0;
  if (!ReadCost(text, memoryKiB, passes)) return false;
  const HashCost policy = CurrentCost();
  // Fewer passes are accepted when more memory makes up for them, but not the reverse. Against a
  // policy of M KiB and 4 passes, 2M with 2 passes is not below, while M/2 with 8 passes is.
  return memoryKiB < policy.memoryKiB || memoryKiB * passes < policy.memoryKiB * policy.passes;
}

bool VerifyPasswordHash(std::string_view encoded, std::string_view password) {
  unsigned long long memoryKiB = 0, passes = 0;
  if (!SodiumReady() || !ReadCost(encoded, memoryKiB, passes)) return false;
  // libsodium needs a NUL-terminated string, which a string_view does not promise.
  std::string text(encoded);
  CountWork(memoryKiB, passes);
  return crypto_pwhash_str_verify(text.c_str(), password.data(), password.size()) == 0;
}

// Skips the slow hash when this account's last accepted password comes again with the same stored
// text. A changed stored text misses and is verified in full. Failures are not remembered, and a
// hit adds nothing to the work counters.
bool VerifyPasswordHashRemembered(std::string_view account, std::string_view encoded, std::string_view password) {
  if (!SodiumReady()) return false;
  static std::mutex mutex;
  // Random for each process, so the digests mean nothing outside it. Guarded by mutex, as are
  // keyMade and the map.
  static unsigned char key[crypto_generichash_KEYBYTES];
  static bool keyMade = false;
  struct Accepted {
    std::string encoded;
    std::array<unsigned char, crypto_generichash_BYTES> digest;
  };
  // Never freed, so it stays usable while static objects are destroyed at exit.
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
  // Runs without the lock, so one slow hash does not hold up other accounts. Two threads may both
  // compute it; the later one's entry stays.
  if (!VerifyPasswordHash(encoded, password)) return false;
  std::lock_guard<std::mutex> lock(mutex);
  (*accepted)[std::string(account)] = Accepted{std::string(encoded), digest};
  return true;
}

void SpendPasswordCheck(std::string_view password) {
  if (!SodiumReady()) return;
  // A check computes one hash at the stored cost and compares it: computing one at the policy's
  // cost under a salt of its own is the same work.
  unsigned char salt[crypto_pwhash_SALTBYTES];
  unsigned char hash[32];
  randombytes_buf(salt, sizeof salt);
  const HashCost cost = CurrentCost();
  CountWork(cost.memoryKiB, cost.passes);
  if (crypto_pwhash(hash, sizeof hash, password.data(), password.size(), salt, cost.passes, cost.memoryKiB * 1024,
                    crypto_pwhash_ALG_ARGON2ID13) == 0) {
    sodium_memzero(hash, sizeof hash);
  }
}

void UseLeastPasswordCostInThisProcess(bool least) { g_leastCost.store(least, std::memory_order_relaxed); }

// The two totals are loaded separately, so a hash counted in between may show in one only.
PasswordWork PasswordWorkDone() {
  PasswordWork work;
  work.hashes = g_hashes.load(std::memory_order_relaxed);
  work.cost = g_cost.load(std::memory_order_relaxed);
  return work;
}

}  // namespace compat
