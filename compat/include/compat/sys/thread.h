// Threads with the Win32 names. A thread handle is signalled when the thread has ended.
#pragma once

#include "compat/sys/handle.h"

typedef DWORD (*LPTHREAD_START_ROUTINE)(LPVOID parameter);

#define CREATE_SUSPENDED 0x00000004u
#define STILL_ACTIVE 259u

#define THREAD_PRIORITY_LOWEST (-2)
#define THREAD_PRIORITY_BELOW_NORMAL (-1)
#define THREAD_PRIORITY_NORMAL 0
#define THREAD_PRIORITY_ABOVE_NORMAL 1
#define THREAD_PRIORITY_HIGHEST 2
#define THREAD_PRIORITY_TIME_CRITICAL 15
#define THREAD_PRIORITY_IDLE (-15)

// Starts routine(parameter) on a new thread (held back until ResumeThread with CREATE_SUSPENDED).
// The stack size and the security attributes are accepted and ignored. Closing the handle does
// not stop the thread.
HANDLE CreateThread(LPSECURITY_ATTRIBUTES attributes, size_t stackSize, LPTHREAD_START_ROUTINE routine,
                    LPVOID parameter, DWORD creationFlags, LPDWORD threadId);
// Starts a thread created with CREATE_SUSPENDED; returns the previous suspend count (1), or 0
// for a thread already running, or (DWORD)-1 for a handle that is not a thread.
DWORD ResumeThread(HANDLE thread);
// The routine's result once the thread has ended, STILL_ACTIVE before.
BOOL GetExitCodeThread(HANDLE thread, LPDWORD exitCode);
// Priorities are recorded only; every thread runs at the normal priority.
BOOL SetThreadPriority(HANDLE thread, int priority);
int GetThreadPriority(HANDLE thread);

// The kernel's id of the calling thread (unique among the live threads of the machine).
DWORD GetCurrentThreadId();
DWORD GetCurrentProcessId();
