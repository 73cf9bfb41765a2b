#include "ReadConf.h"

#include <cstdlib>
#include <string>

#include "compat/gbk.h"
#include "compat/profile.h"

namespace {

// Longest value text read; ini lines are short, this only bounds a damaged file.
constexpr size_t kMaxValueBytes = 1 << 20;

// The key's whole text, or the default. The profile read cuts a long value to the buffer, so the
// buffer grows until the text fits with room to spare (a cut can fall one byte short of the end
// to keep a double-byte character whole).
std::string ReadValueText(const char* section, const char* key, const char* file, const char* defaultText) {
  const char* fallback = defaultText ? defaultText : "";
  if (section == nullptr || key == nullptr || file == nullptr) return fallback;
  std::string buffer(256, '\0');
  for (;;) {
    DWORD copied = GetPrivateProfileString(section, key, fallback, buffer.data(),
                                           static_cast<DWORD>(buffer.size()), file);
    if (copied + 2 < buffer.size() || buffer.size() >= kMaxValueBytes) {
      buffer.resize(gbk::FieldLength(buffer.data(), buffer.size()));
      return buffer;
    }
    buffer.assign(buffer.size() * 2, '\0');
  }
}

}  // namespace

long CReadConf::ReadLong(const char* section, const char* key, const char* file, const char* defaultText) {
  std::string text = ReadValueText(section, key, file, defaultText);
  return std::strtol(text.c_str(), nullptr, 10);  // saturates at LONG_MIN/LONG_MAX
}

int CReadConf::ReadString(const char* section, const char* key, char* buffer, size_t bufferSize,
                          const char* file, const char* defaultText) {
  if (buffer == nullptr || bufferSize == 0) return 0;
  std::string text = ReadValueText(section, key, file, defaultText);
  return static_cast<int>(gbk::CopyToField(buffer, bufferSize, text));
}
