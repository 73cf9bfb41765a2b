/*
 * Runs simple selects on one table and keeps the result for reading by row and column. OptTbl
 * starts a query, SelectCol and SetCond add to it, and ExecSelect checks the names, scans the
 * records and stores the matching rows through SetResult. Names and conditions are only collected
 * until ExecSelect, so an unknown one shows up there. The query outlives the select and can be run
 * again; the result lasts until the next OptTbl or ExecSelect.
 */
#include "Kestane/RdbSqlAccess.h"

#include <cstring>

#include "Accounts.h"
#include "Session.h"
#include "TextUtil.h"
#include "ValueCodec.h"
#include "compat/gbk.h"

void CCoreTbl::ClearResult() { SetResult(0, 0, {}, {}); }

// Both lists hold the cells row after row and must each have rows times columns entries, because
// Cell checks only the row and column numbers and GetString uses the same position in texts_.
void CCoreTbl::SetResult(size_t rows, size_t columns, std::vector<SREALDB_VAR> values, std::vector<std::string> texts) {
  rowCount_ = rows;
  columnCount_ = columns;
  values_ = std::move(values);
  texts_ = std::move(texts);
}

const SREALDB_VAR* CCoreTbl::Cell(int row, int column) const {
  if (row < 0 || column < 0 || static_cast<size_t>(row) >= rowCount_ || static_cast<size_t>(column) >= columnCount_) {
    return nullptr;
  }
  // With 3 columns, row 2 and column 1 are at 2 * 3 + 1 = 7.
  return &values_[static_cast<size_t>(row) * columnCount_ + static_cast<size_t>(column)];
}

// The pointer belongs to the stored result and must not be used after the result is replaced or
// cleared.
const char* CCoreTbl::GetString(int row, int column) const {
  if (Cell(row, column) == nullptr) return "";
  return texts_[static_cast<size_t>(row) * columnCount_ + static_cast<size_t>(column)].c_str();
}

int CCoreTbl::GetVal(int row, int column, SREALDB_VAR* value) const {
  const SREALDB_VAR* cell = Cell(row, column);
  if (cell == nullptr || value == nullptr) return RDB_ERR_PARAM;
  *value = *cell;
  return RDB_OK;
}

// Returns 0 for a cell outside the result or a value that does not convert, which looks the same
// as a stored 0; GetVal tells a missing cell apart.
int CCoreTbl::GetIntVal(int row, int column) const {
  const SREALDB_VAR* cell = Cell(row, column);
  SREALDB_VAR out;
  if (cell == nullptr || kestane::ConvertValue(*cell, RDB_TYPE_LONG, 0, out) != RDB_OK) return 0;
  return out.value.lVal;
}

UINT CCoreTbl::GetUIntVal(int row, int column) const {
  const SREALDB_VAR* cell = Cell(row, column);
  double number = 0;
  // Written as a negated comparison so that NaN is refused too. Values outside the range of UINT
  // give 0, since casting them would be undefined; a fraction is cut off, so 3.9 gives 3.
  if (cell == nullptr || !kestane::ValueAsDouble(*cell, number) || !(number >= 0) || number > 4294967295.0) return 0;
  return static_cast<UINT>(number);
}

float CCoreTbl::GetFloatVal(int row, int column) const {
  const SREALDB_VAR* cell = Cell(row, column);
  SREALDB_VAR out;
  if (cell == nullptr || kestane::ConvertValue(*cell, RDB_TYPE_FLOAT, 0, out) != RDB_OK) return 0;
  return out.value.fVal;
}

double CCoreTbl::GetDoubleVal(int row, int column) const {
  const SREALDB_VAR* cell = Cell(row, column);
  double number = 0;
  if (cell == nullptr || !kestane::ValueAsDouble(*cell, number)) return 0;
  return number;
}

struct CRdbSqlAccess::Impl {
  kestane::Session session;
  std::string table;
  std::vector<std::string> columns;
  struct Condition {
    std::string column;
    std::string value;
  };
  std::vector<Condition> conditions;
  int pendingError = RDB_OK;  // a bad SetCond fails the select rather than widening it
};

CRdbSqlAccess::CRdbSqlAccess() : impl_(new Impl()) {}
CRdbSqlAccess::~CRdbSqlAccess() { delete impl_; }

// Must come first for each new query: it drops the columns, conditions, pending error and result
// of the one before.
int CRdbSqlAccess::OptTbl(const char* table) {
  impl_->table = table ? table : "";
  impl_->columns.clear();
  impl_->conditions.clear();
  impl_->pendingError = RDB_OK;
  ClearResult();
  return impl_->table.empty() ? RDB_ERR_TABLE : RDB_OK;
}

// Without any call the select returns every column in table order; otherwise the columns come in
// the order of the calls, and one named twice appears twice.
int CRdbSqlAccess::SelectCol(const char* column) {
  if (column == nullptr || *column == '\0') return RDB_ERR_COLUMN;
  impl_->columns.emplace_back(column);
  return RDB_OK;
}

// Only equality is supported, and a record must meet all conditions, as the logic argument is
// ignored. A refused condition blocks ExecSelect until OptTbl is called again.
int CRdbSqlAccess::SetCond(const char* column, int op, const char* value, int /*logic*/, int /*reserved*/) {
  if (column == nullptr || value == nullptr || op != RDB_COND_EQUAL) {
    impl_->pendingError = RDB_ERR_PARAM;
    return RDB_ERR_PARAM;
  }
  impl_->conditions.push_back({column, value});
  return RDB_OK;
}

int CRdbSqlAccess::SetUserPwd(const char* user, const char* password) {
  impl_->session.SetUser(user, password);
  return RDB_OK;
}

namespace {

// Equality of a stored value with a condition text: as text for text columns, as numbers
// otherwise (a text that holds no number matches nothing).
bool Matches(const SREALDB_VAR& stored, const std::string& wanted) {
  // The stored type decides, not the look of the text: "1.50" matches a numeric 1.5, but not a
  // text column holding "1.5".
  if (stored.type == RDB_TYPE_STRING) return kestane::ValueAsText(stored) == wanted;
  double number = 0;
  double storedNumber = 0;
  return kestane::ParseReal(wanted, number) && kestane::ValueAsDouble(stored, storedNumber) && storedNumber == number;
}

}  // namespace

int CRdbSqlAccess::ExecSelect() {
  // Done before any check, so a failed select leaves an empty result rather than the rows of the
  // previous one.
  ClearResult();
  if (impl_->pendingError != RDB_OK) return impl_->pendingError;
  std::shared_ptr<kestane::Database> db;
  int result = impl_->session.Require(kestane::kRightRead, db);
  if (result != RDB_OK) return result;
  const kestane::TableInfo* table = db->FindTable(impl_->table);
  if (table == nullptr) return RDB_ERR_TABLE;

  std::vector<const kestane::ColumnInfo*> selected;
  if (impl_->columns.empty()) {
    for (const kestane::ColumnInfo& c : table->columns) selected.push_back(&c);
  }
  for (const std::string& name : impl_->columns) {
    int c = table->FindColumn(name);
    if (c < 0) return RDB_ERR_COLUMN;
    selected.push_back(&table->columns[static_cast<size_t>(c)]);
  }
  // Resolved before the scan, so an unknown column is an error even when the table has no records.
  std::vector<std::pair<const kestane::ColumnInfo*, std::string>> conditions;
  for (const Impl::Condition& cond : impl_->conditions) {
    int c = table->FindColumn(cond.column);
    if (c < 0) return RDB_ERR_COLUMN;
    conditions.emplace_back(&table->columns[static_cast<size_t>(c)], cond.value);
  }

  std::vector<SREALDB_VAR> values;
  std::vector<std::string> texts;
  std::vector<std::uint8_t> record(table->recordSize);
  size_t rows = 0;
  // Taken once: records added while the scan runs are not visited.
  std::uint32_t count = db->RecordCount(*table);
  for (std::uint32_t slot = 0; slot < count; ++slot) {
    result = db->ReadRecord(*table, slot, record.data());  // one consistent copy per row
    // One unreadable record fails the whole select; the rows gathered so far are discarded, as
    // they are stored only at the end.
    if (result != RDB_OK) return result;
    bool match = true;
    for (const auto& cond : conditions) {
      SREALDB_VAR stored;
      kestane::ReadFieldValue(cond.first->type, record.data() + cond.first->offset, cond.first->width, stored);
      if (!Matches(stored, cond.second)) {
        match = false;
        break;
      }
    }
    if (!match) continue;
    for (const kestane::ColumnInfo* c : selected) {
      SREALDB_VAR value;
      kestane::ReadFieldValue(c->type, record.data() + c->offset, c->width, value);
      // Value and text are appended together, which keeps both lists at the same positions.
      values.push_back(value);
      texts.push_back(kestane::ValueAsText(value));
    }
    ++rows;
  }
  SetResult(rows, selected.size(), std::move(values), std::move(texts));
  return RDB_OK;
}
