// The training store: the input is a 32-bit little-endian length, that many bytes of the state
// file, and the record of run 1 after it; then every entry the runtime binds reads them (and
// writes its own records beside them).
#include "Tessaly/Training.h"
#include "fuzz_support.h"

#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::TempRoot& root = fuzz::TempRoot::Get();
  const std::vector<std::string> parts = fuzz::SplitParts(data, size, 2);
  root.Clear();
  root.Write("data/training/state.txt", parts[0]);
  root.Write("data/training/run0001.txt", parts[1]);
  IsStart();
  Result();
  Report();
  Manage();
  Login();
  Logout(nullptr);
  End();
  Lesson();
  Logout("fz");
  End();
  return 0;
}
