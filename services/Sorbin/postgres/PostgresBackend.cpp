// The PostgreSQL backend: one database holding the schemas kvmodel and kvdatum, reached through
// libpq. Readers run with read-only transactions, so the server refuses writes as well. Built as the
// module SorbinPostgres, which Sorbin loads when the settings name a server.
#include <libpq-fe.h>

#include <cstdio>

#include "Backend.h"
#include "compat/gbk.h"

namespace sorbin {
namespace {

// Type oids of the built-in types the schema uses.
ColumnType TypeOfOid(Oid oid) {
  switch (oid) {
    case 21: return ColumnType::Int16;
    case 23: return ColumnType::Int32;
    case 20: return ColumnType::Int64;
    case 700: return ColumnType::Float32;
    case 701:
    // Numeric shares Float64 with double precision, so digits beyond what a double holds are lost.
    case 1700: return ColumnType::Float64;
    case 16: return ColumnType::Int32;
    // A type not listed is handed on as the text the server sends.
    default: return ColumnType::Text;
  }
}

std::string FirstLine(const char* message) {
  std::string text = message ? message : "";
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  for (char& c : text)
    if (c == '\n') c = ' ';
  return text;
}

// One connection with its settings, kept as a copy so that Describe works without a connection.
// The writable flag decides both the session options in Connect and how much Open checks. Run sets
// failure_ anew each time, so LastFailure speaks of the latest Run only.
class PostgresBackend : public Backend {
 public:
  PostgresBackend(const Settings& settings, bool writable) : settings_(settings), writable_(writable) {}
  ~PostgresBackend() override { Close(); }

  Dialect GetDialect() const override { return Dialect::Postgres; }
  // PQstatus reports what libpq last learned, so a server that has gone away shows here only after
  // some call has failed.
  bool IsOpen() const override { return conn_ != nullptr && PQstatus(conn_) == CONNECTION_OK; }
  std::string Describe() const override {
    // The password is left out, as this text goes into messages.
    return "PostgreSQL " + settings_.user + "@" + settings_.host + ":" + settings_.port + "/" + settings_.database;
  }
  Failure LastFailure() const override { return failure_; }

  int Open(std::string& reason) override {
    Close();
    if (!Connect(reason)) return kOpenMissing;
    ResultSet rows(1 << 16);
    std::string error;
    if (!Run("select nspname from pg_namespace where nspname in ('kvmodel', 'kvdatum')", {}, &rows, error)) {
      reason = error;
      Close();
      return kOpenMissing;
    }
    // A writer may be here to create the schemas, so their absence is no error for it. The marker
    // is not checked either; OpenExisting in Admin.cpp does that itself.
    if (writable_) return kOpenOk;
    if (rows.RowCount() != 2) {
      reason = "the schemas kvmodel and kvdatum are missing (kvsql create makes them)";
      Close();
      return kOpenMissing;
    }
    int result = CheckSchemaMarker(*this, reason);
    if (result != kOpenOk) Close();
    return result;
  }

  void Close() override {
    if (conn_ != nullptr) PQfinish(conn_);
    // Reset so that a second Close, such as the destructor's after a failed Open, does nothing.
    conn_ = nullptr;
  }

  bool Run(const std::string& sql, const std::vector<BoundValue>& values, ResultSet* rows,
           std::string& error) override {
    failure_ = Failure::None;
    if (conn_ == nullptr || PQstatus(conn_) != CONNECTION_OK) {
      failure_ = Failure::Lost;
      error = "not connected to the server";
      return false;
    }
    // texts owns the converted values and pointers refers into them. Both get their full size now,
    // because a growing vector would move the strings and leave the pointers dangling.
    std::vector<std::string> texts(values.size());
    std::vector<const char*> pointers(values.size(), nullptr);
    for (size_t i = 0; i < values.size(); ++i) {
      const BoundValue& v = values[i];
      char buffer[40];
      switch (v.kind) {
        // The pointer stays null, which libpq sends as SQL NULL.
        case BoundValue::Kind::Null: continue;
        case BoundValue::Kind::Text: texts[i] = v.utf8; break;
        case BoundValue::Kind::Int: texts[i] = std::to_string(v.integer); break;
        case BoundValue::Kind::Double:
          // Seventeen significant digits bring a double back exactly: 0.1 is sent as
          // 0.10000000000000001.
          std::snprintf(buffer, sizeof buffer, "%.17g", v.number);
          texts[i] = buffer;
          break;
      }
      pointers[i] = texts[i].c_str();
    }
    // The extended protocol runs exactly one statement.
    if (!PQsendQueryParams(conn_, sql.c_str(), static_cast<int>(values.size()), nullptr, pointers.data(), nullptr,
                           nullptr, 0)) {
      return Failed(error, PQerrorMessage(conn_));
    }
    // Takes effect only between the send and the first PQgetResult. Rows then arrive one at a
    // time, so an oversized result can be stopped before libpq has collected it whole.
    PQsetSingleRowMode(conn_);
    bool ok = true;
    bool columnsSet = false;
    bool tooLarge = false;
    std::vector<ColumnType> types;
    // The loop has to go on until PQgetResult gives null, even after an error or a cancel;
    // otherwise the connection stays busy and the next send is refused.
    while (PGresult* result = PQgetResult(conn_)) {
      ExecStatusType status = PQresultStatus(result);
      if (status == PGRES_SINGLE_TUPLE || status == PGRES_TUPLES_OK) {
        // Only the first result sets the columns. A select without rows still delivers one result
        // with its column descriptions, so names and types are known then too.
        if (rows != nullptr && !columnsSet) {
          int columns = PQnfields(result);
          std::vector<std::string> names(columns);
          types.resize(columns);
          for (int c = 0; c < columns; ++c) {
            if (!gbk::FromUtf8(PQfname(result, c), names[c])) names[c] = "?";
            types[c] = TypeOfOid(PQftype(result, c));
          }
          rows->SetColumns(std::move(names), types);
          columnsSet = true;
        }
        if (rows != nullptr && !tooLarge) {
          for (int r = 0; r < PQntuples(result); ++r) {
            rows->BeginRow();
            for (int c = 0; c < PQnfields(result); ++c) {
              if (PQgetisnull(result, r, c)) rows->AddNull();
              else rows->AddText(std::string(PQgetvalue(result, r, c), PQgetlength(result, r, c)), types[c]);
            }
            if (!rows->EndRow()) {
              // From here on rows are discarded, while the loop keeps draining. The cancel spares
              // the server from sending the rest.
              tooLarge = true;
              if (PGcancel* cancel = PQgetCancel(conn_)) {
                char message[256];
                PQcancel(cancel, message, sizeof message);
                PQfreeCancel(cancel);
              }
              break;
            }
          }
        }
      } else if (status != PGRES_COMMAND_OK && ok) {
        // Only the first error is kept; later results do not replace it.
        ok = false;
        error = FirstLine(PQresultErrorMessage(result));
      }
      PQclear(result);
    }
    // Tested before ok, because the cancel usually makes the server report an error of its own,
    // which would hide the real reason.
    if (tooLarge) {
      failure_ = Failure::Other;
      error = "the result is larger than the set limit";
      return false;
    }
    if (!ok) {
      // Tells a dead connection from a statement the server refused.
      failure_ = PQstatus(conn_) == CONNECTION_BAD ? Failure::Lost : Failure::Other;
      return false;
    }
    return true;
  }

 private:
  bool Connect(std::string& reason) {
    std::string timeout = std::to_string(settings_.connectTimeoutSeconds);
    // The search path lets unqualified table names resolve, in kvmodel first and then in kvdatum.
    std::string options = "-c search_path=kvmodel,kvdatum -c client_min_messages=warning";
    // Readers: the server refuses writes too, and a select never holds the shared lock for long.
    if (!writable_) {
      // A setting of zero or less becomes 30000 ms, since PostgreSQL takes 0 as no limit at all.
      options += " -c default_transaction_read_only=on -c statement_timeout=" +
                 std::to_string(settings_.statementTimeoutMs > 0 ? settings_.statementTimeoutMs : 30000);
    }
    std::vector<const char*> keys = {"host", "port", "dbname", "user", "connect_timeout", "client_encoding",
                                     "application_name", "options"};
    std::vector<const char*> values = {settings_.host.c_str(), settings_.port.c_str(), settings_.database.c_str(),
                                       settings_.user.c_str(), timeout.c_str(), "UTF8", "sorbin", options.c_str()};
    if (!settings_.password.empty()) {
      // Passed only when set, so that libpq can otherwise fall back on its own sources, such as a
      // password file.
      keys.push_back("password");
      values.push_back(settings_.password.c_str());
    }
    // The two lists run in parallel, and the null key marks their end for libpq.
    keys.push_back(nullptr);
    values.push_back(nullptr);
    conn_ = PQconnectdbParams(keys.data(), values.data(), 0);
    if (conn_ == nullptr || PQstatus(conn_) != CONNECTION_OK) {
      // The reason is put together before Close, which frees the connection that holds the
      // message.
      reason = Describe() + " unreachable: " + FirstLine(conn_ ? PQerrorMessage(conn_) : "out of memory");
      Close();
      return false;
    }
    return true;
  }

  bool Failed(std::string& error, const char* message) {
    error = FirstLine(message);
    failure_ = PQstatus(conn_) == CONNECTION_BAD ? Failure::Lost : Failure::Other;
    return false;
  }

  Settings settings_;
  bool writable_;
  PGconn* conn_ = nullptr;
  Failure failure_ = Failure::None;
};

}  // namespace

}  // namespace sorbin

// C linkage keeps the exported name unmangled, so it can be looked up in the loaded module. The
// settings must not be null; they are copied, while the returned backend belongs to the caller.
extern "C" sorbin::Backend* SorbinMakePostgresBackend(const sorbin::Settings* settings, bool writable) {
  return new sorbin::PostgresBackend(*settings, writable);
}
