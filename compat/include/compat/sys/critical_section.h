// Critical sections: recursive locks within one process, as CRITICAL_SECTION and CCriticalSection.
#pragma once

#include <pthread.h>

#include "compat/wintypes.h"

struct CRITICAL_SECTION {
  pthread_mutex_t mutex;
};
typedef CRITICAL_SECTION* LPCRITICAL_SECTION;

void InitializeCriticalSection(LPCRITICAL_SECTION section);
void DeleteCriticalSection(LPCRITICAL_SECTION section);
// The owning thread may enter again; it must leave as often as it entered.
void EnterCriticalSection(LPCRITICAL_SECTION section);
BOOL TryEnterCriticalSection(LPCRITICAL_SECTION section);
void LeaveCriticalSection(LPCRITICAL_SECTION section);

class CCriticalSection {
 public:
  CCriticalSection();
  ~CCriticalSection();
  CCriticalSection(const CCriticalSection&) = delete;
  CCriticalSection& operator=(const CCriticalSection&) = delete;

  // The timeout of the MFC signature is ignored: a critical section is always waited for.
  BOOL Lock();
  BOOL Lock(DWORD timeout);
  BOOL Unlock();
  operator CRITICAL_SECTION*() { return &m_sect; }

  CRITICAL_SECTION m_sect;
};
