// Credential checks and the changes of the workstation's log-in.
#include "Jonquel/Login.h"

#include <sys/stat.h>

#include <mutex>

#include "Jonquel/Failures.h"
#include "compat/diag.h"
#include "compat/paths.h"
#include "compat/password_hash.h"

namespace jonquel {
namespace {

// What a settings file looked like when it was read; a change of any of these reads it again.
struct Stamp {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = -1;
  long long modified = 0;
  bool operator==(const Stamp& o) const {
    return device == o.device && inode == o.inode && size == o.size && modified == o.modified;
  }
};

Stamp StampOf(const std::string& path) {
  Stamp stamp;
  struct stat info {};
  if (stat(compat::ResolvePath(path).c_str(), &info) == 0) {
    stamp.device = info.st_dev;
    stamp.inode = info.st_ino;
    stamp.size = info.st_size;
    stamp.modified = static_cast<long long>(info.st_mtim.tv_sec) * 1000000000LL + info.st_mtim.tv_nsec;
  }
  return stamp;
}

struct Cache {
  std::mutex mutex;
  std::shared_ptr<const Settings> settings;
  std::string root;
  Stamp roles, accounts;
  Stamp refusedRoles, refusedAccounts;  // files that failed to read, logged once
};

Cache& TheCache() {
  static Cache* cache = new Cache;
  return *cache;
}

// Reads the files under the cache's lock. With force false a failure for files already refused
// is not logged again.
bool ReadLocked(Cache& cache, bool force, std::string& error) {
  Stamp roles = StampOf(RolesFilePath()), accounts = StampOf(AccountsFilePath());
  auto settings = std::make_shared<Settings>();
  if (!LoadSettings(*settings, error)) {
    if (force || !(roles == cache.refusedRoles && accounts == cache.refusedAccounts)) {
      TRACE("rbac: the account settings are not used: %s\n", error.c_str());
    }
    cache.refusedRoles = roles;
    cache.refusedAccounts = accounts;
    return false;
  }
  cache.settings = std::move(settings);
  cache.root = compat::KvRoot();
  cache.roles = roles;
  cache.accounts = accounts;
  return true;
}

void LogRefusal(const char* what, std::string_view user) {
  if (IsValidName(user, kMaxUserName)) {
    TRACE("rbac: %s refused for user %s\n", what, std::string(user).c_str());
  } else {
    TRACE("rbac: %s refused for a user name that is not valid\n", what);
  }
}

// How long a renewal waits for another process's change of the files: a log-in does not hang on
// a tool stopped while it holds their lock; the renewal waits for the next log-in instead.
constexpr int kRenewalLockWaitMs = 1000;

// Gives an account that was accepted with an older or cheaper hash one of the policy. The hash is
// made first; then, under the files' lock, it replaces the one that was checked only while the
// files still hold that one: a password changed or an account removed meanwhile stays so.
void RenewHash(const Account& checked, std::string_view password) {
  Account renewed = checked;
  if (!SetPassword(renewed, password)) {
    TRACE("rbac: the password hash of user %s cannot be renewed\n", checked.name.c_str());
    return;
  }
  SettingsLock lock(kRenewalLockWaitMs);
  if (!lock.Held()) {
    TRACE("rbac: the renewal of the password hash of user %s is put off to a later log-in: %s\n",
          checked.name.c_str(), lock.Why().c_str());
    return;
  }
  Settings fresh;
  std::string error;
  if (!LoadSettings(fresh, error)) {
    TRACE("rbac: the password hash of user %s cannot be renewed\n", checked.name.c_str());
    return;
  }
  Account* account = fresh.FindAccount(checked.name);
  if (account == nullptr || account->rounds != checked.rounds || account->salt != checked.salt ||
      account->hash != checked.hash) {
    return;  // changed since it was checked: the change stands
  }
  account->rounds = renewed.rounds;
  account->salt = renewed.salt;
  account->hash = renewed.hash;
  if (!SaveSettings(fresh, error)) {
    TRACE("rbac: the password hash of user %s cannot be renewed\n", checked.name.c_str());
    return;
  }
  TRACE("rbac: the password hash of user %s is renewed at the policy's cost\n", checked.name.c_str());
}

bool HasPrivilege(const Role& role, std::string_view code) {
  for (const std::string& p : role.privileges)
    if (p == code) return true;
  return false;
}

}  // namespace

LoginResult CheckCredentials(const Settings& settings, std::string_view user, std::string_view password,
                             const char* what, const Account** accepted, std::string* why) {
  if (accepted != nullptr) *accepted = nullptr;
  if (!IsValidName(user, kMaxUserName)) {
    compat::SpendPasswordCheck(password);
    LogRefusal(what, user);
    return LoginResult::kRefused;
  }
  std::string name(user);
  long long now = FailureClockMs();
  const LoginPolicy policy = ReadLoginPolicy();
  Attempt attempt = BeginAttempt(name, settings, now, policy);
  if (attempt.gate == AttemptGate::kNotCounted) {
    TRACE("rbac: %s refused for user %s unchecked: the attempt cannot be counted: %s\n", what, name.c_str(),
          attempt.why.c_str());
    if (why != nullptr) *why = attempt.why;
    return LoginResult::kNotCounted;
  }
  if (attempt.gate == AttemptGate::kLockedOut) {
    TRACE("rbac: %s refused for user %s: locked out after %d failures\n", what, name.c_str(), attempt.record.failures);
    return LoginResult::kLockedOut;
  }
  if (attempt.gate == AttemptGate::kTooSoon) {
    TRACE("rbac: %s refused for user %s: tried again %lld ms early\n", what, name.c_str(),
          attempt.record.retryAtMs - now);
    return LoginResult::kTooSoon;
  }
  if (!attempt.recorded) {
    TRACE("rbac: the failure of this %s of user %s cannot be recorded, it is checked all the same: %s\n", what,
          name.c_str(), attempt.why.c_str());
  }
  const Account* account = settings.FindAccount(name);
  const bool checkable = account != nullptr && !password.empty();
  const bool matches = checkable && PasswordMatches(*account, password);
  if (!matches) {
    // What a check of a hash of the policy costs, where none was made.
    if (!checkable || NeedsNewHash(*account)) compat::SpendPasswordCheck(password);
    TRACE("rbac: %s refused for user %s (failure %d in a row)\n", what, name.c_str(), attempt.record.failures);
    if (attempt.lockedNow) {
      if (attempt.record.lockedUntilMs == kLockedForever) {
        TRACE("rbac: user %s is locked out until an administrator unlocks it\n", name.c_str());
      } else {
        TRACE("rbac: user %s is locked out for %lld minutes\n", name.c_str(),
              (attempt.record.lockedUntilMs - now) / 60000);
      }
    }
    return LoginResult::kRefused;
  }
  std::string notCleared;
  if (!ClearFailures(name, &notCleared)) {
    TRACE("rbac: the failures of user %s cannot be cleared: %s\n", name.c_str(), notCleared.c_str());
  }
  if (NeedsNewHash(*account)) RenewHash(*account, password);
  if (accepted != nullptr) *accepted = account;
  return LoginResult::kAccepted;
}

std::shared_ptr<const Settings> CurrentSettings() {
  Cache& cache = TheCache();
  std::lock_guard<std::mutex> lock(cache.mutex);
  if (cache.settings == nullptr) return nullptr;
  // Settings belong to the KVROOT they were read from: another root needs RBAC_Initialize again.
  if (compat::KvRoot() != cache.root) {
    cache.settings = nullptr;
    return nullptr;
  }
  if (!(StampOf(RolesFilePath()) == cache.roles) ||
      !(StampOf(AccountsFilePath()) == cache.accounts)) {
    std::string error;
    ReadLocked(cache, false, error);  // a failed read keeps the settings read before
  }
  return cache.settings;
}

bool ReloadSettings(std::string& error) {
  Cache& cache = TheCache();
  std::lock_guard<std::mutex> lock(cache.mutex);
  return ReadLocked(cache, true, error);
}

LoginResult LogIn(std::string_view user, std::string_view password, std::string* why) {
  std::shared_ptr<const Settings> settings = CurrentSettings();
  if (settings == nullptr) return LoginResult::kNotInitialized;
  const Account* account = nullptr;
  LoginResult check = CheckCredentials(*settings, user, password, "log-in", &account, why);
  if (check != LoginResult::kAccepted) return check;
  if (!WorkstationLogIn(account->name, account->role)) return LoginResult::kUnavailable;
  TRACE("rbac: user %s logged in as %s\n", account->name.c_str(), account->role.c_str());
  return LoginResult::kAccepted;
}

LoginResult CheckSupervisor(std::string_view privilege, std::string_view user, std::string_view password,
                            std::string* why) {
  std::shared_ptr<const Settings> settings = CurrentSettings();
  if (settings == nullptr) return LoginResult::kNotInitialized;
  WorkstationLogin login;
  if (!ReadWorkstation(login) || !login.loggedIn) return LoginResult::kNobodyLoggedIn;
  if (login.locked) return LoginResult::kLocked;
  const Account* account = nullptr;
  LoginResult check = CheckCredentials(*settings, user, password, "supervisor confirmation", &account, why);
  if (check != LoginResult::kAccepted) return check;
  if (account->name == login.user) {
    TRACE("rbac: user %s cannot confirm as his own supervisor\n", account->name.c_str());
    return LoginResult::kSameUser;
  }
  const Role* role = settings->FindRole(account->role);
  if (role == nullptr || !HasPrivilege(*role, privilege)) {
    TRACE("rbac: user %s does not hold %s to confirm as supervisor\n", account->name.c_str(),
          std::string(privilege).c_str());
    return LoginResult::kNoPrivilege;
  }
  TRACE("rbac: user %s confirmed for %s as supervisor\n", account->name.c_str(), login.user.c_str());
  return LoginResult::kAccepted;
}

LoginResult CheckPassword(std::string_view user, std::string_view password) {
  std::shared_ptr<const Settings> settings = CurrentSettings();
  if (settings == nullptr) return LoginResult::kNotInitialized;
  return CheckCredentials(*settings, user, password, "password confirmation");
}

LoginResult Lock() {
  if (CurrentSettings() == nullptr) return LoginResult::kNotInitialized;
  WorkstationLogin login;
  if (!ReadWorkstation(login) || !login.loggedIn) return LoginResult::kNobodyLoggedIn;
  // Locking a locked workstation (the idle lock asks every second) is no change.
  if (login.locked) return LoginResult::kAccepted;
  if (!WorkstationLock()) return LoginResult::kUnavailable;
  TRACE("rbac: the workstation of user %s is locked\n", login.user.c_str());
  return LoginResult::kAccepted;
}

LoginResult LogOut() {
  if (CurrentSettings() == nullptr) return LoginResult::kNotInitialized;
  WorkstationLogin login;
  if (!ReadWorkstation(login) || !login.loggedIn) return LoginResult::kNobodyLoggedIn;
  if (!WorkstationLogOut()) return LoginResult::kUnavailable;
  TRACE("rbac: user %s logged out\n", login.user.c_str());
  return LoginResult::kAccepted;
}

std::uint32_t ActiveUser::Areas(char right) const {
  return account != nullptr && role != nullptr ? AreasOf(*role, *account, right) : 0;
}

bool GetActiveUser(ActiveUser& active) {
  active = ActiveUser();
  active.settings = CurrentSettings();
  if (active.settings == nullptr) return false;
  if (!ReadWorkstation(active.login) || !active.login.loggedIn || active.login.locked) return false;
  // An account removed, or given another role, since the log-in holds nothing until it logs in again.
  active.account = active.settings->FindAccount(active.login.user);
  if (active.account == nullptr || active.account->role != active.login.role) return false;
  active.role = active.settings->FindRole(active.login.role);
  return active.role != nullptr;
}

}  // namespace jonquel
