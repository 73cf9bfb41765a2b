// Where the databases are: KVROOT/cfg/sorbin.ini names the backend and, for PostgreSQL, the
// server; the password lives only in KVROOT/cfg/sorbin_password.ini, which must be mode 0600.
#pragma once

#include <cstddef>
#include <string>

#include "compat/secret_memory.h"

namespace sorbin {

struct Settings {
  Settings() = default;
  Settings(const Settings&) = default;
  Settings& operator=(const Settings&) = default;
  ~Settings() { compat::WipeText(password); }

  enum class Kind { Sqlite, Postgres } kind = Kind::Sqlite;
  std::string modelFile;  // UTF-8 paths of the SQLite files
  std::string datumFile;
  int busyTimeoutMs = 5000;
  size_t maxResultBytes = 64u << 20;
  std::string host = "127.0.0.1";
  std::string port = "5432";
  std::string database = "kvsys";
  std::string user = "kvsys";
  std::string password;  // never logged
  int connectTimeoutSeconds = 5;
  int statementTimeoutMs = 30000;  // a select the server has not answered by then fails
};

// False (with the reason) when KVROOT is unset or the settings name an unknown backend.
bool LoadSettings(Settings& settings, std::string& error);

}  // namespace sorbin
