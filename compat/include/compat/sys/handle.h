// Kernel-object handles (threads, events, mutexes, file mappings, processes) and waiting on them.
#pragma once

#include "compat/wintypes.h"

struct SECURITY_ATTRIBUTES {
  DWORD nLength;
  LPVOID lpSecurityDescriptor;
  BOOL bInheritHandle;
};
typedef SECURITY_ATTRIBUTES* LPSECURITY_ATTRIBUTES;

#define INFINITE 0xFFFFFFFFu
#define WAIT_OBJECT_0 0x00000000u
#define WAIT_ABANDONED 0x00000080u
#define WAIT_ABANDONED_0 WAIT_ABANDONED
#define WAIT_TIMEOUT 0x00000102u
#define WAIT_FAILED 0xFFFFFFFFu
#define MAXIMUM_WAIT_OBJECTS 64

#define SYNCHRONIZE 0x00100000u
#define STANDARD_RIGHTS_REQUIRED 0x000F0000u

// Closes one handle. The object itself lives on while other handles (or, for a mapping, views)
// still refer to it. False with ERROR_INVALID_HANDLE for a handle that is not open.
BOOL CloseHandle(HANDLE handle);

// Waits until the object is signalled or the timeout (milliseconds, or INFINITE) passes.
// Threads and processes are signalled once they have ended; an auto-reset event is reset by the
// wait that sees it; a mutex is taken by the waiting thread (WAIT_ABANDONED when its previous
// owner ended without releasing it; the caller owns it then too).
DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds);

// Waits for any (waitAll FALSE: result WAIT_OBJECT_0 + the lowest signalled index) or all of the
// objects. Threads, processes, events and unnamed mutexes can be mixed; a named mutex can be
// waited on only alone (WAIT_FAILED with ERROR_NOT_SUPPORTED otherwise).
DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds);

namespace compat {
// How long the Win32 calls that create or open a named object wait for another process that is
// still setting up an object of that name.
constexpr DWORD kSharedObjectWaitMs = 10000;
}  // namespace compat
