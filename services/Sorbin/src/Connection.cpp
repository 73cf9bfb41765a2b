/*
 * Serves selects and start/stop calls over one process-wide backend guarded by a mutex. A select
 * has its GBK statement and bound values converted to UTF-8 first, then takes the lock, opens the
 * backend if there is none, has the statement rewritten for that backend's dialect and runs it. A
 * start opens the backend by the same path and is counted, and the end that matches the last
 * counted start closes it. Failures are logged in GBK, and the reason of a failed open is kept so
 * that a caller can ask for it afterwards.
 */
#include "Connection.h"
#include "Sorbin/StartFailure.h"

#include <cstdarg>
#include <cstdio>
#include <memory>
#include <mutex>

#include "Backend.h"
#include "Cadwin.h"
#include "compat/gbk.h"

namespace sorbin {
namespace {

// Guarded by lock as a whole. A null backend means closed; starts counts only the successful
// KVDB_StartDB calls, so it can be 0 while a select has the backend open.
struct Shared {
  std::mutex lock;
  std::unique_ptr<Backend> backend;
  Settings settings;
  int starts = 0;
  std::string failure;  // GBK: why the last open failed; empty after one that succeeded
};

Shared& State() {
  static Shared* shared = new Shared;  // lives to the end: selects may run from late destructors
  return *shared;
}

// Opens under the lock. Returns the OpenResult and logs a failure once.
int OpenLocked(Shared& s) {
  std::string reason;
  // Settings are read again at each open, so a corrected configuration takes effect on the next
  // attempt without a restart.
  if (!LoadSettings(s.settings, reason)) {
    s.failure = Utf8ToGbkForLog(reason);
    LogLine("Sorbin: databases not opened: %s", s.failure.c_str());
    return kOpenMissing;
  }
  s.backend = MakeBackend(s.settings, false);
  int result = s.backend->Open(reason);
  s.failure.clear();
  if (result != kOpenOk) {
    s.failure = Utf8ToGbkForLog(reason);
    LogLine("Sorbin: KVMODEL/KVDATUM %s: %s", result == kOpenDamaged ? "damaged or foreign" : "missing or unreachable",
            s.failure.c_str());
    // A backend that failed to open must not stay here: callers take a non-null pointer as open,
    // and null makes the next select or start try again.
    s.backend.reset();
  }
  return result;
}

// False when the text does not convert; the caller must then drop the whole statement, as out is
// already marked as Text.
bool ToBound(const std::string& gbkText, BoundValue& out) {
  out.kind = BoundValue::Kind::Text;
  return gbk::ToUtf8(gbkText, out.utf8);
}

}  // namespace

std::string Utf8ToGbkForLog(const std::string& utf8) {
  std::string gbkText;
  if (gbk::FromUtf8(utf8, gbkText)) return gbkText;
  gbkText.clear();
  for (char c : utf8) gbkText += static_cast<unsigned char>(c) < 0x80 ? c : '?';
  return gbkText;
}

// Text past 2047 bytes is cut off. The finished line goes to kprintf as an argument of "%s", so a
// '%' inside a logged statement is not formatted a second time.
void LogLine(const char* format, ...) {
  char buffer[2048];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  kprintf(0, 0, 2, "%s", buffer);
}

// Works on the backend it is given and takes no lock, so an Open running under the shared lock can
// call it.
int CheckSchemaMarker(Backend& backend, std::string& reason) {
  for (const char* name : {"KVMODEL", "KVDATUM"}) {
    std::string sql, error;
    RewriteOptions options;
    options.dialect = backend.GetDialect();
    RewriteStatement(std::string("select F_NAME, F_VERSION from ") + name + ".KV_SCHEMAINFO", {}, options, sql, error);
    ResultSet rows(1 << 16);
    if (!backend.Run(sql, {}, &rows, error)) {
      reason = std::string(name) + ": " + error;
      Backend::Failure failure = backend.LastFailure();
      // A locked database or a broken connection says nothing about the data, so it counts as
      // unreachable; other errors, such as an absent marker table, count as damage.
      return failure == Backend::Failure::Busy || failure == Backend::Failure::Lost ? kOpenMissing : kOpenDamaged;
    }
    const Cell* marker = rows.At(0, 0);
    const Cell* version = rows.At(0, 1);
    // The null and kind tests come before the reads they protect: num.i32 is meaningful only in an
    // Int32 cell.
    if (rows.RowCount() != 1 || marker == nullptr || marker->text != name || version == nullptr ||
        version->kind != CellKind::Int32 || version->num.i32 != kSchemaVersion) {
      reason = std::string(name) + ": not of this schema (marker or version differs)";
      return kOpenDamaged;
    }
  }
  return kOpenOk;
}

bool RunSelect(const char* gbkSql, const CKV_DBParams* params, ResultSet& rows) {
  if (gbkSql == nullptr) {
    LogLine("Sorbin: no statement");
    return false;
  }
  std::string utf8Sql;
  if (!gbk::ToUtf8(gbkSql, utf8Sql)) {
    LogLine("Sorbin: statement is not GBK text: %s", gbkSql);
    return false;
  }
  std::vector<BindShape> shapes;
  std::vector<BoundValue> values;
  if (params != nullptr) {
    for (const CKV_DBParams::Value& v : params->Values()) {
      // One shape per parameter but one value per list member: a text followed by a list of three
      // gives two shapes and four values, in statement order.
      BindShape shape;
      bool ok = true;
      switch (v.kind) {
        case CKV_DBParams::Kind::Null: values.emplace_back(); break;
        case CKV_DBParams::Kind::Text: values.emplace_back(); ok = ToBound(v.text, values.back()); break;
        case CKV_DBParams::Kind::Int:
          values.emplace_back();
          values.back().kind = BoundValue::Kind::Int;
          values.back().integer = v.integer;
          break;
        case CKV_DBParams::Kind::Double:
          values.emplace_back();
          values.back().kind = BoundValue::Kind::Double;
          values.back().number = v.number;
          break;
        case CKV_DBParams::Kind::TextList:
          shape.isList = true;
          shape.listSize = v.list.size();
          for (const std::string& member : v.list) {
            values.emplace_back();
            // After the first member that fails, the rest are not converted; the select is refused
            // below.
            ok = ok && ToBound(member, values.back());
          }
          break;
      }
      if (!ok) {
        LogLine("Sorbin: a bound value is not GBK text: %s", gbkSql);
        return false;
      }
      shapes.push_back(shape);
    }
  }

  Shared& s = State();
  // Held until return, since the backend is not thread-safe; selects of different threads
  // therefore run one after another.
  std::lock_guard<std::mutex> hold(s.lock);
  if (s.backend == nullptr && OpenLocked(s) != kOpenOk) return false;
  // The size limit is known only once the settings are loaded, so the caller's set is replaced
  // here.
  rows = ResultSet(s.settings.maxResultBytes);
  RewriteOptions options;
  options.dialect = s.backend->GetDialect();
  std::string sql, error;
  if (!RewriteStatement(utf8Sql, shapes, options, sql, error)) {
    LogLine("Sorbin: statement refused (%s): %s", error.c_str(), gbkSql);
    return false;
  }
  bool ok = s.backend->Run(sql, values, &rows, error);
  if (!ok && s.backend->LastFailure() == Backend::Failure::Lost) {
    // The server went away and may be back: one fresh connection, then the statement again.
    std::string reason;
    // Reopens the same object, so its dialect and the rewritten sql still hold. There is one retry
    // only, and a second loss is reported as a failure.
    if (s.backend->Open(reason) == kOpenOk) {
      // Drops whatever rows the broken attempt had already stored.
      rows = ResultSet(s.settings.maxResultBytes);
      ok = s.backend->Run(sql, values, &rows, error);
    } else {
      error += "; reconnecting: " + reason;
    }
  }
  if (!ok) {
    LogLine("Sorbin: statement failed on %s (%s): %s", Utf8ToGbkForLog(s.backend->Describe()).c_str(),
            Utf8ToGbkForLog(error).c_str(), gbkSql);
    return false;
  }
  return true;
}

}  // namespace sorbin

int KVDB_StartDB() {
  using namespace sorbin;
  Shared& s = State();
  std::lock_guard<std::mutex> hold(s.lock);
  // Also true when a select opened the backend earlier; this start then just takes its share in
  // it.
  if (s.backend != nullptr) {
    ++s.starts;
    return kOpenOk;
  }
  int result = OpenLocked(s);
  // A failed start is not counted and needs no matching KVDB_EndDB.
  if (result == kOpenOk) ++s.starts;
  return result;
}

std::string KVDB_StartFailure() {
  using namespace sorbin;
  Shared& s = State();
  std::lock_guard<std::mutex> hold(s.lock);
  return s.failure;
}

void KVDB_EndDB() {
  using namespace sorbin;
  Shared& s = State();
  std::lock_guard<std::mutex> hold(s.lock);
  // After two starts the first end lowers the count to 1 and returns, and the second closes. With
  // a count of 0 the call closes a backend that a select opened.
  if (s.starts > 0 && --s.starts > 0) return;
  s.starts = 0;
  s.backend.reset();
}
