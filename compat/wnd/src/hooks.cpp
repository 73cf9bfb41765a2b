// CBT hooks, one chain per thread.
#include "compat/wnd/hook_api.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <vector>

#include "compat/sys/lasterror.h"
#include "compat/sys/thread.h"

namespace {

struct Hook {
  HOOKPROC proc = nullptr;
  DWORD thread = 0;
};

std::mutex g_hookLock;
// Chains by thread, newest first; the handles are the Hook objects.
std::map<DWORD, std::vector<Hook*>>* g_chains = new std::map<DWORD, std::vector<Hook*>>;

// The procedure of the hook after `after` in its chain (the newest of the thread's chain when
// after is null); null at the end or for a hook that is gone. Pointers are only compared here, so
// a hook unhooked meanwhile is never read.
HOOKPROC NextProc(DWORD thread, const void* after) {
  std::lock_guard<std::mutex> hold(g_hookLock);
  for (auto& [owner, chain] : *g_chains) {
    if (after == nullptr && owner != thread) continue;
    if (after == nullptr) return chain.empty() ? nullptr : chain.front()->proc;
    auto at = std::find(chain.begin(), chain.end(), after);
    if (at == chain.end()) continue;
    return at + 1 == chain.end() ? nullptr : (*(at + 1))->proc;
  }
  return nullptr;
}

}  // namespace

HHOOK SetWindowsHookEx(int idHook, HOOKPROC proc, HINSTANCE, DWORD threadId) {
  if (idHook != WH_CBT || proc == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto* hook = new Hook;
  hook->proc = proc;
  hook->thread = threadId != 0 ? threadId : GetCurrentThreadId();
  std::lock_guard<std::mutex> hold(g_hookLock);
  auto& chain = (*g_chains)[hook->thread];
  chain.insert(chain.begin(), hook);
  return reinterpret_cast<HHOOK>(hook);
}

LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam) {
  if (hook == nullptr) return 0;
  HOOKPROC next = NextProc(0, hook);
  return next ? next(code, wParam, lParam) : 0;
}

BOOL UnhookWindowsHookEx(HHOOK handle) {
  auto* hook = reinterpret_cast<Hook*>(handle);
  std::lock_guard<std::mutex> hold(g_hookLock);
  for (auto chain = g_chains->begin(); chain != g_chains->end(); ++chain) {
    auto at = std::find(chain->second.begin(), chain->second.end(), hook);
    if (at == chain->second.end()) continue;
    chain->second.erase(at);
    if (chain->second.empty()) g_chains->erase(chain);
    delete hook;
    return TRUE;
  }
  SetLastError(ERROR_INVALID_HANDLE);
  return FALSE;
}

namespace compat::wnd {

LRESULT CallCbtHooks(int code, WPARAM wParam, LPARAM lParam) {
  HOOKPROC first = NextProc(GetCurrentThreadId(), nullptr);
  return first ? first(code, wParam, lParam) : 0;
}

}  // namespace compat::wnd
