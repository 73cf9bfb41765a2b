// File names for the Win32 named objects.
#include "object_names.h"

#include <cstdint>
#include <cstdio>

#include "compat/wintypes.h"

namespace compat::sys {
namespace {

// Builds a file name from an object name: a readable part of at most 40 bytes, then a 64-bit hash
// of the whole name, which tells apart names such as "a b" and "a_b" that read alike.
std::uint64_t Fnv1a(std::string_view bytes) {
  std::uint64_t hash = 0xcbf29ce484222325ull;
  for (unsigned char c : bytes) {
    hash ^= c;
    hash *= 0x100000001b3ull;
  }
  return hash;
}

bool IsSafeNameByte(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

constexpr size_t kReadablePartMax = 40;

}  // namespace

std::string ObjectFileName(std::string_view objectName) {
  if (objectName.empty() || objectName.size() > MAX_PATH) return std::string();
  std::string readable;
  for (unsigned char c : objectName) {
    if (readable.size() == kReadablePartMax) break;
    readable += IsSafeNameByte(c) ? static_cast<char>(c) : '_';
  }
  char hash[24];
  // The dash, 16 zero-padded digits and the NUL take 18 bytes.
  std::snprintf(hash, sizeof hash, "-%016llx", static_cast<unsigned long long>(Fnv1a(objectName)));
  return readable + hash;
}

}  // namespace compat::sys
