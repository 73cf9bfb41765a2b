// SHA-256 (FIPS 180-4), used for the salted password hashes of the account file.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace kestane {

using Sha256Digest = std::array<std::uint8_t, 32>;

Sha256Digest Sha256(std::string_view data);
std::string ToHex(const std::uint8_t* bytes, size_t count);

}  // namespace kestane
