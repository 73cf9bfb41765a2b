/*
 * Collects bound values for a select, runs it through sorbin::RunSelect and hands out the cells of
 * the result by row and column. CKV_DBParams keeps the values in the order they are added, which
 * is the order they are bound in. CKV_DBOption owns one result at a time: a begin call replaces
 * it, the getters read from it, and the end call frees it. Getters by column name look up the
 * index and pass it to the getters by number, and numeric getters convert from whatever kind the
 * cell has.
 */
#include <cmath>
#include <limits>

#include "Connection.h"
#include "ResultSet.h"
#include "Sorbin/DBOption.h"

namespace {

using sorbin::Cell;
using sorbin::CellKind;

// Text is parsed from its start up to the first character that does not fit, so "12.5kV" gives
// 12.5 and "abc" gives 0. A null cell gives 0.
double NumberOf(const Cell& cell) {
  switch (cell.kind) {
    case CellKind::Int16: return cell.num.i16;
    case CellKind::Int32: return cell.num.i32;
    case CellKind::Int64: return static_cast<double>(cell.num.i64);
    case CellKind::Float32: return cell.num.f32;
    case CellKind::Float64: return cell.num.f64;
    case CellKind::Text: return std::strtod(cell.text.c_str(), nullptr);
    default: return 0;
  }
}

// Integers are read directly and not through NumberOf, because a double holds whole numbers
// exactly only up to 2^53: 9007199254740993 would come back as 9007199254740992.
long long IntegerOf(const Cell& cell) {
  switch (cell.kind) {
    case CellKind::Int16: return cell.num.i16;
    case CellKind::Int32: return cell.num.i32;
    case CellKind::Int64: return cell.num.i64;
    case CellKind::Text: return std::strtoll(cell.text.c_str(), nullptr, 10);
    default: {
      double v = NumberOf(cell);
      if (!std::isfinite(v)) return 0;
      // Converting a double outside the range of long long is undefined, so values near its limits
      // (about 9.22e18) are clamped before the cast. In between, the fraction is cut off: 2.9
      // gives 2 and -2.9 gives -2.
      if (v >= 9.2e18) return std::numeric_limits<long long>::max();
      if (v <= -9.2e18) return std::numeric_limits<long long>::min();
      return static_cast<long long>(v);
    }
  }
}

}  // namespace

CKV_DBParams& CKV_DBParams::AddText(const char* gbkText) {
  // Must be caught here, since building a std::string from a null pointer is undefined.
  if (gbkText == nullptr) return AddNull();
  return AddText(std::string(gbkText));
}

CKV_DBParams& CKV_DBParams::AddText(const std::string& gbkText) {
  Value v;
  v.kind = Kind::Text;
  v.text = gbkText;
  values_.push_back(std::move(v));
  return *this;
}

CKV_DBParams& CKV_DBParams::AddInt(long long value) {
  Value v;
  v.kind = Kind::Int;
  v.integer = value;
  values_.push_back(std::move(v));
  return *this;
}

CKV_DBParams& CKV_DBParams::AddDouble(double value) {
  Value v;
  v.kind = Kind::Double;
  v.number = value;
  values_.push_back(std::move(v));
  return *this;
}

CKV_DBParams& CKV_DBParams::AddNull() {
  values_.emplace_back();
  return *this;
}

// The list stays one parameter however many members it has; RunSelect later binds each member as a
// value of its own.
CKV_DBParams& CKV_DBParams::AddTextList(const std::vector<std::string>& gbkTexts) {
  Value v;
  v.kind = Kind::TextList;
  v.list = gbkTexts;
  values_.push_back(std::move(v));
  return *this;
}

CKV_DBOption::CKV_DBOption() = default;
// Defaulted here, where ResultSet is a complete type, as deleting the held result needs.
CKV_DBOption::~CKV_DBOption() = default;

int CKV_DBOption::BeginSelectRcdSet(const char* sql, int selector) {
  return BeginSelectRcdSet(sql, selector, CKV_DBParams());
}

int CKV_DBOption::BeginSelectRcdSet(const char* sql, int selector, const CKV_DBParams& params) {
  // The old result goes first, so after any failure below the counts are 0 and no stale rows can
  // be read. Pointers from earlier getters end here too.
  result_.reset();
  if (selector != KVDB_MODEL_SELECTOR) {
    sorbin::LogLine("Sorbin: unknown database selector %d (only %d, the model and history databases): %s", selector,
                    KVDB_MODEL_SELECTOR, sql ? sql : "");
    return 0;
  }
  // The limit of 0 is only a placeholder: RunSelect replaces the set with one sized from the
  // settings.
  auto rows = std::make_unique<sorbin::ResultSet>(0);
  if (!sorbin::RunSelect(sql, &params, *rows)) return 0;
  result_ = std::move(rows);
  return 1;
}

void CKV_DBOption::EndSelectRcdSet() { result_.reset(); }

int CKV_DBOption::GetRcdCount() const { return result_ ? static_cast<int>(result_->RowCount()) : 0; }
int CKV_DBOption::GetColCount() const { return result_ ? static_cast<int>(result_->ColumnCount()) : 0; }

// Gives -1 without logging, for callers that probe for an optional column; GetColIndex logs the
// miss.
int CKV_DBOption::FindColIndex(const char* name) const { return result_ ? result_->ColumnIndex(name) : -1; }

int CKV_DBOption::GetColIndex(const char* name) const {
  int index = FindColIndex(name);
  if (index < 0) sorbin::LogLine("Sorbin: no column %s in the result", name ? name : "(null)");
  return index;
}

// The name belongs to the result, so the pointer lasts no longer than the result does.
const char* CKV_DBOption::GetColName(int col) const {
  if (!result_ || col < 0 || static_cast<size_t>(col) >= result_->ColumnCount()) return nullptr;
  return result_->ColumnName(col).c_str();
}

namespace {

// Gives null after logging when there is no such cell. A null in the database is still a cell, so
// it is not logged.
const Cell* CellOrLog(const sorbin::ResultSet* result, int row, int col) {
  const Cell* cell = result ? result->At(row, col) : nullptr;
  if (cell == nullptr) {
    sorbin::LogLine("Sorbin: cell (%d, %d) outside the result of %d rows and %d columns", row, col,
                    result ? static_cast<int>(result->RowCount()) : 0,
                    result ? static_cast<int>(result->ColumnCount()) : 0);
  }
  return cell;
}

}  // namespace

// nullText comes back for a null as well as for a missing cell. Otherwise the pointer leads into
// the result and must be copied if it is needed after the next begin or end call.
const char* CKV_DBOption::GetStringVal(int row, int col, const char* nullText) {
  const Cell* cell = CellOrLog(result_.get(), row, col);
  if (cell == nullptr || cell->kind == CellKind::Null) return nullText;
  return cell->text.c_str();
}

// A 0 can be a stored zero, a null or a missing cell; only the missing cell leaves a log line.
int CKV_DBOption::GetIntVal(int row, int col) {
  const Cell* cell = CellOrLog(result_.get(), row, col);
  return cell ? static_cast<int>(IntegerOf(*cell)) : 0;
}

short CKV_DBOption::GetShortVal(int row, int col) {
  const Cell* cell = CellOrLog(result_.get(), row, col);
  return cell ? static_cast<short>(IntegerOf(*cell)) : 0;
}

unsigned short CKV_DBOption::GetUShortVal(int row, int col) {
  const Cell* cell = CellOrLog(result_.get(), row, col);
  return cell ? static_cast<unsigned short>(IntegerOf(*cell)) : 0;
}

// The cast keeps the low eight bits: 300 reads as 44 and -1 as 255.
unsigned char CKV_DBOption::GetByteVal(int row, int col) {
  const Cell* cell = CellOrLog(result_.get(), row, col);
  return cell ? static_cast<unsigned char>(IntegerOf(*cell)) : 0;
}

float CKV_DBOption::GetFloatVal(int row, int col) {
  const Cell* cell = CellOrLog(result_.get(), row, col);
  return cell ? static_cast<float>(NumberOf(*cell)) : 0.0f;
}

double CKV_DBOption::GetDoubleVal(int row, int col) {
  const Cell* cell = CellOrLog(result_.get(), row, col);
  return cell ? NumberOf(*cell) : 0.0;
}

// Gives the raw value in the cell's own kind, without conversion. An Int16 cell must be read as
// two bytes and a Float64 as eight, so take the size from GetColWidth.
const void* CKV_DBOption::GetColVal(int row, int col, const void* nullValue) {
  const Cell* cell = CellOrLog(result_.get(), row, col);
  if (cell == nullptr || cell->kind == CellKind::Null) return nullValue;
  if (cell->kind == CellKind::Text) return cell->text.c_str();
  return &cell->num;
}

// Returns 0 for a null or a missing cell, and logs neither.
int CKV_DBOption::GetColWidth(int row, int col) const {
  const Cell* cell = result_ ? result_->At(row, col) : nullptr;
  if (cell == nullptr) return 0;
  switch (cell->kind) {
    case CellKind::Int16: return 2;
    case CellKind::Int32:
    case CellKind::Float32: return 4;
    case CellKind::Int64:
    case CellKind::Float64: return 8;
    // Counts the terminating zero, so "abc" has width 4 and a copy of that many bytes is a
    // complete C string.
    case CellKind::Text: return static_cast<int>(cell->text.size() + 1);
    default: return 0;
  }
}

// An unknown name is logged by GetColIndex, and its negative index then goes through the same
// check as a wrong number, ending in nullText. The lookup runs on each call, so a loop over many
// rows does better to fetch the index once.
const char* CKV_DBOption::GetStringVal(int row, const char* colName, const char* nullText) {
  return GetStringVal(row, GetColIndex(colName), nullText);
}
int CKV_DBOption::GetIntVal(int row, const char* colName) { return GetIntVal(row, GetColIndex(colName)); }
short CKV_DBOption::GetShortVal(int row, const char* colName) { return GetShortVal(row, GetColIndex(colName)); }
unsigned short CKV_DBOption::GetUShortVal(int row, const char* colName) {
  return GetUShortVal(row, GetColIndex(colName));
}
unsigned char CKV_DBOption::GetByteVal(int row, const char* colName) { return GetByteVal(row, GetColIndex(colName)); }
float CKV_DBOption::GetFloatVal(int row, const char* colName) { return GetFloatVal(row, GetColIndex(colName)); }
double CKV_DBOption::GetDoubleVal(int row, const char* colName) { return GetDoubleVal(row, GetColIndex(colName)); }
// The pointer has the same lifetime and layout as from the overload by number.
const void* CKV_DBOption::GetColVal(int row, const char* colName, const void* nullValue) {
  return GetColVal(row, GetColIndex(colName), nullValue);
}
