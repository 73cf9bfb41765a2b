// Private-profile ini files: every section, every key and its value read back, and the numbers.
#include "compat/profile.h"
#include "fuzz_support.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// The NUL-separated names of a listing.
std::vector<std::string> Names(const char* list, DWORD length) {
  std::vector<std::string> out;
  for (DWORD at = 0; at < length && list[at];) {
    out.emplace_back(list + at);
    at += static_cast<DWORD>(out.back().size()) + 1;
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::InputFile file(data, size, ".ini");
  std::vector<char> buffer(4096);
  const DWORD size4k = static_cast<DWORD>(buffer.size());
  DWORD n = GetPrivateProfileString(nullptr, nullptr, "", buffer.data(), size4k, file.Path());
  for (const std::string& section : Names(buffer.data(), n)) {
    std::vector<char> keys(4096);
    DWORD k = GetPrivateProfileString(section.c_str(), nullptr, "", keys.data(), size4k, file.Path());
    for (const std::string& key : Names(keys.data(), k)) {
      char value[64];  // small on purpose: long values are cut
      GetPrivateProfileString(section.c_str(), key.c_str(), "", value, sizeof value, file.Path());
      GetPrivateProfileInt(section.c_str(), key.c_str(), 0, file.Path());
    }
  }
  return 0;
}
