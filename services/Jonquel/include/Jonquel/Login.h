// The work behind the log-in, supervisor and lock dialogs: credential checks and the changes of
// the workstation's log-in, callable without any window. The RBAC_ entry points ask for user and
// password (AskCredentials) and hand them to these functions.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "Jonquel/Settings.h"
#include "Jonquel/Workstation.h"

namespace jonquel {

enum class LoginResult {
  kAccepted,
  kNotInitialized,  // RBAC_Initialize has not succeeded in this process
  kRefused,         // unknown user, wrong password or a bad name: the same answer for each
  kNoPrivilege,     // supervisor without the privilege
  kSameUser,        // supervisor who is the logged-in user
  kNobodyLoggedIn,
  kLocked,
  kUnavailable,     // the workstation's record cannot be written
};

// The settings in use, read anew when a file changed since; null before RBAC_Initialize.
std::shared_ptr<const Settings> CurrentSettings();
// Reads the files now (RBAC_Initialize).
bool ReloadSettings(std::string& error);

// Checks the pair and makes the user the workstation's user, unlocked. Refusals log the user name
// only, never what was typed as password.
LoginResult LogIn(std::string_view user, std::string_view password);
// Checks a supervisor for an action with the privilege; nothing changes.
LoginResult CheckSupervisor(std::string_view privilege, std::string_view user, std::string_view password);
LoginResult Lock();
LoginResult LogOut();

// The logged-in user's account and role, when a user is logged in, not locked, and both still
// exist in the settings. The areas are the role's joined with the user's additions.
struct ActiveUser {
  WorkstationLogin login;
  std::shared_ptr<const Settings> settings;
  const Account* account = nullptr;
  const Role* role = nullptr;
  std::uint32_t Areas(char right) const;
};
bool GetActiveUser(ActiveUser& active);

// What the dialogs show and what they give back.
enum class DialogKind { kLogin, kSupervisor, kLock };
struct DialogRequest {
  DialogKind kind = DialogKind::kLogin;
  std::string functionCode;  // named in the caption when not empty
  std::string userName;      // pre-filled name
  bool startUp = false;
  bool beforeExit = false;
};

// Asks for user and password. Headless (the only form so far), the next answer of compat's modal
// queue is taken: result IDOK with the text "user\npassword", or IDCANCEL. An answer with an action
// runs it (it may queue further answers) and the next answer is taken. With nothing queued the
// answer is IDCANCEL and a log line says so. Returns IDOK or IDCANCEL.
int AskCredentials(const DialogRequest& request, std::string& user, std::string& password);

// Overwrites a text that held a password before it is freed.
void Wipe(std::string& secret);

}  // namespace jonquel
