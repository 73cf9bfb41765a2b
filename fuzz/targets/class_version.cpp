// Column tables: the class-version block a file of column-table records starts with, read alone.
#include "graph/ClassVersion.h"
#include "fuzz_support.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::FILE* file = fuzz::OpenStream(data, size);
  if (!file) return 0;
  RWClassVersionInfo(file, 0);
  FreeClassVersionInfo();
  std::fclose(file);
  return 0;
}
