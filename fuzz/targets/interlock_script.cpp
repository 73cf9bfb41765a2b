// Interlock scripts as the command service runs them: a fresh Lua state holding only the point
// readers, dac.setresult and plain Lua, capped and bounded. Points it reads are not there, which
// ends a run as a script that cannot run.
#include <cstdint>
#include <string>

#include "Fennick/ControlChecks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fennick::RunInterlockText(std::string(reinterpret_cast<const char*>(data), size), "fz.lua");
  return 0;
}
