/*
 * Fills a Settings from cfg/sorbin.ini, with a built-in default for each missing key, and then
 * takes the password from a file of its own. Only an unset KVROOT or an unknown backend makes the
 * load fail. The PostgreSQL keys are read whichever backend is chosen, and a missing or refused
 * password file just leaves the password empty.
 */
#include "Settings.h"

#include <sys/stat.h>

#include <cstdlib>

#include "Cadwin.h"
#include "compat/paths.h"
#include "compat/profile.h"

namespace sorbin {
namespace {

std::string ReadText(const char* section, const char* key, const char* def, const std::string& file) {
  char buffer[512];
  GetPrivateProfileString(section, key, def, buffer, sizeof buffer, file.c_str());
  return buffer;
}

}  // namespace

bool LoadSettings(Settings& settings, std::string& error) {
  if (compat::KvRoot().empty()) {
    error = "KVROOT is not set";
    return false;
  }
  const std::string file = compat::KvPath("cfg\\sorbin.ini");
  // Nothing of an earlier load survives this. It comes after the KVROOT check, so that failure
  // leaves the caller's settings as they were, while an unknown backend leaves them at their
  // defaults.
  settings = Settings{};
  std::string backend = ReadText("database", "backend", "sqlite", file);
  // The comparison is exact, so "SQLite" in capitals is refused as unknown.
  if (backend == "sqlite") settings.kind = Settings::Kind::Sqlite;
  else if (backend == "postgresql") settings.kind = Settings::Kind::Postgres;
  else {
    error = "unknown backend \"" + backend + "\" in cfg/sorbin.ini";
    return false;
  }
  settings.modelFile = compat::ResolvePath(compat::KvPath("data\\KVMODEL.db"));
  settings.datumFile = compat::ResolvePath(compat::KvPath("data\\KVDATUM.db"));
  settings.busyTimeoutMs = static_cast<int>(GetPrivateProfileInt("database", "busy_timeout_ms", 5000, file.c_str()));
  int limitMb = static_cast<int>(GetPrivateProfileInt("database", "max_result_mb", 64, file.c_str()));
  // Zero or a negative number falls back to 64. The cast comes before the shift, so 2048 and more
  // do not overflow an int; 64 gives 67108864 bytes.
  settings.maxResultBytes = static_cast<size_t>(limitMb > 0 ? limitMb : 64) << 20;
  settings.host = ReadText("postgresql", "host", "127.0.0.1", file);
  settings.port = ReadText("postgresql", "port", "5432", file);
  settings.database = ReadText("postgresql", "database", "kvsys", file);
  settings.user = ReadText("postgresql", "user", "kvsys", file);
  settings.connectTimeoutSeconds =
      static_cast<int>(GetPrivateProfileInt("postgresql", "connect_timeout_s", 5, file.c_str()));
  settings.statementTimeoutMs =
      static_cast<int>(GetPrivateProfileInt("postgresql", "statement_timeout_ms", 30000, file.c_str()));

  const std::string secret = compat::KvPath("cfg\\sorbin_password.ini");
  const std::string secretPath = compat::ResolvePath(secret);
  struct stat info {};
  if (stat(secretPath.c_str(), &info) == 0) {
    // Any right for group or others counts: 0640 leaves 040 under the mask and is refused, 0600
    // leaves 0.
    if ((info.st_mode & 077) != 0) {
      kprintf(0, 0, 2, "Sorbin: cfg/sorbin_password.ini is readable by others; the password in it is not used");
    } else {
      GetPrivateProfileSecret("postgresql", "password", settings.password, secret.c_str());
    }
  }
  return true;
}

}  // namespace sorbin
