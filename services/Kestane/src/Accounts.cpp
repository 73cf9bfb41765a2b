#include "Accounts.h"

#include <cstring>
#include <memory>

#include "Kestane/RdbTypes.h"
#include "Paths.h"
#include "TextUtil.h"
#include "compat/diag.h"
#include "compat/gbk.h"
#include "compat/password_hash.h"
#include "compat/paths.h"
#include "compat/private_file.h"
#include "compat/profile.h"
#include "compat/random_secret.h"
#include "compat/secret_memory.h"
#include "compat/sys/lock_file.h"
#include "compat/trusted_folders.h"
#include "compat/whole_number.h"

namespace kestane {
namespace {

// A missing key reads as an empty text.
std::string ReadSetting(const std::string& file, const std::string& section, const char* key) {
  char buffer[256] = {};
  const char* missing = "\x01";
  GetPrivateProfileString(section.c_str(), key, missing, buffer, sizeof buffer, file.c_str());
  return std::strcmp(buffer, missing) == 0 ? std::string() : std::string(buffer);
}

// Whether the accounts' folder passes the installation's door: whoever could swap it, or a folder
// above it, could put accounts of their own in place. The refusal goes to the trace.
bool AccountsFolderTrusted(std::string& why) {
  if (compat::IsFolderOfFileTrusted(compat::ResolvePath(AccountsFilePath()), &why)) return true;
  TRACE("rtdb: the account settings are not used: %s\n", why.c_str());
  return false;
}

}  // namespace

std::string RightsText(unsigned rights) {
  std::string text;
  if (rights & kRightRead) text = "read";
  if (rights & kRightWrite) text += text.empty() ? "write" : ",write";
  return text;
}

bool ParseRights(std::string_view text, unsigned& rights) {
  rights = 0;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find(',', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view word = Trim(text.substr(start, end - start));
    if (gbk::CompareNoCase(word, "read") == 0) {
      rights |= kRightRead;
    } else if (gbk::CompareNoCase(word, "write") == 0) {
      rights |= kRightWrite;
    } else if (!word.empty()) {
      return false;
    }
    start = end + 1;
  }
  return true;
}

namespace {

// The older form: a hex salt, a round count and 64 hex digits. False (nothing matched) for a
// damaged entry.
bool OlderHashMatches(const std::string& file, const std::string& section, const std::string& hash,
                      std::string_view password) {
  std::string salt = ReadSetting(file, section, "salt");
  std::string roundsText = ReadSetting(file, section, "rounds");
  long long rounds = compat::kPasswordHashRounds;
  if (!roundsText.empty() && !compat::ParseWholeNumber(roundsText, rounds, 1, compat::kMaxPasswordHashRounds)) {
    return false;
  }
  if (salt.empty() || !compat::IsHexText(hash, 32)) return false;
  return compat::SameHash(compat::HashPassword(salt, password, static_cast<int>(rounds)), gbk::ToLower(hash));
}

// Writes a hash for the section (dropping the older form's keys) and, when given, its rights, into
// the account settings kept at mode 0600 (a copy of the sample leaves them open to all).
bool WriteAccount(const std::string& file, const std::string& section, const std::string& hash, const char* rights) {
  return compat::MakePrivateFile(file) &&
         WritePrivateProfileString(section.c_str(), "hash", hash.c_str(), file.c_str()) &&
         WritePrivateProfileString(section.c_str(), "salt", nullptr, file.c_str()) &&
         WritePrivateProfileString(section.c_str(), "rounds", nullptr, file.c_str()) &&
         (rights == nullptr || WritePrivateProfileString(section.c_str(), "rights", rights, file.c_str()));
}

// The one lock of every change to the account and client settings (KVROOT/cfg/rtdb/accounts.lock),
// held while it lives: each change is a read, a change and a write of the whole file, so two at
// once, of any processes, would lose one of them. Hashes are made before it is taken.
class AccountsLock {
 public:
  AccountsLock() {
    if (compat::KvRoot().empty()) return;
    compat::MakeDirectories(compat::KvPath("cfg\\rtdb"));
    lock_ = std::make_unique<compat::HeldLockFile>(compat::ResolvePath(compat::KvPath("cfg\\rtdb\\accounts.lock")),
                                                   compat::kLockWaitWithoutBound);
  }
  bool Held() const { return lock_ != nullptr && lock_->Held(); }

 private:
  std::unique_ptr<compat::HeldLockFile> lock_;
};

bool WriteClientPasswordLocked(std::string_view user, std::string_view password) {
  std::string file = ClientSettingsPath();
  compat::MakeDirectories(compat::KvPath("cfg\\rtdb"));
  compat::SecretText value(password);
  return compat::MakePrivateFile(file) &&
         WritePrivateProfileString(std::string(user).c_str(), "password", value.c_str(), file.c_str()) != 0;
}

// The checks every change of an account makes first.
int CheckAccountChange(std::string_view user, std::string& error) {
  if (!IsFieldName(user)) {
    error = "bad user name";
    return RDB_ERR_PARAM;
  }
  if (compat::KvRoot().empty()) {
    error = "KVROOT is not set";
    return RDB_ERR_DATABASE;
  }
  compat::MakeDirectories(compat::KvPath("cfg\\rtdb"));
  return AccountsFolderTrusted(error) ? RDB_OK : RDB_ERR_DATABASE;
}

}  // namespace

int CheckAccount(std::string_view user, std::string_view password, unsigned& rights) {
  rights = 0;
  if (!IsFieldName(user) || compat::KvRoot().empty() || password.empty()) {
    compat::SpendPasswordCheck(password);
    return RDB_ERR_LOGIN;
  }
  std::string file = AccountsFilePath();
  std::string refused;
  if (!AccountsFolderTrusted(refused)) {
    compat::SpendPasswordCheck(password);
    return RDB_ERR_LOGIN;
  }
  compat::NarrowToOwner(file);
  std::string section(user);
  std::string hash = ReadSetting(file, section, "hash");
  bool matches;
  bool renew = false;
  if (compat::IsRandomSecretHash(hash)) {
    matches = compat::VerifyRandomSecretHash(hash, password);
  } else if (compat::IsPasswordHash(hash)) {
    matches = compat::VerifyPasswordHashRemembered(section, hash, password);
    renew = compat::IsBelowPasswordPolicy(hash);
  } else if (!hash.empty()) {
    renew = true;
    matches = OlderHashMatches(file, section, hash, password);
  } else {
    // No such account: the same time as a check of one a person's password opens.
    compat::SpendPasswordCheck(password);
    matches = false;
  }
  if (!matches) {
    TRACE("rtdb: log-in refused for user %s\n", section.c_str());
    return RDB_ERR_LOGIN;
  }
  if (renew) {
    // Accepted once with an older or cheaper hash: from now on the account has one of the policy.
    // Written only while the account still has the hash that was checked: a password set
    // meanwhile stays.
    std::string renewed;
    bool written = compat::MakePasswordHash(password, renewed);
    if (written) {
      AccountsLock lock;
      if (!lock.Held()) {
        written = false;
      } else if (ReadSetting(file, section, "hash") == hash) {
        written = WriteAccount(file, section, renewed, nullptr);
      }
    }
    if (written) {
      TRACE("rtdb: the password hash of user %s is renewed at the policy's cost\n", section.c_str());
    } else {
      TRACE("rtdb: the password hash of user %s cannot be renewed\n", section.c_str());
    }
  }
  if (!ParseRights(ReadSetting(file, section, "rights"), rights)) rights = 0;
  return RDB_OK;
}

int SetAccount(std::string_view user, std::string_view password, unsigned rights, std::string& error) {
  if (password.empty()) {
    error = "an account needs a password that is not empty";
    return RDB_ERR_PARAM;
  }
  int result = CheckAccountChange(user, error);
  if (result != RDB_OK) return result;
  std::string hash;
  if (!compat::MakePasswordHash(password, hash)) {
    error = "no memory or no random numbers for the password hash";
    return RDB_ERR_DATABASE;
  }
  AccountsLock lock;
  if (!lock.Held() || !WriteAccount(AccountsFilePath(), std::string(user), hash, RightsText(rights).c_str())) {
    error = "cannot write the account file";
    return RDB_ERR_DATABASE;
  }
  return RDB_OK;
}

int SetProgramAccount(std::string_view user, unsigned rights, std::string& error) {
  int result = CheckAccountChange(user, error);
  if (result != RDB_OK) return result;
  compat::SecretText secret;
  std::string hash;
  if (!compat::MakeRandomSecret(secret, hash)) {
    error = "no random numbers for a new password";
    return RDB_ERR_DATABASE;
  }
  AccountsLock lock;
  if (!lock.Held() || !WriteAccount(AccountsFilePath(), std::string(user), hash, RightsText(rights).c_str())) {
    error = "cannot write the account file";
    return RDB_ERR_DATABASE;
  }
  if (!WriteClientPasswordLocked(user, secret)) {
    error = "cannot write the client settings";
    return RDB_ERR_DATABASE;
  }
  return RDB_OK;
}

bool HasAccount(std::string_view user) {
  std::string refused;
  if (!IsFieldName(user) || compat::KvRoot().empty() || !AccountsFolderTrusted(refused)) return false;
  return !ReadSetting(AccountsFilePath(), std::string(user), "hash").empty();
}

bool ReadClientPassword(std::string_view user, std::string& password) {
  compat::WipeText(password);
  if (!IsFieldName(user) || compat::KvRoot().empty()) return false;
  std::string file = ClientSettingsPath();
  // The client settings hold passwords: a wider mode (as a fresh checkout gives) is narrowed first.
  compat::NarrowToOwner(file);
  return GetPrivateProfileSecret(std::string(user).c_str(), "password", password, file.c_str());
}

bool WriteClientPassword(std::string_view user, std::string_view password) {
  if (!IsFieldName(user) || compat::KvRoot().empty()) return false;
  AccountsLock lock;
  return lock.Held() && WriteClientPasswordLocked(user, password);
}

}  // namespace kestane
