// The edit right: "graphedt" of the workstation's user, asked of Jonquel every time. The editor
// keeps no password of its own; the log-in is Jonquel's dialog.
#include "Drafton/EditorDefaults.h"
#include "Jonquel/Rbac.h"

namespace {

constexpr char kEditRight[] = "graphedt";
// Wider than Jonquel ever fills: user names take at most 24 bytes, roles 255.
constexpr int kUserSize = 40;
constexpr int kRoleSize = 4000;

// User and role of the workstation, or "空用户" and "无" when Jonquel cannot tell one.
void ReadUserAndRole(CString& userOut, CString& roleOut) {
  char user[kUserSize] = {};
  char role[kRoleSize] = {};
  if (RBAC_GetUserRoleDescription(user, nullptr, nullptr, role) != 1) {
    userOut = "空用户";
    roleOut = "无";
  } else {
    userOut = user;
    roleOut = role;
  }
}

}  // namespace

int CEditorDefaults::CheckEditRight(BOOL relogin) {
  m_nEditRight = jonquel::HoldsPrivilege(kEditRight) ? 1 : 0;
  if (!relogin && m_nEditRight != 0) {
    ReadUserAndRole(m_strUser, m_strRole);
    return 1;
  }
  if (RBAC_Login(kEditRight, 3, 0, 0, 0) != 0) RefreshUserRight();
  return m_nEditRight;
}

void CEditorDefaults::RefreshUserRight() {
  CString user, role;
  ReadUserAndRole(user, role);
  m_nEditRight = jonquel::HoldsPrivilege(kEditRight) ? 1 : 0;
  m_strUser = user;
  m_strRole = role;
}
