/*
 * Creates, fills, checks and lists the model and history databases on SQLite or PostgreSQL.
 * Statements of either backend pass through Exec, which rewrites them for the dialect before
 * running them. Creation goes through FillNew, which runs the schema scripts, writes the version
 * markers and then loads the CSV files, all within one transaction. Later changes take their
 * connection from OpenExisting, which insists on that marker, and wrap their work in
 * InTransaction. Names that end up in statement text are checked first, because only values can be
 * bound.
 */
#include "Sorbin/Admin.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "Backend.h"
#include "Connection.h"
#include "Csv.h"
#include "Sorbin/SqlNames.h"
#include "compat/gbk.h"
#include "compat/paths.h"
#include "compat/timeutil.h"
#include "compat/whole_number.h"

namespace sorbin {
namespace {

namespace fs = std::filesystem;

bool ReadFileText(const std::string& path, std::string& text) {
  // Binary mode keeps the bytes as they are on disk, so no line ends are translated before
  // parsing.
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return false;
  char buffer[65536];
  size_t n;
  text.clear();
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
  std::fclose(f);
  return true;
}

// Takes a path below KVROOT written with backslashes, such as cfg\sorbin\KVMODEL.sql, and gives
// the one to open on this system.
std::string OsPath(const char* relative) { return compat::ResolvePath(compat::KvPath(relative)); }

// Runs one statement of ours (already UTF-8) rewritten for the backend.
bool Exec(Backend& backend, const std::string& utf8, const std::vector<BoundValue>& values, std::string& error,
          ResultSet* rows = nullptr) {
  std::vector<BindShape> shapes(values.size());
  RewriteOptions options;
  // The dialect comes from the open backend, so callers can write one statement text for both
  // databases.
  options.dialect = backend.GetDialect();
  options.readOnly = false;
  std::string sql;
  if (!RewriteStatement(utf8, shapes, options, sql, error)) return false;
  if (!backend.Run(sql, values, rows, error)) {
    // Only the start of the statement is added, to keep the message short. It is the text before
    // rewriting, with ? in place of the bound values.
    error += " in: " + utf8.substr(0, 200);
    return false;
  }
  return true;
}

bool RunScript(Backend& backend, const std::string& script, std::string& error) {
  std::vector<std::string> statements;
  // The script is split as a whole before anything runs, so one that cannot be split changes
  // nothing. A statement failing later leaves the earlier ones done, which is why callers run this
  // inside a transaction.
  if (!SplitScript(script, statements, error)) return false;
  for (const std::string& statement : statements)
    if (!Exec(backend, statement, {}, error)) return false;
  return true;
}

bool ValidMonth(const std::string& yyyymm) {
  // The digit test comes first, so the conversions below cannot meet a sign, a blank or letters.
  if (yyyymm.size() != 6 || !std::all_of(yyyymm.begin(), yyyymm.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return false;
  int month = std::atoi(yyyymm.substr(4).c_str());
  int year = std::atoi(yyyymm.substr(0, 4).c_str());
  // "202412" passes; "202413" fails on the month and "196912" on the year.
  return month >= 1 && month <= 12 && year >= 1970;
}

bool MonthTables(Backend& backend, const std::string& yyyymm, std::string& error) {
  std::string templ;
  if (!ReadFileText(OsPath("cfg\\sorbin\\KVDATUM_month.sql"), templ)) {
    error = "cannot read cfg/sorbin/KVDATUM_month.sql";
    return false;
  }
  // The placeholder is 8 characters long with its braces. The month put in its place contains no
  // brace, so the search comes to an end. It goes into the script as plain text, hence callers
  // check it with ValidMonth or form it from the clock.
  for (size_t at; (at = templ.find("{YYYYMM}")) != std::string::npos;) templ.replace(at, 8, yyyymm);
  return RunScript(backend, templ, error);
}

bool ToValue(const std::optional<std::string>& field, ColumnType type, BoundValue& out, std::string& error) {
  out = BoundValue{};
  // A missing field stays the default Null value. An empty text that is present is different: it
  // is refused for a number column and stored as an empty text otherwise.
  if (!field) return true;
  const std::string& text = *field;
  char* end = nullptr;
  errno = 0;
  switch (type) {
    case ColumnType::Int16:
    case ColumnType::Int32:
    case ColumnType::Int64: {
      long long v = 0;
      // The limits follow the declared column, so 40000 is refused for a 16-bit column but
      // accepted for a 32-bit one, the same on both backends.
      long long lo = type == ColumnType::Int16 ? SHRT_MIN : type == ColumnType::Int32 ? INT_MIN : LLONG_MIN;
      long long hi = type == ColumnType::Int16 ? SHRT_MAX : type == ColumnType::Int32 ? INT_MAX : LLONG_MAX;
      if (!compat::ParseWholeNumber(text, v, lo, hi)) {
        error = "\"" + text + "\" is not an integer of the column's size";
        return false;
      }
      out.kind = BoundValue::Kind::Int;
      out.integer = v;
      return true;
    }
    case ColumnType::Float32:
    case ColumnType::Float64: {
      double v = std::strtod(text.c_str(), &end);
      // strtod stops at the first character it cannot use, so "12x" leaves end at the x and is
      // refused. errno, cleared above, catches values outside the range of a double, such as
      // 1e999.
      if (text.empty() || *end != 0 || errno != 0) {
        error = "\"" + text + "\" is not a number";
        return false;
      }
      out.kind = BoundValue::Kind::Double;
      out.number = v;
      return true;
    }
    default: {
      std::string gbkText;
      // The converted text is thrown away. The test matters because readers get their texts in
      // GBK, so one without a GBK form could be stored but not read back.
      if (!gbk::FromUtf8(text, gbkText)) {
        error = "a text that is not UTF-8 or has no GBK form";
        return false;
      }
      out.kind = BoundValue::Kind::Text;
      out.utf8 = text;
      return true;
    }
  }
}

bool LoadInto(Backend& backend, const std::string& table, const std::string& csvText, std::string& error) {
  CsvTable csv;
  if (!ParseCsv(csvText, csv, error)) return false;
  std::string columns, marks;
  for (size_t c = 0; c < csv.header.size(); ++c) {
    // Column names become part of the statement and cannot be bound, so each must be a plain name.
    if (!IsPlainName(csv.header[c])) {
      error = "\"" + csv.header[c] + "\" is not a column name";
      return false;
    }
    columns += (c ? ", " : "") + csv.header[c];
    // A header of F_A and F_B gives the columns "F_A, F_B" and the marks "?, ?", one mark for each
    // value bound below.
    marks += c ? ", ?" : "?";
  }
  // The declared types come from the table itself, through a select of no row.
  ResultSet typed(1 << 16);
  // The condition is never true, so no row comes back, but an unknown table or column already
  // fails here, before the first insert.
  if (!Exec(backend, "select " + columns + " from " + table + " where 1 = 0", {}, error, &typed)) return false;
  std::vector<ColumnType> types;
  for (size_t c = 0; c < csv.header.size(); ++c) types.push_back(typed.DeclaredType(c));
  const std::string insert = "insert into " + table + " (" + columns + ") values (" + marks + ")";

  for (size_t r = 0; r < csv.rows.size(); ++r) {
    std::vector<BoundValue> values(csv.header.size());
    for (size_t c = 0; c < csv.header.size(); ++c) {
      // Cells are indexed by the header's columns, so rows must be as wide as the header.
      if (!ToValue(csv.rows[r][c], types[c], values[c], error)) {
        // csv.lines holds where the row stands in the file, which can differ from its index.
        error = "line " + std::to_string(csv.lines[r]) + ", column " + csv.header[c] + ": " + error;
        return false;
      }
    }
    if (!Exec(backend, insert, values, error)) {
      error = "line " + std::to_string(csv.lines[r]) + ": " + error;
      return false;
    }
  }
  return true;
}

// Opens a writing connection on databases that already exist and carry the schema.
std::unique_ptr<Backend> OpenExisting(std::string& error) {
  Settings settings;
  if (!LoadSettings(settings, error)) return nullptr;
  std::unique_ptr<Backend> backend = MakeBackend(settings, true);
  // The marker is checked here as well, because PostgresBackend::Open returns early for a writer
  // without looking at it. When either step fails, the backend goes with its unique_ptr.
  if (backend->Open(error) != kOpenOk || CheckSchemaMarker(*backend, error) != kOpenOk) return nullptr;
  return backend;
}

// Runs work inside one transaction; rolls back when it fails.
template <typename Work>
bool InTransaction(Backend& backend, std::string& error, Work work) {
  if (!Exec(backend, "BEGIN", {}, error)) return false;
  if (!work()) {
    // The rollback gets its own string, so that the reason work left in error survives.
    std::string ignored;
    Exec(backend, "ROLLBACK", {}, ignored);
    return false;
  }
  // The work counts as done only when the commit succeeds too.
  return Exec(backend, "COMMIT", {}, error);
}

bool FillNew(Backend& backend, std::string& error) {
  // Both schemas are built before the loading loop below starts, so no CSV file is loaded while
  // the other database still lacks its tables.
  for (const char* name : {"KVMODEL", "KVDATUM"}) {
    std::string script;
    std::string file = std::string("cfg\\sorbin\\") + name + ".sql";
    if (!ReadFileText(OsPath(file.c_str()), script)) {
      error = "cannot read cfg/sorbin/" + std::string(name) + ".sql";
      return false;
    }
    if (!RunScript(backend, script, error)) return false;
    // The marker row names the database and its schema version; CheckSchemaMarker looks for it
    // when the databases are opened later.
    std::vector<BoundValue> marker(2);
    marker[0].kind = BoundValue::Kind::Text;
    marker[0].utf8 = name;
    marker[1].kind = BoundValue::Kind::Int;
    marker[1].integer = kSchemaVersion;
    if (!Exec(backend, std::string("insert into ") + name + ".KV_SCHEMAINFO (F_NAME, F_VERSION) values (?, ?)", marker,
              error))
      return false;
  }
  for (const char* name : {"KVMODEL", "KVDATUM"}) {
    std::string folder = OsPath((std::string("data\\sorbin\\") + name).c_str());
    std::vector<std::string> files;
    std::error_code ec;
    // With the error code given, a missing folder yields no entries, so a database without CSV
    // files is simply left empty.
    for (const auto& entry : fs::directory_iterator(folder, ec))
      if (entry.path().extension() == ".csv") files.push_back(entry.path().string());
    // The directory gives its entries in no fixed order; sorting makes the load order the same on
    // each machine.
    std::sort(files.begin(), files.end());
    for (const std::string& file : files) {
      std::string table = fs::path(file).stem().string();
      // The file name without .csv is the table name, and a file whose name could not be a table
      // is passed over.
      if (!IsPlainName(table)) continue;
      // Monthly history tables come into being with their first rows.
      for (const char* prefix : {"kv_datum", "kv_accdata"}) {
        std::string p = prefix;
        // For kv_datum202401 the prefix takes 8 characters and the remaining 6, "202401", are the
        // month. The comparison is case-sensitive, so KV_DATUM202401 gets no tables made here.
        if (table.size() == p.size() + 6 && table.compare(0, p.size(), p) == 0 && ValidMonth(table.substr(p.size())) &&
            !MonthTables(backend, table.substr(p.size()), error))
          return false;
      }
      std::string text;
      if (!ReadFileText(file, text)) {
        error = "cannot read " + file;
        return false;
      }
      if (!LoadInto(backend, std::string(name) + "." + table, text, error)) {
        error = table + ".csv " + error;
        return false;
      }
    }
  }
  // The history of the month now running is asked for first: its tables are there from the start.
  SYSTEMTIME now{};
  GetLocalTime(&now);
  char month[16];
  // The two remainders keep the text to six digits: March 2024 gives "202403".
  std::snprintf(month, sizeof month, "%04d%02d", now.wYear % 10000, now.wMonth % 100);
  // The script can run more than once for one month, as when kv_datum and kv_accdata files of the
  // current month were loaded above, so it has to accept tables that already exist.
  return MonthTables(backend, month, error);
}

bool CreateSqlite(const Settings& settings, bool replace, std::string& message) {
  std::error_code ec;
  // One existing file is enough to refuse, so a lone model or history file is not overwritten
  // without replace.
  if (!replace && (fs::exists(settings.modelFile, ec) || fs::exists(settings.datumFile, ec))) {
    message = "the databases exist already (--replace builds them again)";
    return false;
  }
  fs::create_directories(fs::path(settings.modelFile).parent_path(), ec);
  // The new databases are built beside the old ones, which stay in place until the fill has
  // succeeded.
  const std::string newModel = settings.modelFile + ".new", newDatum = settings.datumFile + ".new";
  for (const std::string& f : {newModel, newDatum}) {
    // Leftovers of an interrupted run would otherwise be taken for the new databases, or their
    // journals rolled back into them.
    fs::remove(f, ec);
    fs::remove(f + "-journal", ec);
  }
  bool ok;
  {
    // The backend lives only in this block, so its files are closed before they are removed or
    // renamed below.
    std::unique_ptr<Backend> backend = MakeSqliteBackend(newModel, newDatum, settings.busyTimeoutMs, true, true);
    ok = backend->Open(message) == kOpenOk &&
         InTransaction(*backend, message, [&] { return FillNew(*backend, message); });
  }
  if (!ok) {
    // The message already holds the reason from Open or the transaction; only the half-built files
    // are cleared away.
    fs::remove(newModel, ec);
    fs::remove(newDatum, ec);
    return false;
  }
  // The old files' journals must not be replayed into the new ones.
  for (const std::string& f : {settings.modelFile, settings.datumFile}) {
    fs::remove(f + "-wal", ec);
    fs::remove(f + "-shm", ec);
  }
  fs::rename(newModel, settings.modelFile, ec);
  if (!ec) fs::rename(newDatum, settings.datumFile, ec);
  if (ec) {
    message = "cannot put the new files in place: " + ec.message();
    return false;
  }
  // WAL is switched on through a fresh connection and outside a transaction, because SQLite cannot
  // change to it within one. The mode is stored in the file, so later connections find it set.
  std::unique_ptr<Backend> backend =
      MakeSqliteBackend(settings.modelFile, settings.datumFile, settings.busyTimeoutMs, true, false);
  std::string error;
  if (backend->Open(error) != kOpenOk || !Exec(*backend, "PRAGMA KVMODEL.journal_mode=WAL", {}, error, nullptr) ||
      !Exec(*backend, "PRAGMA KVDATUM.journal_mode=WAL", {}, error, nullptr)) {
    message = "created, but WAL could not be set: " + error;
    return false;
  }
  message = "created " + settings.modelFile + " and " + settings.datumFile;
  return true;
}

bool CreatePostgres(const Settings& settings, bool replace, std::string& message) {
  std::unique_ptr<Backend> backend = MakePostgresBackend(settings, true);
  if (backend->Open(message) != kOpenOk) return false;
  // PostgreSQL can roll back schema changes, so when the fill fails after the drops below, the old
  // schemas and their rows are back.
  return InTransaction(*backend, message, [&] {
    if (replace) {
      if (!Exec(*backend, "DROP SCHEMA IF EXISTS kvmodel CASCADE", {}, message) ||
          !Exec(*backend, "DROP SCHEMA IF EXISTS kvdatum CASCADE", {}, message))
        return false;
    }
    // Looked up after the drops, so with replace nothing should be found, while without it either
    // schema alone is enough to refuse.
    ResultSet present(1 << 16);
    if (!Exec(*backend, "select nspname from pg_namespace where nspname in ('kvmodel', 'kvdatum')", {}, message,
              &present))
      return false;
    if (present.RowCount() != 0) {
      message = "the databases exist already (--replace builds them again)";
      return false;
    }
    if (!Exec(*backend, "CREATE SCHEMA kvmodel", {}, message) || !Exec(*backend, "CREATE SCHEMA kvdatum", {}, message))
      return false;
    if (!FillNew(*backend, message)) return false;
    // The message is set inside the work, before the commit; a commit that fails puts its error
    // there instead.
    message = "created schemas kvmodel and kvdatum on " + backend->Describe();
    return true;
  });
}

}  // namespace

bool CreateDatabases(bool replace, std::string& message) {
  Settings settings;
  if (!LoadSettings(settings, message)) return false;
  if (settings.kind == Settings::Kind::Postgres) return CreatePostgres(settings, replace, message);
  return CreateSqlite(settings, replace, message);
}

int CheckDatabases(std::string& message) {
  Settings settings;
  if (!LoadSettings(settings, message)) return kOpenMissing;
  // Opened without write access, so the check meets the same conditions as a program that reads.
  std::unique_ptr<Backend> backend = MakeBackend(settings, false);
  // On failure the message is the reason Open gave, and its code is returned unchanged.
  int result = backend->Open(message);
  if (result == kOpenOk) message = "KVMODEL and KVDATUM open on " + backend->Describe();
  return result;
}

bool ListTables(std::vector<std::string>& lines, std::string& error) {
  std::unique_ptr<Backend> backend = OpenExisting(error);
  if (!backend) return false;
  ResultSet rows(64u << 20);
  bool ok;
  if (backend->GetDialect() == Dialect::Sqlite) {
    // SQLite keeps a separate catalogue in each attached database, so the two are queried by name
    // and joined.
    ok = Exec(*backend,
              "select 'KVMODEL', name, type from KVMODEL.sqlite_master where type in ('table', 'view') union all "
              "select 'KVDATUM', name, type from KVDATUM.sqlite_master where type in ('table', 'view') order by 1, 2",
              {}, error, &rows);
  } else {
    // The schemas are stored in lower case here; upper() makes the lines begin with KVMODEL or
    // KVDATUM as they do on SQLite.
    ok = Exec(*backend,
              "select upper(table_schema), table_name, case table_type when 'VIEW' then 'view' else 'table' end "
              "from information_schema.tables where table_schema in ('kvmodel', 'kvdatum') order by 1, 2",
              {}, error, &rows);
  }
  if (!ok) return false;
  // Cleared only now, so a failed query leaves the caller's list as it was.
  lines.clear();
  for (size_t r = 0; r < rows.RowCount(); ++r) {
    int row = static_cast<int>(r);
    lines.push_back(rows.At(row, 0)->text + "." + rows.At(row, 1)->text + " " + rows.At(row, 2)->text);
  }
  return true;
}

bool LoadCsv(const std::string& table, const std::string& csvFile, std::string& message) {
  // The table name is joined into the select and insert texts of LoadInto, so it must pass this
  // test first.
  if (!IsPlainTableName(table)) {
    message = "\"" + table + "\" is not a table name";
    return false;
  }
  std::string text;
  if (!ReadFileText(csvFile, text)) {
    message = "cannot read " + csvFile;
    return false;
  }
  std::unique_ptr<Backend> backend = OpenExisting(message);
  if (!backend) return false;
  CsvTable counted;
  // LoadInto parses the text again for itself. This pass supplies the row count for the message
  // and turns away a malformed file before a transaction is begun.
  if (!ParseCsv(text, counted, message)) return false;
  if (!InTransaction(*backend, message, [&] { return LoadInto(*backend, table, text, message); })) return false;
  message = "loaded " + std::to_string(counted.rows.size()) + " rows into " + table;
  return true;
}

bool CreateMonth(const std::string& yyyymm, std::string& message) {
  // Checked before connecting, since MonthTables puts the month into the script unquoted.
  if (!ValidMonth(yyyymm)) {
    message = "\"" + yyyymm + "\" is not a month YYYYMM";
    return false;
  }
  std::unique_ptr<Backend> backend = OpenExisting(message);
  if (!backend) return false;
  if (!InTransaction(*backend, message, [&] { return MonthTables(*backend, yyyymm, message); })) return false;
  message = "history tables of " + yyyymm + " ready";
  return true;
}

}  // namespace sorbin
