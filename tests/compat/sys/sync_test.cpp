// Threads, events, waits, critical sections, unnamed mutexes and the last error.
#include <gtest/gtest.h>

#include <atomic>

#include "compat/sys/all.h"

namespace {

// Exercises the Win32-style threads, events, locks, interlocked operations, last error and mutexes
// of the compat layer with real threads. Small thread bodies turn what they saw into an exit code,
// so a test first waits on the thread handle and then reads the answer with GetExitCodeThread.
// Threads reach shared state through the pointer passed as their parameter. Waits with a zero
// timeout poll an object's state, while INFINITE waits stand where progress must come.
DWORD ReturnParameter(LPVOID parameter) { return static_cast<DWORD>(reinterpret_cast<std::uintptr_t>(parameter)); }

DWORD WaitOnEvent(LPVOID event) { return WaitForSingleObject(static_cast<HANDLE>(event), INFINITE); }

TEST(SysThreads, HandleIsSignalledWithTheExitCodeWhenTheThreadEnds) {
  DWORD id = 0;
  // 42 travels as the pointer value itself and is never dereferenced, so nothing has to outlive
  // the thread.
  HANDLE thread = CreateThread(nullptr, 0, ReturnParameter, reinterpret_cast<LPVOID>(42), 0, &id);
  ASSERT_NE(thread, nullptr);
  EXPECT_NE(id, 0u);
  EXPECT_NE(id, GetCurrentThreadId());
  ASSERT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
  DWORD code = 0;
  ASSERT_TRUE(GetExitCodeThread(thread, &code));
  EXPECT_EQ(code, 42u);
  EXPECT_TRUE(CloseHandle(thread));
  // The first close ends the handle's validity: closing it again is refused, and a later wait
  // fails instead of blocking.
  EXPECT_FALSE(CloseHandle(thread));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_FAILED);
}

TEST(SysThreads, SuspendedThreadRunsOnlyAfterResume) {
  // The gate starts signalled, so the timeout below can only come from the suspension, not from
  // the thread's own wait.
  HANDLE gate = CreateEvent(nullptr, TRUE, TRUE, nullptr);
  HANDLE thread = CreateThread(nullptr, 0, WaitOnEvent, gate, CREATE_SUSPENDED, nullptr);
  ASSERT_NE(thread, nullptr);
  EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_TIMEOUT);
  DWORD code = 0;
  GetExitCodeThread(thread, &code);
  EXPECT_EQ(code, STILL_ACTIVE);
  // ResumeThread returns the suspend count from before the call: 1 drops to 0 and the thread runs.
  EXPECT_EQ(ResumeThread(thread), 1u);
  EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
  CloseHandle(thread);
  CloseHandle(gate);
}

TEST(SysEvents, AutoResetLetsOneWaitThroughManualResetLetsAll) {
  HANDLE autoReset = CreateEvent(nullptr, FALSE, FALSE, nullptr);
  HANDLE manual = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  EXPECT_EQ(WaitForSingleObject(autoReset, 0), WAIT_TIMEOUT);

  SetEvent(autoReset);
  // The successful wait itself resets the event, so the next one times out without a ResetEvent.
  EXPECT_EQ(WaitForSingleObject(autoReset, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(autoReset, 0), WAIT_TIMEOUT);

  SetEvent(manual);
  EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_OBJECT_0);
  ResetEvent(manual);
  EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_TIMEOUT);
  CloseHandle(autoReset);
  CloseHandle(manual);
}

TEST(SysEvents, SetEventWakesThreadsWaitingOnIt) {
  HANDLE manual = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  HANDLE threads[3];
  for (HANDLE& thread : threads) thread = CreateThread(nullptr, 0, WaitOnEvent, manual, 0, nullptr);
  // FALSE waits for any thread; the timeout shows that none ended before the event was set.
  EXPECT_EQ(WaitForMultipleObjects(3, threads, FALSE, 0), WAIT_TIMEOUT);
  SetEvent(manual);
  // TRUE needs all three threads ended. With an auto-reset event, one SetEvent would release a
  // single thread and this wait would never return.
  EXPECT_EQ(WaitForMultipleObjects(3, threads, TRUE, INFINITE), WAIT_OBJECT_0);
  for (HANDLE thread : threads) {
    // Starts at 1 because the expected WAIT_OBJECT_0 is 0, so a code that was never written fails
    // the check.
    DWORD code = 1;
    GetExitCodeThread(thread, &code);
    EXPECT_EQ(code, WAIT_OBJECT_0);
    CloseHandle(thread);
  }
  CloseHandle(manual);
}

// The script worker's loop: wait for {stop, work}, any; the lowest signalled index wins.
TEST(SysEvents, WaitForMultipleObjectsReportsTheLowestSignalledIndex) {
  HANDLE stop = CreateEvent(nullptr, FALSE, FALSE, nullptr);
  HANDLE work = CreateEvent(nullptr, FALSE, FALSE, nullptr);
  HANDLE both[2] = {stop, work};
  EXPECT_EQ(WaitForMultipleObjects(2, both, FALSE, 0), WAIT_TIMEOUT);

  SetEvent(work);
  EXPECT_EQ(WaitForMultipleObjects(2, both, FALSE, INFINITE), WAIT_OBJECT_0 + 1);
  EXPECT_EQ(WaitForMultipleObjects(2, both, FALSE, 0), WAIT_TIMEOUT);  // auto reset consumed it

  SetEvent(work);
  SetEvent(stop);
  // Stop wins although work was set first. Only the reported event is consumed, so work is still
  // signalled for the next wait.
  EXPECT_EQ(WaitForMultipleObjects(2, both, FALSE, INFINITE), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForMultipleObjects(2, both, FALSE, INFINITE), WAIT_OBJECT_0 + 1);

  // Waiting for all takes nothing until all are signalled.
  SetEvent(stop);
  // Work was consumed above and just stop is signalled; the poll after this one proves that the
  // failed wait left stop set.
  EXPECT_EQ(WaitForMultipleObjects(2, both, TRUE, 0), WAIT_TIMEOUT);
  EXPECT_EQ(WaitForSingleObject(stop, 0), WAIT_OBJECT_0);
  CloseHandle(stop);
  CloseHandle(work);
}

TEST(SysEvents, BadArgumentsFailCleanly) {
  HANDLE none[1] = {nullptr};
  // A null handle and an empty array fail with different errors: invalid handle for the first,
  // invalid parameter for the second.
  EXPECT_EQ(WaitForMultipleObjects(1, none, FALSE, 0), WAIT_FAILED);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_EQ(WaitForMultipleObjects(0, none, FALSE, 0), WAIT_FAILED);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_FALSE(SetEvent(nullptr));
  EXPECT_EQ(CreateEvent(nullptr, FALSE, FALSE, "named"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_SUPPORTED));
}

// The threads change plain only while holding lock, and atomic only through InterlockedIncrement,
// so each count tests one mechanism.
struct Counter {
  CCriticalSection lock;
  long plain = 0;
  volatile LONG atomic = 0;
};

DWORD AddMany(LPVOID parameter) {
  auto* counter = static_cast<Counter*>(parameter);
  for (int i = 0; i < 10000; ++i) {
    counter->lock.Lock();
    counter->lock.Lock();  // recursive: the owner enters again
    ++counter->plain;
    // Every Lock needs its own Unlock: after the first one this thread still owns the section.
    counter->lock.Unlock();
    counter->lock.Unlock();
    InterlockedIncrement(&counter->atomic);
  }
  return 0;
}

TEST(SysCriticalSections, RecursiveLockKeepsCountsExactAcrossThreads) {
  Counter counter;
  HANDLE threads[4];
  for (HANDLE& thread : threads) thread = CreateThread(nullptr, 0, AddMany, &counter, 0, nullptr);
  // The counter lives on this stack, so all threads must end before it is read or goes out of
  // scope. 4 threads of 10000 rounds give 40000.
  ASSERT_EQ(WaitForMultipleObjects(4, threads, TRUE, INFINITE), WAIT_OBJECT_0);
  for (HANDLE thread : threads) CloseHandle(thread);
  EXPECT_EQ(counter.plain, 40000);
  EXPECT_EQ(counter.atomic, 40000);
}

TEST(SysCriticalSections, TryEnterFailsWhileAnotherThreadOwnsIt) {
  CRITICAL_SECTION section;
  InitializeCriticalSection(&section);
  // Held until the other thread has ended, so its attempt is certain to find the section taken.
  EnterCriticalSection(&section);
  HANDLE thread = CreateThread(
      nullptr, 0,
      [](LPVOID p) -> DWORD {
        auto* s = static_cast<LPCRITICAL_SECTION>(p);
        BOOL got = TryEnterCriticalSection(s);
        if (got) LeaveCriticalSection(s);
        return static_cast<DWORD>(got);
      },
      &section, 0, nullptr);
  WaitForSingleObject(thread, INFINITE);
  DWORD code = 1;
  GetExitCodeThread(thread, &code);
  EXPECT_EQ(code, 0u);
  EXPECT_TRUE(TryEnterCriticalSection(&section));  // the owner may enter again
  LeaveCriticalSection(&section);
  // Two leaves pair with the first enter and the successful try; the section must be free before
  // it is deleted.
  LeaveCriticalSection(&section);
  CloseHandle(thread);
  DeleteCriticalSection(&section);
}

TEST(SysInterlocked, OperationsReturnWhatWin32Returns) {
  volatile LONG value = 5;
  // Increment and decrement return the new value; the exchange, compare and add forms return the
  // old one.
  EXPECT_EQ(InterlockedIncrement(&value), 6);
  EXPECT_EQ(InterlockedDecrement(&value), 5);
  EXPECT_EQ(InterlockedExchange(&value, 9), 5);
  EXPECT_EQ(InterlockedCompareExchange(&value, 1, 8), 9);  // no match: unchanged
  EXPECT_EQ(value, 9);
  EXPECT_EQ(InterlockedCompareExchange(&value, 1, 9), 9);
  EXPECT_EQ(value, 1);
  EXPECT_EQ(InterlockedExchangeAdd(&value, 10), 1);
  EXPECT_EQ(value, 11);
}

TEST(SysLastError, IsKeptPerThread) {
  SetLastError(1234);
  HANDLE thread = CreateThread(
      nullptr, 0,
      [](LPVOID) -> DWORD {
        // Read before the thread sets its own error and handed back as the exit code: 0 shows that
        // the creator's 1234 is not visible here.
        DWORD seen = GetLastError();
        SetLastError(99);
        return seen;
      },
      nullptr, 0, nullptr);
  WaitForSingleObject(thread, INFINITE);
  DWORD seen = 1;
  GetExitCodeThread(thread, &seen);
  EXPECT_EQ(seen, 0u);
  SetLastError(1234);
  EXPECT_EQ(GetLastError(), 1234u);
  CloseHandle(thread);
}

// Returns while still owning the mutex, which is what leaves it abandoned.
DWORD TakeMutexAndEnd(LPVOID mutex) { return WaitForSingleObject(static_cast<HANDLE>(mutex), INFINITE); }

TEST(SysUnnamedMutex, IsRecursiveOwnedPerThreadAndAbandonedWhenItsOwnerEnds) {
  // TRUE makes this thread the owner at once. The wait below is a second acquisition, so two
  // releases succeed and the third finds no ownership left.
  HANDLE mutex = CreateMutex(nullptr, TRUE, nullptr);
  ASSERT_NE(mutex, nullptr);
  EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_OBJECT_0);  // the owner again
  EXPECT_TRUE(ReleaseMutex(mutex));
  EXPECT_TRUE(ReleaseMutex(mutex));
  EXPECT_FALSE(ReleaseMutex(mutex));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_OWNER));

  HANDLE thread = CreateThread(nullptr, 0, TakeMutexAndEnd, mutex, 0, nullptr);
  WaitForSingleObject(thread, INFINITE);
  CloseHandle(thread);
  // The thread ended holding it: the next waiter gets it, told that it was abandoned.
  EXPECT_EQ(WaitForSingleObject(mutex, INFINITE), WAIT_ABANDONED);
  // WAIT_ABANDONED still grants ownership, so a release is due.
  EXPECT_TRUE(ReleaseMutex(mutex));
  CloseHandle(mutex);
}

UINT WorkerSetsFlag(LPVOID flag) {
  static_cast<std::atomic<int>*>(flag)->store(7);
  return 3;
}

TEST(SysWinThread, AfxBeginThreadRunsTheWorkerFunction) {
  std::atomic<int> flag{0};
  CWinThread* thread = AfxBeginThread(WorkerSetsFlag, &flag, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
  ASSERT_NE(thread, nullptr);
  // Cleared while the thread is still suspended: an MFC thread object otherwise deletes itself
  // when its thread ends, and m_hThread would then be read from freed memory. The test deletes it
  // instead.
  thread->m_bAutoDelete = FALSE;
  EXPECT_NE(thread->m_nThreadID, 0u);
  thread->ResumeThread();
  ASSERT_EQ(WaitForSingleObject(thread->m_hThread, INFINITE), WAIT_OBJECT_0);
  DWORD code = 0;
  GetExitCodeThread(thread->m_hThread, &code);
  EXPECT_EQ(code, 3u);
  EXPECT_EQ(flag.load(), 7);
  delete thread;
}

}  // namespace
