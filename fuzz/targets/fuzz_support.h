// What the fuzz entry points share: the input as a file on disk (for readers that take a path) or
// as a read-only stream in memory (for readers that take a FILE*).
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace fuzz {

// A file in the temporary folder holding the input, removed when the object goes.
class InputFile {
 public:
  InputFile(const std::uint8_t* data, std::size_t size, const char* extension) {
    const char* dir = std::getenv("TMPDIR");
    m_path = std::string(dir && *dir ? dir : "/tmp") + "/fuzz-input-" + std::to_string(::getpid()) + extension;
    if (std::FILE* f = std::fopen(m_path.c_str(), "wb")) {
      if (size) std::fwrite(data, 1, size, f);
      std::fclose(f);
    }
  }
  ~InputFile() { std::remove(m_path.c_str()); }
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;
  const char* Path() const { return m_path.c_str(); }

 private:
  std::string m_path;
};

// The input as a stream; null for empty input (fmemopen refuses a zero size).
inline std::FILE* OpenStream(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return nullptr;
  return ::fmemopen(const_cast<std::uint8_t*>(data), size, "rb");
}

}  // namespace fuzz
