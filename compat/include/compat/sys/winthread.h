// CWinThread and AfxBeginThread, worker-function form. The user-interface form (message loop,
// main window) builds on the virtual InitInstance/Run/ExitInstance hooks.
#pragma once

#include "compat/sys/thread.h"

typedef UINT (*AFX_THREADPROC)(LPVOID parameter);

class CWinThread {
 public:
  // For derived classes that override InitInstance/Run.
  CWinThread();
  // A worker: the thread runs proc(parameter) and ends with its result.
  CWinThread(AFX_THREADPROC proc, LPVOID parameter);
  virtual ~CWinThread();
  CWinThread(const CWinThread&) = delete;
  CWinThread& operator=(const CWinThread&) = delete;

  // Starts the thread (held back with CREATE_SUSPENDED until ResumeThread). False when already
  // started or the thread cannot be made.
  BOOL CreateThread(DWORD createFlags = 0, UINT stackSize = 0, LPSECURITY_ATTRIBUTES attributes = nullptr);
  DWORD ResumeThread();
  BOOL SetThreadPriority(int priority);
  int GetThreadPriority();
  operator HANDLE() const { return m_hThread; }

  // Thread body when there is no worker function: InitInstance, then Run when it succeeded;
  // ExitInstance when it failed. The default InitInstance fails, the default Run returns
  // ExitInstance's result.
  virtual BOOL InitInstance();
  virtual int Run();
  virtual int ExitInstance();
  // Called on the thread when it ends with m_bAutoDelete set: deletes the object (and so closes
  // m_hThread). Callers that wait on m_hThread clear m_bAutoDelete first and delete the object.
  virtual void Delete();

  HANDLE m_hThread;
  DWORD m_nThreadID;
  BOOL m_bAutoDelete;
  AFX_THREADPROC m_pfnThreadProc;
  LPVOID m_pThreadParams;

 private:
  static DWORD ThreadEntry(LPVOID self);
};

// Creates and starts a worker thread running proc(parameter); null when it cannot be started.
// The returned object deletes itself when the thread ends unless m_bAutoDelete is cleared (start
// with CREATE_SUSPENDED to clear it safely before the thread runs).
CWinThread* AfxBeginThread(AFX_THREADPROC proc, LPVOID parameter, int priority = THREAD_PRIORITY_NORMAL,
                           UINT stackSize = 0, DWORD createFlags = 0,
                           LPSECURITY_ATTRIBUTES attributes = nullptr);
// The CWinThread whose thread is calling, or null on a thread not started through CWinThread.
CWinThread* AfxGetThread();
