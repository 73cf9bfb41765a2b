// The calling thread's last error code, as the Win32 calls set it, and the codes this layer uses.
#pragma once

#include "compat/wintypes.h"

// Each thread has its own last error; a new thread starts with ERROR_SUCCESS.
DWORD GetLastError();
void SetLastError(DWORD errorCode);

#define ERROR_SUCCESS 0
#define NO_ERROR 0
#define ERROR_FILE_NOT_FOUND 2
#define ERROR_PATH_NOT_FOUND 3
#define ERROR_ACCESS_DENIED 5
#define ERROR_INVALID_HANDLE 6
#define ERROR_NOT_ENOUGH_MEMORY 8
#define ERROR_BAD_FORMAT 11
#define ERROR_OUTOFMEMORY 14
#define ERROR_HANDLE_DISK_FULL 39
#define ERROR_NOT_SUPPORTED 50
#define ERROR_INVALID_PARAMETER 87
#define ERROR_DISK_FULL 112
#define ERROR_INSUFFICIENT_BUFFER 122
#define ERROR_INVALID_NAME 123
#define ERROR_MOD_NOT_FOUND 126
#define ERROR_PROC_NOT_FOUND 127
#define ERROR_BUSY 170
#define ERROR_ALREADY_EXISTS 183
#define ERROR_NOT_OWNER 288
#define ERROR_TIMEOUT 1460

namespace compat {
// Win32 error code for a POSIX errno value (ERROR_ACCESS_DENIED for EACCES, and so on).
DWORD Win32ErrorFromErrno(int errnoValue);
}  // namespace compat
