// The operators' settings: privileges (function codes such as "operator"), areas of
// jurisdiction, roles (privileges, a level and areas per right letter) and accounts (a role, area
// additions and a password hash). Two files under KVROOT/cfg/rbac, both mode 0600:
// roles.ini (shipped with the site's roles, no password) and accounts.ini (made by kvuser).
//
// Both files are this service's own strict format: ini-like sections that repeat ([role], [user],
// ...), each naming its entity with a key. Anything the reader does not understand fails the whole
// file with the line and the check that failed, so a damaged or foreign file is never half used.
// Texts are GBK.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "compat/sys/lock_file.h"

namespace jonquel {

// Limits that the callers' fixed buffers rely on: a user name fits 24 bytes with its NUL, a role
// description 255.
constexpr size_t kMaxUserName = 23;
constexpr size_t kMaxRoleName = 254;
constexpr size_t kMaxCodeName = 31;
constexpr size_t kMaxDescription = 254;
constexpr int kMaxRoleLevel = 255;
// Areas are numbered 1 to 32; area n is bit n - 1 of an area value.
constexpr int kAreaCount = 32;
// The rights an area assignment is kept for: set values, control, maintenance, display.
constexpr char kRightLetters[] = "SCMD";

inline bool IsRightLetter(char c) { return c == 'S' || c == 'C' || c == 'M' || c == 'D'; }
inline int RightIndex(char c) { return c == 'S' ? 0 : c == 'C' ? 1 : c == 'M' ? 2 : c == 'D' ? 3 : -1; }

struct Privilege {
  std::string code;
  std::string description;
};

struct Area {
  int number = 0;  // 1..32
  std::string name;
};

struct Role {
  std::string name;  // also the role description the callers see
  int level = 0;
  std::vector<std::string> privileges;
  std::uint32_t areas[4] = {0, 0, 0, 0};  // per right letter, in the order of kRightLetters
};

struct Account {
  std::string name;
  std::string role;
  std::uint32_t areas[4] = {0, 0, 0, 0};  // added to the role's
  // The memory-hard hash text (algorithm, parameters, salt and hash in one; rounds 0, salt empty),
  // or the older form: rounds, a hex salt and a hex hash, replaced at the account's next log-in.
  int rounds = 0;
  std::string salt;
  std::string hash;
};

struct Settings {
  std::vector<Privilege> privileges;
  std::vector<Area> areas;
  std::vector<Role> roles;
  std::vector<Account> accounts;

  const Privilege* FindPrivilege(std::string_view code) const;
  const Area* FindArea(int number) const;
  const Role* FindRole(std::string_view name) const;
  const Account* FindAccount(std::string_view name) const;
  Role* FindRole(std::string_view name);
  Account* FindAccount(std::string_view name);

  // Checks names, limits and every reference; an empty text when all is well.
  std::string Check() const;
};

// The one reckoning of a user's areas for a right letter: the role's joined with the account's own
// additions; 0 for a letter that is no right. Every area check takes a user's areas from here.
std::uint32_t AreasOf(const Role& role, const Account& account, char right);

// Names a user may give: not empty, within the limit, no control characters, none of the
// characters the files use to separate ("[]=,;#"), no blank at either end, valid GBK.
bool IsValidName(std::string_view name, size_t maxBytes);

// Area lists as written in the files and by kvuser: "1,3,5" (or empty) and back.
bool ParseAreaList(std::string_view text, std::uint32_t& mask);
std::string AreaListText(std::uint32_t mask);

// Parsing and writing the two files. Parse fails with the line and the reason in error.
bool ParseRolesFile(std::string_view bytes, Settings& settings, std::string& error);
bool ParseAccountsFile(std::string_view bytes, Settings& settings, std::string& error);
std::string RolesFileText(const Settings& settings);
std::string AccountsFileText(const Settings& settings);

// KVROOT/cfg/rbac/roles.ini and accounts.ini as system paths.
std::string RolesFilePath();
std::string AccountsFilePath();
// Reads one of them (a system path) as this user's own file in a folder reached through the
// installation's door (compat/own_files.h), and narrows it to mode 0600. False with a message
// naming the file and what was refused; *missing, when given, says whether it is just not there.
bool ReadSettingsFile(const std::string& path, std::string& bytes, std::string& error, bool* missing = nullptr);
// A text of the installation's door or of a lock file, which name paths on disk (UTF-8), as GBK, as
// every text here.
std::string DiskText(const std::string& utf8);

// Reads both files and checks them; false with a message naming the file and the check.
bool LoadSettings(Settings& settings, std::string& error);
// Writes both files, each atomically and with mode 0600, through the installation's door (a folder
// swapped for another receives nothing). A failure leaves the old files intact.
// A change is written under SettingsLock, on the files as read while it is held.
bool SaveSettings(const Settings& settings, std::string& error);

// The one lock of every change to the two files (KVROOT/cfg/rbac/settings.lock), held while it
// lives, waiting for another process's change to end for at most waitMs (kvuser waits as long as
// it takes; a log-in puts off what it would change rather than wait long). A change reads the
// files once it holds the lock, changes them and writes them before it lets go, so that nothing
// another process (kvuser, a log-in renewing a hash) changed meanwhile is written over with an
// older copy. Whatever takes long (asking for a password, hashing it) is done before the lock is
// taken. The lock file is this user's own in the settings' folder reached through the door; a link
// at its path is refused.
class SettingsLock {
 public:
  explicit SettingsLock(int waitMs = compat::kLockWaitWithoutBound);
  SettingsLock(const SettingsLock&) = delete;
  SettingsLock& operator=(const SettingsLock&) = delete;
  bool Held() const { return lock_ != nullptr && lock_->Held(); }
  // Why it is not held: who holds it past the wait, or what was refused.
  std::string Why() const;

 private:
  std::unique_ptr<compat::HeldLockFile> lock_;
};

// Sets the account's password as a memory-hard hash of the policy's cost with a fresh salt. False for an empty
// password, and when the system has no memory or no random bytes for it.
bool SetPassword(Account& account, std::string_view password);
// True when password matches the account's hash; never for an empty password.
bool PasswordMatches(const Account& account, std::string_view password);
// True when the account's hash is of the older, iterated form.
bool HasOlderHash(const Account& account);
// True when the account's hash is of the older form or costs less than the policy: the account is
// given a new hash at its next good log-in.
bool NeedsNewHash(const Account& account);

}  // namespace jonquel
