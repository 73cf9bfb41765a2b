/*
 * Answers the Win32 questions about the operating system version and the process environment, and
 * passes debug text on to the trace log. Both version calls build their answers from the same
 * three constants, so programs see one fixed system, 5.1 build 2600, whatever the real host is.
 * Environment lookups take a GBK name, ask the C library in UTF-8 and hand the value back in GBK.
 */
#include "compat/sys/system_info.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "compat/diag.h"
#include "compat/gbk.h"
#include "compat/sys/lasterror.h"

namespace {

constexpr DWORD kMajor = 5;
constexpr DWORD kMinor = 1;
constexpr DWORD kBuild = 2600;

}  // namespace

// Packed as Win32 does it: major in the low byte, minor in the next, build in the high word, here
// 0x0A280105.
DWORD GetVersion() { return kMajor | (kMinor << 8) | (kBuild << 16); }

BOOL GetVersionEx(OSVERSIONINFO* info) {
  if (info == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  DWORD size = info->dwOSVersionInfoSize;
  // The caller states which of the two structures it passed through this field, so it must be set
  // before the call; any other size is refused before a byte is written.
  if (size != sizeof(OSVERSIONINFO) && size != sizeof(OSVERSIONINFOEX)) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  std::memset(info, 0, size);
  info->dwOSVersionInfoSize = size;
  info->dwMajorVersion = kMajor;
  info->dwMinorVersion = kMinor;
  info->dwBuildNumber = kBuild;
  info->dwPlatformId = VER_PLATFORM_WIN32_NT;
  gbk::CopyToField(info->szCSDVersion, sizeof info->szCSDVersion, "Service Pack 3");
  if (size == sizeof(OSVERSIONINFOEX)) {
    auto* extended = reinterpret_cast<OSVERSIONINFOEX*>(info);
    extended->wServicePackMajor = 3;
    extended->wProductType = 1;  // a workstation
  }
  return TRUE;
}

DWORD GetEnvironmentVariable(LPCSTR name, LPSTR buffer, DWORD size) {
  std::string utf8Name;
  if (name == nullptr || *name == '\0' || !gbk::ToUtf8(name, utf8Name)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const char* value = std::getenv(utf8Name.c_str());
  if (value == nullptr) {
    SetLastError(ERROR_ENVVAR_NOT_FOUND);
    return 0;
  }
  std::string text;
  if (!gbk::FromUtf8(value, text)) text = value;  // not UTF-8: the bytes as they are
  // Too small a buffer yields the size needed including the terminator, success the length without
  // it. For a value of 3 bytes, size 3 returns 4 and copies nothing, while size 4 copies and
  // returns 3.
  if (buffer == nullptr || size <= text.size()) return static_cast<DWORD>(text.size() + 1);
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  // An empty value also returns 0, so the cleared error is what tells it from a missing variable.
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(text.size());
}

void OutputDebugString(LPCSTR text) {
  if (text != nullptr) AfxTrace("%s", text);
}
