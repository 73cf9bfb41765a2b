// CWinThread and AfxBeginThread.
#include "compat/sys/winthread.h"

#include "compat/sys/handle.h"

namespace {
// Set by ThreadEntry for the length of the thread's work, so AfxGetThread gives null on a thread
// that was not started through a CWinThread.
thread_local CWinThread* currentThread = nullptr;
}

CWinThread::CWinThread() : CWinThread(nullptr, nullptr) {}

CWinThread::CWinThread(AFX_THREADPROC proc, LPVOID parameter)
    : m_hThread(nullptr), m_nThreadID(0), m_bAutoDelete(TRUE), m_pfnThreadProc(proc), m_pThreadParams(parameter) {}

// Closing the handle does not stop the thread. When the thread deletes its own object, its exit
// code is still recorded afterwards, as the running thread holds its state itself.
CWinThread::~CWinThread() {
  if (m_hThread != nullptr) ::CloseHandle(m_hThread);
}

BOOL CWinThread::CreateThread(DWORD createFlags, UINT stackSize, LPSECURITY_ATTRIBUTES attributes) {
  // One object starts at most one thread; the handle is kept until destruction, so a second call
  // fails even after the thread has ended.
  if (m_hThread != nullptr) return FALSE;
  // Always held back until the members are set, so the thread never sees a half-made object.
  m_hThread = ::CreateThread(attributes, stackSize, &CWinThread::ThreadEntry, this, CREATE_SUSPENDED, &m_nThreadID);
  if (m_hThread == nullptr) return FALSE;
  // Once resumed, the thread may finish and delete this object at any time, so no member may be
  // touched after this call.
  if ((createFlags & CREATE_SUSPENDED) == 0) ::ResumeThread(m_hThread);
  return TRUE;
}

DWORD CWinThread::ResumeThread() { return ::ResumeThread(m_hThread); }

BOOL CWinThread::SetThreadPriority(int priority) { return ::SetThreadPriority(m_hThread, priority); }

int CWinThread::GetThreadPriority() { return ::GetThreadPriority(m_hThread); }

// FALSE makes ThreadEntry skip Run and take the exit code from ExitInstance; a derived class
// returns TRUE to have Run called.
BOOL CWinThread::InitInstance() { return FALSE; }

int CWinThread::Run() { return ExitInstance(); }

int CWinThread::ExitInstance() { return 0; }

void CWinThread::Delete() {
  if (m_bAutoDelete) delete this;
}

// Runs the given procedure if there is one, otherwise the overridable InitInstance, Run and
// ExitInstance sequence.
DWORD CWinThread::ThreadEntry(LPVOID self) {
  auto* thread = static_cast<CWinThread*>(self);
  currentThread = thread;
  DWORD exitCode;
  if (thread->m_pfnThreadProc != nullptr)
    exitCode = thread->m_pfnThreadProc(thread->m_pThreadParams);
  else if (thread->InitInstance())
    exitCode = static_cast<DWORD>(thread->Run());
  else
    exitCode = static_cast<DWORD>(thread->ExitInstance());
  currentThread = nullptr;
  // May free the object, so the exit code is kept in a local and currentThread is cleared
  // beforehand.
  thread->Delete();
  return exitCode;
}

CWinThread* AfxBeginThread(AFX_THREADPROC proc, LPVOID parameter, int priority, UINT stackSize, DWORD createFlags,
                           LPSECURITY_ATTRIBUTES attributes) {
  if (proc == nullptr) return nullptr;
  auto* thread = new CWinThread(proc, parameter);
  // Held back regardless of the caller's flags, so that the priority is set before the procedure
  // runs. The caller's own choice is applied further down.
  if (!thread->CreateThread(createFlags | CREATE_SUSPENDED, stackSize, attributes)) {
    delete thread;
    return nullptr;
  }
  thread->SetThreadPriority(priority);
  if ((createFlags & CREATE_SUSPENDED) == 0) thread->ResumeThread();
  // With m_bAutoDelete left at TRUE and the thread running, the object may already be gone here. A
  // caller that needs the pointer should create the thread suspended and clear the flag before
  // resuming it.
  return thread;
}

CWinThread* AfxGetThread() { return currentThread; }
