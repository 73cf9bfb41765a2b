// The per-thread last error, and errno translation.
#include <cerrno>

#include "compat/sys/lasterror.h"

namespace {
// Each thread begins at ERROR_SUCCESS and sees only its own value, so a failure on one thread
// cannot replace the code another is about to read.
thread_local DWORD lastError = ERROR_SUCCESS;
}

DWORD GetLastError() { return lastError; }

void SetLastError(DWORD errorCode) { lastError = errorCode; }

namespace compat {

// Works on the value passed in and only returns the translation; a caller that wants it as the
// last error hands it to SetLastError.
DWORD Win32ErrorFromErrno(int errnoValue) {
  switch (errnoValue) {
    case 0: return ERROR_SUCCESS;
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM: return ERROR_ACCESS_DENIED;
    case EBADF: return ERROR_INVALID_HANDLE;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    case ENOEXEC: return ERROR_BAD_FORMAT;
    case EEXIST: return ERROR_ALREADY_EXISTS;
    case ENAMETOOLONG: return ERROR_INVALID_NAME;
    case EINVAL: return ERROR_INVALID_PARAMETER;
    case EBUSY:
    case EAGAIN: return ERROR_BUSY;
    case ETIMEDOUT: return ERROR_TIMEOUT;
    case ENOSPC:
    case EDQUOT: return ERROR_DISK_FULL;
    case ENOSYS:
    case ENOTSUP: return ERROR_NOT_SUPPORTED;
    // An unlisted value such as EIO comes out the same as EINVAL.
    default: return ERROR_INVALID_PARAMETER;
  }
}

}  // namespace compat
