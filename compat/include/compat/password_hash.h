// Salted, iterated password hashes: the one hashing every account file of the system uses (the
// database's accounts and the operators' accounts). Only the salt, the number of rounds and the
// hash are ever stored; nothing here keeps or logs a password.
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

// Rounds given to new hashes; stored hashes keep the number they were made with.
constexpr int kPasswordHashRounds = 1000;
// Stored round counts outside 1..kMaxPasswordHashRounds are refused as damaged.
constexpr long long kMaxPasswordHashRounds = 1000000;

// The hash (64 hex digits) of password under a salt given as hex text: SHA-256 of salt + password,
// then rounds - 1 times SHA-256 of the previous digest + salt + password.
std::string HashPassword(std::string_view saltHex, std::string_view password, int rounds);
// A fresh salt of 16 random bytes as 32 hex digits; false when the system has no random bytes.
bool NewPasswordSalt(std::string& saltHex);
// Compares two hash texts in a time that does not depend on where they differ.
bool SameHash(std::string_view a, std::string_view b);
// True when text is exactly 2 * bytes lower- or upper-case hex digits.
bool IsHexText(std::string_view text, size_t bytes);

}  // namespace compat
