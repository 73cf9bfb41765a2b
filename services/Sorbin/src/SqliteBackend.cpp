// The SQLite backend: an in-memory main database with KVMODEL and KVDATUM attached from their
// files, so that both the qualified and the bare names of the system's statements resolve.
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstring>
#include <unordered_map>

#include "Backend.h"
#include "PrivateDatabaseFiles.h"
#include "compat/gbk.h"

namespace sorbin {
namespace {

// An ATTACH file name as a URI: the path percent-encoded so that '?', '#' and '%' stay in it.
std::string FileUri(const std::string& path, const char* mode) {
  static const char hex[] = "0123456789ABCDEF";
  std::string uri = "file:";
  for (unsigned char c : path) {
    if (std::isalnum(c) || c == '/' || c == '.' || c == '_' || c == '-') uri += static_cast<char>(c);
    else {
      uri += '%';
      // The two halves of the byte index the digits, each 0 to 15 because c is unsigned: '?' is
      // 0x3F and becomes %3F.
      uri += hex[c >> 4];
      uri += hex[c & 15];
    }
  }
  return uri + "?mode=" + mode;
}

// Readers may only read: writes, ATTACH, DETACH and PRAGMA are refused at prepare time.
int ReadOnlyAuthorizer(void*, int action, const char*, const char*, const char*, const char*) {
  // SQLite asks this while it compiles a statement, and a denial makes the prepare fail. What is
  // allowed is listed, so an action not named here is refused.
  switch (action) {
    case SQLITE_SELECT:
    case SQLITE_READ:
    case SQLITE_FUNCTION:
    case SQLITE_RECURSIVE:
      return SQLITE_OK;
    default:
      return SQLITE_DENY;
  }
}

// One connection, built by Open, used by Run and freed by Close. A reader gets the authorizer and
// keeps its prepared statements in cache_; a writer has neither and finalizes each statement after
// use. With createFiles the files may be missing at first and the schema marker is not checked.
class SqliteBackend : public Backend {
 public:
  SqliteBackend(std::string modelFile, std::string datumFile, int busyTimeoutMs, bool writable, bool createFiles)
      : modelFile_(std::move(modelFile)),
        datumFile_(std::move(datumFile)),
        busyTimeoutMs_(busyTimeoutMs),
        writable_(writable),
        createFiles_(createFiles) {}
  ~SqliteBackend() override { Close(); }

  Dialect GetDialect() const override { return Dialect::Sqlite; }
  bool IsOpen() const override { return db_ != nullptr; }
  std::string Describe() const override { return "SQLite " + modelFile_ + ", " + datumFile_; }

  int Open(std::string& reason) override {
    // Open may be called again on an open object; the old connection goes first, so its locks do
    // not stand in the way of the file check below.
    Close();
    struct stat info {};
    // The privacy check lets an absent file pass, so a missing one has to be found here to be
    // reported as kOpenMissing.
    if (!createFiles_) {
      for (const std::string* file : {&modelFile_, &datumFile_}) {
        if (stat(file->c_str(), &info) != 0) {
          reason = "missing file " + *file;
          return kOpenMissing;
        }
      }
    }
    // The model names the interlock of every control, the history is the plant's record: each file
    // is used only as this user's own, which nobody else may write, nor read or lock (see
    // PrivateDatabaseFiles.h). Nobody else can then change a file or put another in its place
    // between this check and SQLite opening it by its path.
    for (auto [file, name] : {std::pair{&modelFile_, "KVMODEL.db"}, std::pair{&datumFile_, "KVDATUM.db"}}) {
      // Must come before SQLite opens the files. With createFiles it also makes a missing file
      // with mode 0600, which SQLite then passes on to the -wal and -shm it makes.
      const std::string refused = KeepDatabaseFilesPrivate(*file, createFiles_);
      if (!refused.empty()) {
        reason = std::string(name) + ": " + refused;
        return kOpenDamaged;
      }
    }
    // The main database's flags bound what an attached file may do.
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_URI | SQLITE_OPEN_FULLMUTEX | (createFiles_ ? SQLITE_OPEN_CREATE : 0);
    if (sqlite3_open_v2(":memory:", &db_, flags, nullptr) != SQLITE_OK) {
      reason = "cannot start SQLite";
      // SQLite can hand back a handle even when the open fails, and Close frees it.
      Close();
      return kOpenMissing;
    }
    sqlite3_busy_timeout(db_, busyTimeoutMs_);
    // With extended codes off, every kind of busy arrives as plain SQLITE_BUSY, which the
    // comparisons here and in LastFailure rely on.
    sqlite3_extended_result_codes(db_, 0);
    // With "rw" a file that has vanished since the check above makes the ATTACH fail, where "rwc"
    // would make a new one.
    const char* mode = createFiles_ ? "rwc" : "rw";
    for (auto [file, name] : {std::pair{&modelFile_, "KVMODEL"}, std::pair{&datumFile_, "KVDATUM"}}) {
      std::string sql = std::string("ATTACH DATABASE ? AS ") + name;
      sqlite3_stmt* st = nullptr;
      int rc = sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr);
      if (rc == SQLITE_OK) {
        std::string uri = FileUri(*file, mode);
        sqlite3_bind_text(st, 1, uri.c_str(), static_cast<int>(uri.size()), SQLITE_TRANSIENT);
        rc = sqlite3_step(st);
        if (rc == SQLITE_DONE) rc = SQLITE_OK;
      }
      sqlite3_finalize(st);
      if (rc != SQLITE_OK) {
        // The message belongs to the connection, so it is copied before Close.
        reason = std::string(name) + " (" + *file + "): " + sqlite3_errmsg(db_);
        int code = rc;
        Close();
        // Codes that speak of access or locks count as kOpenMissing; the others, such as a file
        // that is not a database, count as kOpenDamaged.
        return code == SQLITE_CANTOPEN || code == SQLITE_BUSY || code == SQLITE_LOCKED ? kOpenMissing : kOpenDamaged;
      }
    }
    // Set only after both ATTACH statements, which it would refuse. The marker check below already
    // runs under it.
    if (!writable_) sqlite3_set_authorizer(db_, ReadOnlyAuthorizer, nullptr);
    if (createFiles_) return kOpenOk;
    int result = CheckSchemaMarker(*this, reason);
    if (result != kOpenOk) Close();
    return result;
  }

  void Close() override {
    // Statements go before the connection: sqlite3_close_v2 would otherwise put off the real close
    // until the last of them is finalized.
    ClearCache();
    if (db_ != nullptr) sqlite3_close_v2(db_);
    db_ = nullptr;
  }

  bool Run(const std::string& sql, const std::vector<BoundValue>& values, ResultSet* rows,
           std::string& error) override {
    lastCode_ = SQLITE_OK;
    if (db_ == nullptr) {
      error = "the databases are not open";
      return false;
    }
    sqlite3_stmt* st = Prepare(sql, error);
    if (st == nullptr) return false;
    // A cached statement goes back to the cache reset; a writer's statement is finalized.
    auto release = [&] {
      if (writable_) {
        sqlite3_finalize(st);
      } else {
        // Without the reset a statement stopped halfway would keep its read transaction open.
        // Clearing the bindings keeps old values out of the next run.
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
      }
    };
    for (size_t i = 0; i < values.size(); ++i) {
      const BoundValue& v = values[i];
      // SQLite numbers its parameters from 1.
      int index = static_cast<int>(i + 1);
      switch (v.kind) {
        case BoundValue::Kind::Null: sqlite3_bind_null(st, index); break;
        case BoundValue::Kind::Text:
          sqlite3_bind_text(st, index, v.utf8.data(), static_cast<int>(v.utf8.size()), SQLITE_TRANSIENT);
          break;
        case BoundValue::Kind::Int: sqlite3_bind_int64(st, index, v.integer); break;
        case BoundValue::Kind::Double: sqlite3_bind_double(st, index, v.number); break;
      }
    }
    int rc = SQLITE_OK;
    const int columns = sqlite3_column_count(st);
    std::vector<ColumnType> types(columns);
    if (rows != nullptr) {
      std::vector<std::string> names(columns);
      for (int c = 0; c < columns; ++c) {
        const char* name = sqlite3_column_name(st, c);
        // A name GBK cannot hold becomes "?", so the column keeps its place.
        if (!gbk::FromUtf8(name ? name : "", names[c])) names[c] = "?";
        // An expression or a count has no declared type; SQLite gives null for it, which becomes
        // Unknown.
        types[c] = ColumnTypeFromDeclaration(sqlite3_column_decltype(st, c));
      }
      rows->SetColumns(std::move(names), types);
    }
    for (;;) {
      rc = sqlite3_step(st);
      if (rc != SQLITE_ROW) break;
      // Without a ResultSet the rows are still stepped through, so that the statement runs to its
      // end.
      if (rows == nullptr) continue;
      rows->BeginRow();
      for (int c = 0; c < columns; ++c) {
        // SQLite types each value, not the column, so the stored type picks the Add call and the
        // declared type goes along to choose the width. Text and blobs both take the default.
        switch (sqlite3_column_type(st, c)) {
          case SQLITE_NULL: rows->AddNull(); break;
          case SQLITE_INTEGER: rows->AddInteger(sqlite3_column_int64(st, c), types[c]); break;
          case SQLITE_FLOAT: rows->AddNumber(sqlite3_column_double(st, c), types[c]); break;
          default: {
            const unsigned char* text = sqlite3_column_text(st, c);
            // Asked after sqlite3_column_text, so that the size is that of the UTF-8 text just
            // fetched.
            int size = sqlite3_column_bytes(st, c);
            rows->AddText(std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(size)), types[c]);
          }
        }
      }
      if (!rows->EndRow()) {
        // A full result leaves in mid-statement, so the statement has to be released on this path
        // too.
        release();
        lastCode_ = SQLITE_TOOBIG;
        error = "the result is larger than the set limit";
        return false;
      }
    }
    release();
    if (rc != SQLITE_DONE) {
      lastCode_ = rc;
      error = rc == SQLITE_BUSY ? std::string("locked past the busy time-out: ") + sqlite3_errmsg(db_)
                                : sqlite3_errmsg(db_);
      return false;
    }
    return true;
  }

  // Readers keep their prepared statements: the system runs the same texts again and again.
  sqlite3_stmt* Prepare(const std::string& sql, std::string& error) {
    if (!writable_) {
      // The key is the exact text, so the same select with a list of another length is a separate
      // entry. The cache keeps ownership of what it returns.
      auto found = cache_.find(sql);
      if (found != cache_.end()) return found->second;
    }
    sqlite3_stmt* st = nullptr;
    const char* tail = nullptr;
    int rc = sqlite3_prepare_v2(db_, sql.c_str(), static_cast<int>(sql.size()), &st, &tail);
    // Text with nothing but spaces or comments compiles to a null statement with SQLITE_OK, hence
    // the second test.
    if (rc != SQLITE_OK || st == nullptr) {
      lastCode_ = rc;
      error = rc == SQLITE_OK ? "empty statement" : sqlite3_errmsg(db_);
      sqlite3_finalize(st);
      return nullptr;
    }
    // SQLite compiles just the first statement and leaves tail behind it. Only spaces and ';' may
    // follow; even a comment after the ';' is refused here.
    for (const char* p = tail; p != nullptr && *p; ++p) {
      if (!std::isspace(static_cast<unsigned char>(*p)) && *p != ';') {
        sqlite3_finalize(st);
        lastCode_ = SQLITE_MISUSE;
        error = "more than one statement";
        return nullptr;
      }
    }
    // A second test beside the authorizer, made on the compiled statement, before it can enter the
    // cache.
    if (!writable_ && !sqlite3_stmt_readonly(st)) {
      sqlite3_finalize(st);
      lastCode_ = SQLITE_READONLY;
      error = "not a read-only statement";
      return nullptr;
    }
    if (!writable_) {
      // At 64 entries the whole cache is emptied. No cached statement is in use then, because Run
      // releases its own before it returns, and st is not yet among them.
      if (cache_.size() >= kCachedStatements) ClearCache();
      cache_.emplace(sql, st);
    }
    return st;
  }

  void ClearCache() {
    for (auto& entry : cache_) sqlite3_finalize(entry.second);
    cache_.clear();
  }

  Failure LastFailure() const override {
    // Speaks of the latest Run, which sets lastCode_ back to SQLITE_OK at its start. Only a lock
    // held by another counts as Busy; a result over the limit is Other.
    if (lastCode_ == SQLITE_OK || lastCode_ == SQLITE_DONE) return Failure::None;
    if (lastCode_ == SQLITE_BUSY || lastCode_ == SQLITE_LOCKED) return Failure::Busy;
    return Failure::Other;
  }

 private:
  std::string modelFile_;
  std::string datumFile_;
  int busyTimeoutMs_;
  bool writable_;
  bool createFiles_;
  sqlite3* db_ = nullptr;
  int lastCode_ = SQLITE_OK;
  static constexpr size_t kCachedStatements = 64;
  // Owns its statements, which belong to db_ and must not outlive it; stays empty for a writer.
  std::unordered_map<std::string, sqlite3_stmt*> cache_;
};

}  // namespace

std::unique_ptr<Backend> MakeSqliteBackend(const std::string& modelFile, const std::string& datumFile,
                                           int busyTimeoutMs, bool writable, bool createFiles) {
  return std::make_unique<SqliteBackend>(modelFile, datumFile, busyTimeoutMs, writable, createFiles);
}

std::unique_ptr<Backend> MakeBackend(const Settings& settings, bool writable) {
  if (settings.kind == Settings::Kind::Postgres) return MakePostgresBackend(settings, writable);
  // Never creates files: a missing database makes Open fail with kOpenMissing.
  return MakeSqliteBackend(settings.modelFile, settings.datumFile, settings.busyTimeoutMs, writable, false);
}

}  // namespace sorbin
