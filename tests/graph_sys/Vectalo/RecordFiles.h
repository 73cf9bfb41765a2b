// Temporary files and little-endian bytes for the tests of stored records.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

using Bytes = std::vector<unsigned char>;

struct FileCloser {
  void operator()(FILE* f) const { std::fclose(f); }
};
// A temporary file, removed when closed.
using File = std::unique_ptr<FILE, FileCloser>;

// Appends value as size little-endian bytes.
inline void PutLE(Bytes& out, std::uint64_t value, int size) {
  for (int i = 0; i < size; ++i) out.push_back(static_cast<unsigned char>((value >> (8 * i)) & 0xFF));
}

// A temporary file holding bytes, positioned at its start.
inline File FileWith(const Bytes& bytes) {
  File file(std::tmpfile());
  if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), file.get());
  std::rewind(file.get());
  return file;
}

// The file's size; its position is kept.
inline long FileSize(FILE* f) {
  const long at = std::ftell(f);
  std::fseek(f, 0, SEEK_END);
  const long size = std::ftell(f);
  std::fseek(f, at, SEEK_SET);
  return size;
}
