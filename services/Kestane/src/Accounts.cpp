#include "Accounts.h"

#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstring>

#include "Kestane/RdbTypes.h"
#include "Paths.h"
#include "TextUtil.h"
#include "compat/diag.h"
#include "compat/gbk.h"
#include "compat/password_hash.h"
#include "compat/paths.h"
#include "compat/profile.h"

namespace kestane {
namespace {

// A missing key reads as an empty text.
std::string ReadSetting(const std::string& file, const std::string& section, const char* key) {
  char buffer[256] = {};
  const char* missing = "\x01";
  GetPrivateProfileString(section.c_str(), key, missing, buffer, sizeof buffer, file.c_str());
  return std::strcmp(buffer, missing) == 0 ? std::string() : std::string(buffer);
}

// The client settings hold a password: they must be readable by their owner only. A wider mode
// (as a fresh checkout gives) is narrowed before the file is read.
void KeepPrivate(const std::string& path) {
  std::string osPath = compat::ResolvePath(path);
  struct stat info {};
  if (stat(osPath.c_str(), &info) != 0 || (info.st_mode & 077) == 0) return;
  if (chmod(osPath.c_str(), 0600) != 0) {
    TRACE("rtdb: %s is readable by others and cannot be narrowed to mode 0600\n", osPath.c_str());
  }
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
  if (!roundsText.empty() &&
      (!ParseInteger(roundsText, rounds) || rounds < 1 || rounds > compat::kMaxPasswordHashRounds)) {
    return false;
  }
  if (salt.empty() || !compat::IsHexText(hash, 32)) return false;
  return compat::SameHash(compat::HashPassword(salt, password, static_cast<int>(rounds)), gbk::ToLower(hash));
}

// Writes the memory-hard hash of password for the section, dropping the older form's keys.
bool WriteHash(const std::string& file, const std::string& section, std::string_view password) {
  std::string hash;
  if (!compat::MakePasswordHash(password, hash)) return false;
  return WritePrivateProfileString(section.c_str(), "hash", hash.c_str(), file.c_str()) &&
         WritePrivateProfileString(section.c_str(), "salt", nullptr, file.c_str()) &&
         WritePrivateProfileString(section.c_str(), "rounds", nullptr, file.c_str());
}

}  // namespace

int CheckAccount(std::string_view user, std::string_view password, unsigned& rights) {
  rights = 0;
  if (!IsFieldName(user) || compat::KvRoot().empty() || password.empty()) {
    compat::SpendPasswordCheck(password);
    return RDB_ERR_LOGIN;
  }
  std::string file = AccountsFilePath();
  std::string section(user);
  std::string hash = ReadSetting(file, section, "hash");
  bool matches;
  bool older = false;
  if (compat::IsPasswordHash(hash)) {
    matches = compat::VerifyPasswordHashRemembered(section, hash, password);
  } else if (!hash.empty()) {
    older = true;
    matches = OlderHashMatches(file, section, hash, password);
  } else {
    // No such account: the same time as a check of one.
    compat::SpendPasswordCheck(password);
    matches = false;
  }
  if (!matches) {
    TRACE("rtdb: log-in refused for user %s\n", section.c_str());
    return RDB_ERR_LOGIN;
  }
  if (older) {
    // Accepted once in the older form: from now on the account has the memory-hard one.
    if (WriteHash(file, section, password)) {
      TRACE("rtdb: the password hash of user %s is renewed in the memory-hard form\n", section.c_str());
    } else {
      TRACE("rtdb: the password hash of user %s cannot be renewed\n", section.c_str());
    }
  }
  if (!ParseRights(ReadSetting(file, section, "rights"), rights)) rights = 0;
  return RDB_OK;
}

int SetAccount(std::string_view user, std::string_view password, unsigned rights, std::string& error) {
  if (!IsFieldName(user)) {
    error = "bad user name";
    return RDB_ERR_PARAM;
  }
  if (password.empty()) {
    error = "an account needs a password that is not empty";
    return RDB_ERR_PARAM;
  }
  if (compat::KvRoot().empty()) {
    error = "KVROOT is not set";
    return RDB_ERR_DATABASE;
  }
  std::string file = AccountsFilePath();
  std::string section(user);
  compat::MakeDirectories(compat::KvPath("cfg\\rtdb"));
  if (!WriteHash(file, section, password) ||
      !WritePrivateProfileString(section.c_str(), "rights", RightsText(rights).c_str(), file.c_str())) {
    error = "cannot write the account file (or no memory for the password hash)";
    return RDB_ERR_DATABASE;
  }
  return RDB_OK;
}

bool HasAccount(std::string_view user) {
  if (!IsFieldName(user) || compat::KvRoot().empty()) return false;
  return !ReadSetting(AccountsFilePath(), std::string(user), "hash").empty();
}

bool ReadClientPassword(std::string_view user, std::string& password) {
  password.clear();
  if (!IsFieldName(user) || compat::KvRoot().empty()) return false;
  std::string file = ClientSettingsPath();
  if (!compat::FileExists(file)) return false;
  KeepPrivate(file);
  char buffer[256] = {};
  const char* missing = "\x01";
  GetPrivateProfileString(std::string(user).c_str(), "password", missing, buffer, sizeof buffer, file.c_str());
  if (std::strcmp(buffer, missing) == 0) return false;
  password = buffer;
  return true;
}

bool WriteClientPassword(std::string_view user, std::string_view password) {
  if (!IsFieldName(user) || compat::KvRoot().empty()) return false;
  std::string file = ClientSettingsPath();
  compat::MakeDirectories(compat::KvPath("cfg\\rtdb"));
  if (!compat::FileExists(file)) {
    int fd = open(compat::ResolvePath(file).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) close(fd);
  }
  KeepPrivate(file);
  return WritePrivateProfileString(std::string(user).c_str(), "password", std::string(password).c_str(),
                                   file.c_str()) != 0;
}

}  // namespace kestane
