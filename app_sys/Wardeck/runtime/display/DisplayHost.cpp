// The host in force, and what a display window gets without one: the user library's log-in and
// nothing else.
#include "display/DisplayHost.h"

#include "Jonquel/Rbac.h"

namespace {

CDisplayHost* g_installedHost = nullptr;
CDisplayHost* (*g_findProgramHost)() = nullptr;

CDisplayHost& NoHost() {
  static CDisplayHost none;
  return none;
}

}  // namespace

CDisplayHost& DisplayHost() {
  if (g_installedHost != nullptr) return *g_installedHost;
  if (g_findProgramHost != nullptr) {
    if (CDisplayHost* host = g_findProgramHost()) return *host;
  }
  return NoHost();
}

bool HasDisplayHost() { return &DisplayHost() != &NoHost(); }

void SetDisplayHost(CDisplayHost* host) { g_installedHost = host; }

void SetProgramHostFinder(CDisplayHost* (*find)()) { g_findProgramHost = find; }

CString CDisplayHost::UserName() {
  char user[32] = {};
  if (RBAC_GetUserRoleDescription(user, nullptr, nullptr, nullptr) != 1) return CString();
  return CString(user);
}
