// Password hashes of every account file of the system (the database's accounts and the operators'
// accounts). New hashes are memory-hard (Argon2id) at one cost, the policy's, in a self-describing
// text that carries the algorithm, its parameters and the salt; nothing a program is given (its
// environment, its files, its arguments) lowers that cost. A stored hash below the policy (made
// cheaper, or made before) and the older salted, iterated SHA-256 form are still read, so that an
// account can log in once and be given a hash of the policy. Nothing here keeps or logs a password.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace compat {

using Sha256Digest = std::array<std::uint8_t, 32>;

Sha256Digest Sha256(std::string_view data);
// Lower-case hex digits, two per byte.
std::string ToHex(const std::uint8_t* bytes, size_t count);

// Rounds of the older form: what was given to its hashes.
constexpr int kPasswordHashRounds = 1000;
// Stored round counts outside 1..kMaxPasswordHashRounds are refused as damaged.
constexpr long long kMaxPasswordHashRounds = 1000000;

// The older form. The hash (64 hex digits) of password under a salt given as hex text: SHA-256 of
// salt + password, then rounds - 1 times SHA-256 of the previous digest + salt + password. The
// password is fed to the digest in place, never copied.
std::string HashPassword(std::string_view saltHex, std::string_view password, int rounds);
// A fresh salt of 16 random bytes as 32 hex digits; false when the system has no random bytes.
bool NewPasswordSalt(std::string& saltHex);
// Compares two hash texts in a time that does not depend on where they differ.
bool SameHash(std::string_view a, std::string_view b);
// True when text is exactly 2 * bytes lower- or upper-case hex digits.
bool IsHexText(std::string_view text, size_t bytes);

// The memory-hard form: "$argon2id$v=19$m=<KiB>,t=<passes>,p=1$<salt>$<hash>" with a 16-byte salt
// and a 32-byte hash in base64 (at most kMaxPasswordHashText characters, no blanks, no ';' or '#'),
// as libsodium encodes it.
constexpr size_t kMaxPasswordHashText = 127;
// The policy: 64 MiB and 2 passes for every new hash.
constexpr unsigned long long kPolicyMemoryKiB = 64 * 1024;
constexpr unsigned long long kPolicyPasses = 2;

// A new hash of password at the policy's cost with a fresh salt; false when the system has no
// memory or no random bytes.
bool MakePasswordHash(std::string_view password, std::string& encoded);
// True when text is a memory-hard hash this build can check, with parameters in the bounds a
// check may spend (at most 1 GiB and 16 passes): a damaged file cannot make a check run away.
bool IsPasswordHash(std::string_view text);
// True when text is a memory-hard hash that costs less than the policy (less memory, or less
// memory times passes): an account holding one is given a new hash at its next good log-in.
bool IsBelowPasswordPolicy(std::string_view text);
// True when encoded is a memory-hard hash of password. Checks use the cost stored in the hash.
bool VerifyPasswordHash(std::string_view encoded, std::string_view password);
// VerifyPasswordHash for callers that check the same account again and again (every client of the
// real-time database checks its account once): a pair accepted before in this process is accepted
// again without the memory-hard work, while the stored hash text is the same. Only a keyed digest
// of the password, under a key made anew in each process, is kept; refusals are never kept.
bool VerifyPasswordHashRemembered(std::string_view account, std::string_view encoded, std::string_view password);
// Does the work of one check against a hash of the policy's cost, and finds nothing: for the
// unknown user, so that names cannot be told from the time an answer takes. Nothing is made
// first: the first call of a process costs what every other does.
void SpendPasswordCheck(std::string_view password);

// For test programs only, which make and check thousands of hashes: while set, new hashes, the
// unknown user's check and the renewal threshold of this process use the library's least cost
// (8 KiB, one pass). Only a test's own code calls it; nothing a program is given (its environment,
// files or arguments) reaches it, so every program of the system hashes at the policy's cost.
void UseLeastPasswordCostInThisProcess(bool least);

// The memory-hard work this process has done: hashes computed (made, checked or spent) and their
// summed cost in KiB times passes. Lets a test compare what two paths of a check spend.
struct PasswordWork {
  long long hashes = 0;
  unsigned long long cost = 0;
};
PasswordWork PasswordWorkDone();

}  // namespace compat
