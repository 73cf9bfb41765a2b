// The work behind the log-in, supervisor and lock dialogs: credential checks and the changes of
// the workstation's log-in, callable without any window, and the dialogs that ask for them.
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
  kTooSoon,         // the name failed a moment ago (Failures.h): not checked, try again later
  kLockedOut,       // too many failures in a row: refused, right password or not, until lifted
  kNotCounted,      // the attempt cannot be counted (another process holds the failure store's
                    // lock past a short wait): not checked; the refusal says what holds it
};

// True for the answers to a pair that was not accepted: refused, too soon, locked out, not counted.
inline bool IsRefusal(LoginResult result) {
  return result == LoginResult::kRefused || result == LoginResult::kTooSoon || result == LoginResult::kLockedOut ||
         result == LoginResult::kNotCounted;
}

// The settings in use, read anew when a file changed since; null before RBAC_Initialize.
std::shared_ptr<const Settings> CurrentSettings();
// Reads the files now (RBAC_Initialize).
bool ReloadSettings(std::string& error);

// The check behind every password check of an operator: the back-off and lock-out of the name
// (Jonquel/Failures.h; the attempt is counted before the hash is checked), then the hash. Every
// refusal after the gate costs one hash of the policy's cost, whether the name is known or not and
// whatever its stored hash costs, so names cannot be told apart by the time an answer takes.
// Every failure and lock-out is logged with the name only (what: "log-in", ...), never the
// password. An account accepted with a hash of the older form, or one below the policy's cost,
// is given a hash of the policy; when another process holds the files' lock beyond a short wait,
// the renewal is put off to a later log-in and logged. account is set on acceptance; for
// kNotCounted, why (when given) says what holds the failure store's lock.
LoginResult CheckCredentials(const Settings& settings, std::string_view user, std::string_view password,
                             const char* what, const Account** account = nullptr, std::string* why = nullptr);

// Checks the pair and makes the user the workstation's user, unlocked. Refusals log the user name
// only, never what was typed as password. why as for CheckCredentials.
LoginResult LogIn(std::string_view user, std::string_view password, std::string* why = nullptr);
// Checks a supervisor for an action with the privilege; nothing changes.
LoginResult CheckSupervisor(std::string_view privilege, std::string_view user, std::string_view password,
                            std::string* why = nullptr);
// Checks a user's password as the log-in does (same hashing, same refusal log) and changes
// nothing: the workstation's log-in and lock stay as they are. For confirmations by password.
LoginResult CheckPassword(std::string_view user, std::string_view password);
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
  std::string functionCode;  // named in the prompt when not empty
  std::string userName;      // pre-filled name
  bool startUp = false;
  bool beforeExit = false;
  int tries = 3;             // refusals a log-in or supervisor dialog takes before it gives up
};
struct DialogOutcome {
  int result = 2;                                  // IDOK once accepted, IDCANCEL otherwise
  LoginResult check = LoginResult::kRefused;       // the last check made (kRefused when none)
  std::string user;                                // the last user name checked ("" when none)
};

// Runs the dialog of the request modally. OK checks what was typed: LogIn for the log-in and lock
// dialogs, CheckSupervisor (privilege functionCode) for the supervisor's. A wrong password or an
// unknown user shows a message box (which takes a modal answer of its own) and the dialog stays
// open with the password emptied; the log-in and supervisor dialogs give up after `tries`
// refusals. A supervisor refused for his privilege or for being the logged-in user ends the
// dialog. The lock dialog has no cancel. The password is wiped from the dialog once checked.
//
// Headless, the dialog takes compat's modal answers: actions run on the dialog (type into its
// controls, press its buttons); a plain answer IDOK with the text "user\npassword" fills both
// fields and presses OK (its refusal box then answers itself); IDCANCEL, or an empty queue, cancels.
DialogOutcome RunCredentialDialog(const DialogRequest& request);

}  // namespace jonquel
