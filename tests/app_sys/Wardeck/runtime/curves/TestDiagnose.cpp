// A diagnosis library for the tests: "Diagnose" answers the window whose handle the test stored,
// and remembers the device it was asked about.
#include <cstring>

typedef void* HWND;

namespace {
HWND g_answer = nullptr;
char g_device[64] = {};
}  // namespace

extern "C" {
void SetDiagnoseAnswer(HWND window) { g_answer = window; }
const char* LastDiagnosedDevice() { return g_device; }
HWND Diagnose(const char* deviceCode) {
  std::strncpy(g_device, deviceCode ? deviceCode : "", sizeof g_device - 1);
  return g_answer;
}
}
