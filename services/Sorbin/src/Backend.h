// One connection to the model and history databases, through SQLite files or a PostgreSQL server.
// Statements reach it already rewritten for its dialect, values as bound UTF-8 texts or numbers.
// Not thread-safe: the caller serialises.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ResultSet.h"
#include "Settings.h"
#include "SqlText.h"

namespace sorbin {

struct BoundValue {
  enum class Kind { Null, Text, Int, Double } kind = Kind::Null;
  std::string utf8;
  long long integer = 0;
  double number = 0;
};

// Results of Open, as KVDB_StartDB gives them.
enum OpenResult { kOpenMissing = 0, kOpenOk = 1, kOpenDamaged = 2 };

class Backend {
 public:
  virtual ~Backend() = default;
  virtual Dialect GetDialect() const = 0;
  // Connects and checks the schema marker of both databases.
  virtual int Open(std::string& reason) = 0;
  virtual void Close() = 0;
  virtual bool IsOpen() const = 0;
  // Runs one statement and keeps its rows (none for a statement without a result).
  virtual bool Run(const std::string& sql, const std::vector<BoundValue>& values, ResultSet* rows,
                   std::string& error) = 0;
  // What the last failure of Run was: busy (locked past the time-out) and lost (the connection
  // broke, so reconnecting may help) are not faults of the data.
  enum class Failure { None, Busy, Lost, Other };
  virtual Failure LastFailure() const = 0;
  // Where the data is, for log lines (no password).
  virtual std::string Describe() const = 0;
};

// A reading connection (writes refused by the backend as well), or a writing one for kvsql.
// createFiles lets the SQLite backend create missing files.
std::unique_ptr<Backend> MakeSqliteBackend(const std::string& modelFile, const std::string& datumFile,
                                           int busyTimeoutMs, bool writable, bool createFiles);
// The PostgreSQL backend comes from the module SorbinPostgres, loaded on first use, so that programs on
// the SQLite files never load libpq and the libraries it brings. When the module cannot be loaded,
// the backend returned refuses to open, with the loader's reason.
std::unique_ptr<Backend> MakePostgresBackend(const Settings& settings, bool writable);
// What the module exports: a new backend, owned by the caller.
using MakePostgresBackendProc = Backend* (*)(const Settings* settings, bool writable);
constexpr char kPostgresModule[] = "SorbinPostgres.dll";
constexpr char kPostgresModuleEntry[] = "SorbinMakePostgresBackend";
std::unique_ptr<Backend> MakeBackend(const Settings& settings, bool writable);

// Checks the marker rows of both databases through an open backend.
int CheckSchemaMarker(Backend& backend, std::string& reason);

constexpr int kSchemaVersion = 1;

}  // namespace sorbin
