// What the system's code asks of the operating system: its version (this layer answers as an NT
// 5.1 system, so version probes take their newest branch), environment variables in GBK, and debug
// output, which goes to the trace.
#pragma once

#include "compat/wintypes.h"

#define VER_PLATFORM_WIN32s 0
#define VER_PLATFORM_WIN32_WINDOWS 1
#define VER_PLATFORM_WIN32_NT 2
#define ERROR_ENVVAR_NOT_FOUND 203

struct OSVERSIONINFO {
  DWORD dwOSVersionInfoSize;
  DWORD dwMajorVersion;
  DWORD dwMinorVersion;
  DWORD dwBuildNumber;
  DWORD dwPlatformId;
  char szCSDVersion[128];
};
typedef OSVERSIONINFO OSVERSIONINFOA;
typedef OSVERSIONINFO* LPOSVERSIONINFO;

struct OSVERSIONINFOEX {
  DWORD dwOSVersionInfoSize;
  DWORD dwMajorVersion;
  DWORD dwMinorVersion;
  DWORD dwBuildNumber;
  DWORD dwPlatformId;
  char szCSDVersion[128];
  WORD wServicePackMajor;
  WORD wServicePackMinor;
  WORD wSuiteMask;
  BYTE wProductType;
  BYTE wReserved;
};
static_assert(sizeof(OSVERSIONINFO) == 148 && sizeof(OSVERSIONINFOEX) == 156, "version records");

// Low byte major version, next byte minor, high word the build; below 0x80000000 for NT.
DWORD GetVersion();
// Fills an OSVERSIONINFO or OSVERSIONINFOEX, told apart by dwOSVersionInfoSize (any other size:
// FALSE with ERROR_INSUFFICIENT_BUFFER).
BOOL GetVersionEx(OSVERSIONINFO* info);
// The value as GBK. Returns its length without the NUL, or, when the buffer is too small (or
// null), the size needed with the NUL; 0 with ERROR_ENVVAR_NOT_FOUND when it is not set.
DWORD GetEnvironmentVariable(LPCSTR name, LPSTR buffer, DWORD size);
// The text goes to the trace (the process log once one is installed).
void OutputDebugString(LPCSTR text);
