// Who acts: the workstation's logged-in user (areas through Yarrick), or an account proven by
// its password. Either way the user named by the command must be that user and hold "operator".
#include <algorithm>

#include "Internal.h"
#include "Jonquel/Login.h"
#include "Jonquel/Rbac.h"
#include "Jonquel/Settings.h"
#include "Jonquel/Workstation.h"
#include "Yarrick/AreaCheck.h"

namespace fennick {

namespace {

std::shared_ptr<const jonquel::Settings> Settings() {
  std::shared_ptr<const jonquel::Settings> s = jonquel::CurrentSettings();
  if (!s && RBAC_Initialize() != 0) s = jonquel::CurrentSettings();
  return s;
}

}  // namespace

bool CheckAccountPassword(const std::string& user, const std::string& password) {
  std::shared_ptr<const jonquel::Settings> settings = Settings();
  // The operators' own check: back-off and lock-out after failures, logged without the password.
  return settings != nullptr &&
         jonquel::CheckCredentials(*settings, user, password, "command password") == jonquel::LoginResult::kAccepted;
}

bool AccountHoldsOperator(const std::string& user) {
  std::shared_ptr<const jonquel::Settings> settings = Settings();
  const jonquel::Account* account = settings ? settings->FindAccount(user) : nullptr;
  const jonquel::Role* role = account ? settings->FindRole(account->role) : nullptr;
  return role != nullptr &&
         std::find(role->privileges.begin(), role->privileges.end(), "operator") != role->privileges.end();
}

Actor ResolveActor(const std::string& namedUser, const std::string& credentialUser) {
  Actor actor;
  std::shared_ptr<const jonquel::Settings> settings = Settings();
  if (!settings) {
    actor.reason = "用户权限设置不可用";
    return actor;
  }
  if (!credentialUser.empty()) {
    const jonquel::Account* account = settings->FindAccount(credentialUser);
    const jonquel::Role* role = account ? settings->FindRole(account->role) : nullptr;
    if (namedUser != credentialUser) {
      actor.reason = "命令用户不是已验证的用户";
    } else if (role == nullptr) {
      actor.reason = "用户不存在";
    } else if (std::find(role->privileges.begin(), role->privileges.end(), "operator") == role->privileges.end()) {
      actor.lacksPrivilege = true;
      actor.reason = "用户没有调度操作(operator)权限";
    } else {
      actor.ok = true;
      // The settings are held with the account and role they hold, whatever reloads them meanwhile.
      actor.areas = [settings, role, account](char right) {
        yarrick::UserAreas areas;
        areas.known = jonquel::IsRightLetter(right);
        areas.mask = jonquel::AreasOf(*role, *account, right);
        return areas;
      };
    }
    return actor;
  }
  jonquel::WorkstationLogin login;
  if (!jonquel::ReadWorkstation(login) || !login.loggedIn) {
    actor.reason = "没有用户登录";
  } else if (login.locked) {
    actor.reason = "工作站已锁定";
  } else if (login.user != namedUser) {
    actor.reason = "命令用户不是本机登录用户";
  } else if (!jonquel::HoldsPrivilege("operator")) {
    actor.lacksPrivilege = true;
    actor.reason = "用户没有调度操作(operator)权限";
  } else {
    actor.ok = true;
    actor.areas = [](char right) { return yarrick::LoggedInUserAreas(right); };
  }
  return actor;
}

}  // namespace fennick
