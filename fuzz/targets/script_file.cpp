// Script files of data\script as the runner runs them (interlock checks and script commands):
// compiled and run in the runner's state with its display library, bounded by its busy limit.
#include "fuzz_support.h"
#include "script/ScriptRunner.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::TempRoot& root = fuzz::TempRoot::Get();
  static CScriptRunner* runner = [] {
    auto* made = new CScriptRunner();
    made->SetBusyLimitMs(100);
    return made;
  }();
  root.Write("data/script/fz.lua", std::string(reinterpret_cast<const char*>(data), size));
  int result = 0;
  runner->RunScriptFileForResult("fz.lua", &result);
  char message[256] = {};
  runner->RunScriptFile("fz.lua", message);
  return 0;
}
