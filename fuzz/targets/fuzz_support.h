// What the fuzz entry points share: the input as a file on disk (for readers that take a path) or
// as a read-only stream in memory (for readers that take a FILE*).
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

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

// A folder of this process for inputs of several files (a display and its index files), named by
// the entry point; emptied before each input and removed at the end of the process.
class InputFolder {
 public:
  explicit InputFolder(const char* name) {
    const char* dir = std::getenv("TMPDIR");
    m_path = std::string(dir && *dir ? dir : "/tmp") + "/fuzz-" + name + "-" + std::to_string(::getpid());
    ::mkdir(m_path.c_str(), 0700);
  }
  ~InputFolder() {
    std::error_code error;
    std::filesystem::remove_all(m_path, error);
  }
  InputFolder(const InputFolder&) = delete;
  InputFolder& operator=(const InputFolder&) = delete;
  const std::string& Path() const { return m_path; }
  void Clear() const {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(m_path, error))
      std::filesystem::remove_all(entry.path(), error);
  }
  // Writes bytes as the file name in the folder.
  void Write(const std::string& name, const void* bytes, std::size_t size) const {
    if (std::FILE* f = std::fopen((m_path + "/" + name).c_str(), "wb")) {
      if (size) std::fwrite(bytes, 1, size, f);
      std::fclose(f);
    }
  }

 private:
  std::string m_path;
};

// The input as a stream; null for empty input (fmemopen refuses a zero size).
inline std::FILE* OpenStream(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return nullptr;
  return ::fmemopen(const_cast<std::uint8_t*>(data), size, "rb");
}

// The input cut into count parts: each but the last is a 32-bit little-endian length and that many
// bytes (cut to what is left), the last part is the rest.
inline std::vector<std::string> SplitParts(const std::uint8_t* data, std::size_t size, int count) {
  std::vector<std::string> parts;
  std::size_t at = 0;
  for (int i = 0; i + 1 < count; ++i) {
    std::size_t length = 0;
    if (size - at >= 4) {
      length = data[at] | (data[at + 1] << 8) | (data[at + 2] << 16) | (static_cast<std::size_t>(data[at + 3]) << 24);
      at += 4;
    } else {
      at = size;
    }
    if (length > size - at) length = size - at;
    parts.emplace_back(reinterpret_cast<const char*>(data) + at, length);
    at += length;
  }
  parts.emplace_back(reinterpret_cast<const char*>(data) + at, size - at);
  return parts;
}

// A root folder of this process (KVROOT points at it) for readers that find their files under the
// root; emptied before each input and removed when the process ends.
class TempRoot {
 public:
  static TempRoot& Get() {
    static TempRoot root;
    return root;
  }
  const std::string& Path() const { return m_path; }
  void Clear() {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(m_path, error))
      std::filesystem::remove_all(entry.path(), error);
  }
  // Writes a file at a path relative to the root ('/' separators), making its folders.
  void Write(const std::string& relative, const std::string& bytes) const {
    const std::filesystem::path file = std::filesystem::path(m_path) / relative;
    std::error_code error;
    std::filesystem::create_directories(file.parent_path(), error);
    if (std::FILE* f = std::fopen(file.c_str(), "wb")) {
      if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
      std::fclose(f);
    }
  }

 private:
  TempRoot() {
    const char* dir = std::getenv("TMPDIR");
    m_path = std::string(dir && *dir ? dir : "/tmp") + "/fuzz-root-" + std::to_string(::getpid());
    std::error_code error;
    std::filesystem::create_directories(m_path, error);
    ::setenv("KVROOT", m_path.c_str(), 1);
  }
  ~TempRoot() {
    std::error_code error;
    std::filesystem::remove_all(m_path, error);
  }
  std::string m_path;
};

}  // namespace fuzz
