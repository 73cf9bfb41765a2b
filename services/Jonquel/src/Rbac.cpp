// The RBAC_ entry points: arguments checked, dialogs asked, the work left to Login.cpp.
#include "Jonquel/Rbac.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>

#include "Jonquel/Failures.h"
#include "Jonquel/Login.h"
#include "compat/diag.h"
#include "compat/gbk.h"
#include "compat/wnd/modal.h"

using namespace jonquel;

namespace {

// Sizes the callers' buffers are known to have at least.
constexpr size_t kUserField = kMaxUserName + 2;   // 25
constexpr size_t kRoleField = kMaxRoleName + 1;   // 255
constexpr size_t kTextField = 40;

std::string TextOf(const char* s) { return s ? std::string(s) : std::string(); }

}  // namespace

int RBAC_Initialize() {
  std::string error;
  if (!ReloadSettings(error)) return 0;
  if (std::shared_ptr<const Settings> settings = CurrentSettings()) PrepareFailureStore(*settings);
  return AttachWorkstation() ? 1 : 0;
}

int RBAC_Login(const char* functionCode, int tries, int offerUser, int startUp, int beforeExit) {
  if (CurrentSettings() == nullptr) return 0;
  DialogRequest request;
  request.kind = DialogKind::kLogin;
  request.functionCode = TextOf(functionCode);
  request.startUp = startUp != 0;
  request.beforeExit = beforeExit != 0;
  if (offerUser != 0) {
    WorkstationLogin login;
    if (ReadWorkstation(login) && login.loggedIn) request.userName = login.user;
  }
  request.tries = std::clamp(tries, 1, 10);
  return RunCredentialDialog(request).result == IDOK ? 1 : 0;
}

int RBAC_InitUserInfo(int /*flags*/, const char* user, const char* password) {
  if (CurrentSettings() == nullptr) return -1;
  if (user == nullptr || password == nullptr) return 0;
  return LogIn(user, password) == LoginResult::kAccepted ? 1 : 0;
}

int RBAC_SpecLogin(const char* functionCode, char* name, char* text) {
  if (name != nullptr) gbk::CopyToField(name, kUserField, "");
  if (text != nullptr) gbk::CopyToField(text, kTextField, "你");
  if (functionCode == nullptr || CurrentSettings() == nullptr) return 0;
  WorkstationLogin login;
  if (!ReadWorkstation(login) || !login.loggedIn || login.locked) return 0;
  DialogRequest request;
  request.kind = DialogKind::kSupervisor;
  request.functionCode = functionCode;
  DialogOutcome outcome = RunCredentialDialog(request);
  if (outcome.result != IDOK) {
    // The message names whoever was refused last; "你" when nobody was checked.
    if (text != nullptr && !outcome.user.empty()) gbk::CopyToField(text, kTextField, outcome.user);
    return 0;
  }
  if (name != nullptr) gbk::CopyToField(name, kUserField, outcome.user);
  if (text != nullptr) gbk::CopyToField(text, kTextField, "");
  return 1;
}

int RBAC_CheckPrivilege(const char* functionCode) {
  if (functionCode == nullptr) return 0;
  ActiveUser active;
  if (!GetActiveUser(active)) return 0;
  const std::vector<std::string>& held = active.role->privileges;
  return std::find(held.begin(), held.end(), functionCode) != held.end() ? 1 : 0;
}

int RBAC_GetUserRoleDescription(char* user, char* user2, char* role2, char* role) {
  // Callers keep whatever is filled, so every buffer given is filled, with empty texts when
  // nobody is logged in.
  WorkstationLogin login;
  bool known = CurrentSettings() != nullptr && ReadWorkstation(login) && login.loggedIn;
  if (!known) login = WorkstationLogin();
  for (char* field : {user, user2})
    if (field != nullptr) gbk::CopyToField(field, kUserField, login.user);
  for (char* field : {role, role2})
    if (field != nullptr) gbk::CopyToField(field, kRoleField, login.role);
  return known ? 1 : 0;
}

int RBAC_GetRolePLevel(const char* roleDescription, void* result) {
  std::int32_t words[2] = {0, 0};
  std::shared_ptr<const Settings> settings = CurrentSettings();
  const Role* role = settings != nullptr && roleDescription != nullptr ? settings->FindRole(roleDescription) : nullptr;
  if (role != nullptr) {
    words[0] = 1;
    words[1] = role->level;
  }
  if (result != nullptr) std::memcpy(result, words, sizeof words);
  return role != nullptr ? 1 : 0;
}

int RBAC_LoginLock() {
  if (Lock() != LoginResult::kAccepted) return 0;
  DialogRequest request;
  request.kind = DialogKind::kLock;
  // The lock has no way out but a valid log-in: a dialog ended otherwise comes back. Headless, the
  // run ends when the queued answers do, and the workstation stays locked.
  while (compat::modal::PendingAnswers() > 0 || compat::modal::IsInteractive()) {
    DialogOutcome outcome = RunCredentialDialog(request);
    if (outcome.result == IDOK) return 1;
    if (!IsRefusal(outcome.check)) return 0;
  }
  TRACE("rbac: no answer for the lock dialog: the workstation stays locked\n");
  return 0;
}

int RBAC_Logout(int /*flags*/) { return LogOut() == LoginResult::kAccepted ? 1 : 0; }
