// Mutexes with the Win32 names. A named mutex is shared by every process of the same user and
// KVROOT: the name exists while any process holds a handle to it (so a program can tell that
// another instance runs), and a mutex whose owning thread or process ended is handed to the next
// waiter as abandoned (WAIT_ABANDONED). Ownership is per thread and recursive.
#pragma once

#include "compat/sys/handle.h"

#define MUTEX_ALL_ACCESS 0x001F0001u
#define MUTEX_MODIFY_STATE 0x0001u

// Creates the mutex, or opens it when the name exists already: then GetLastError() is
// ERROR_ALREADY_EXISTS and initialOwner is ignored. A null name makes a mutex of this process.
HANDLE CreateMutex(LPSECURITY_ATTRIBUTES attributes, BOOL initialOwner, LPCSTR name);
// Opens an existing named mutex; null with ERROR_FILE_NOT_FOUND when there is none.
HANDLE OpenMutex(DWORD desiredAccess, BOOL inheritHandle, LPCSTR name);
// Releases one level of ownership; false with ERROR_NOT_OWNER when the caller does not own it.
BOOL ReleaseMutex(HANDLE mutex);
