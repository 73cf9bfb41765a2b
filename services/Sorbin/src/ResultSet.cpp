/*
 * Collects the rows of one statement in memory and then serves them by position or by column name.
 * The filling side calls SetColumns once, then for each row BeginRow, one Add call per column in
 * order, and EndRow; the Add calls write to the last row, so they need a BeginRow that returned
 * true. Numbers are kept in a width chosen from the column's declared type and the value itself,
 * with their text made at the same time. The cells add to a byte count that EndRow holds against
 * the limit; once it is passed, the rows are dropped and no further row can be begun.
 */
#include "ResultSet.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "compat/gbk.h"

namespace sorbin {
namespace {

// Only hay is put in upper case, so needle must be given in upper case already.
bool ContainsNoCase(const std::string& hay, const char* needle) {
  std::string upper = hay;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper.find(needle) != std::string::npos;
}

// The shortest text that reads back as the same value.
std::string ShortestText(double value, int minDigits, int maxDigits, bool asFloat) {
  char buffer[64];
  // Tries one more digit at a time until the text reads back equal: the float 0.1 stops at 6
  // digits with "0.1". A NaN equals nothing, not even itself, so it runs through to maxDigits and
  // its last text is used.
  for (int digits = minDigits; digits <= maxDigits; ++digits) {
    std::snprintf(buffer, sizeof buffer, "%.*g", digits, value);
    double back = std::strtod(buffer, nullptr);
    if (asFloat ? static_cast<float>(back) == static_cast<float>(value) : back == value) break;
  }
  return buffer;
}

}  // namespace

ColumnType ColumnTypeFromDeclaration(const char* declared) {
  if (declared == nullptr || *declared == 0) return ColumnType::Unknown;
  std::string d = declared;
  // SMALLINT and BIGINT both contain INT, so they must be tested before it or they would come out
  // as Int32.
  if (ContainsNoCase(d, "SMALLINT")) return ColumnType::Int16;
  if (ContainsNoCase(d, "BIGINT")) return ColumnType::Int64;
  if (ContainsNoCase(d, "INT")) return ColumnType::Int32;
  if (ContainsNoCase(d, "DOUBLE") || ContainsNoCase(d, "NUMERIC") || ContainsNoCase(d, "DECIMAL"))
    return ColumnType::Float64;
  if (ContainsNoCase(d, "REAL") || ContainsNoCase(d, "FLOAT")) return ColumnType::Float32;
  return ColumnType::Text;
}

// A Null or Text cell falls to the default and gives back the text it holds, which for a Null cell
// is empty.
std::string FormatNumber(const Cell& cell) {
  switch (cell.kind) {
    case CellKind::Int16: return std::to_string(cell.num.i16);
    case CellKind::Int32: return std::to_string(cell.num.i32);
    case CellKind::Int64: return std::to_string(cell.num.i64);
    case CellKind::Float32: return ShortestText(cell.num.f32, 6, 9, true);
    case CellKind::Float64: return ShortestText(cell.num.f64, 15, 17, false);
    default: return cell.text;
  }
}

void ResultSet::SetColumns(std::vector<std::string> gbkNames, std::vector<ColumnType> types) {
  names_ = std::move(gbkNames);
  types_ = std::move(types);
  // Keeps types_ exactly as long as names_: missing types become Unknown and surplus ones are cut.
  types_.resize(names_.size(), ColumnType::Unknown);
}

bool ResultSet::BeginRow() {
  if (overLimit_) return false;
  rows_.emplace_back();
  rows_.back().reserve(names_.size());
  return true;
}

void ResultSet::AddNull() { rows_.back().emplace_back(); }

void ResultSet::AddInteger(long long value, ColumnType declared) {
  Cell cell;
  switch (declared) {
    case ColumnType::Int16:
      // A value too wide for the declared type is not cut: 40000 in a SMALLINT column falls
      // through and is kept as Int32.
      if (value >= SHRT_MIN && value <= SHRT_MAX) {
        cell.kind = CellKind::Int16;
        cell.num.i16 = static_cast<int16_t>(value);
        break;
      }
      [[fallthrough]];
    // The value decides here, even for a BIGINT column: 5 gives an Int32 cell and 3000000000 an
    // Int64 one. Cells of one column can therefore differ in kind, and a reader must look at each
    // cell's kind.
    case ColumnType::Int32:
    case ColumnType::Int64:
    case ColumnType::Unknown:
    case ColumnType::Text:
      // Expressions and counts: 32 bits when the value fits, on both backends.
      if (value >= INT_MIN && value <= INT_MAX) {
        cell.kind = CellKind::Int32;
        cell.num.i32 = static_cast<int32_t>(value);
      } else {
        cell.kind = CellKind::Int64;
        cell.num.i64 = value;
      }
      break;
    case ColumnType::Float32:
      cell.kind = CellKind::Float32;
      cell.num.f32 = static_cast<float>(value);
      break;
    case ColumnType::Float64:
      cell.kind = CellKind::Float64;
      cell.num.f64 = static_cast<double>(value);
      break;
  }
  cell.text = FormatNumber(cell);
  bytes_ += sizeof(Cell) + cell.text.size();
  rows_.back().push_back(std::move(cell));
}

void ResultSet::AddNumber(double value, ColumnType declared) {
  Cell cell;
  if (declared == ColumnType::Float32) {
    cell.kind = CellKind::Float32;
    cell.num.f32 = static_cast<float>(value);
  } else if ((declared == ColumnType::Int16 || declared == ColumnType::Int32 || declared == ColumnType::Int64) &&
             std::nearbyint(value) == value && std::fabs(value) < 9.2e18) {
    // A whole number in an integer column becomes an integer (7.0 gives 7), while 7.5 stays
    // Float64. The bound of 9.2e18 lies just under the largest 64-bit integer, so this cast cannot
    // overflow.
    AddInteger(static_cast<long long>(value), declared);
    return;
  } else {
    cell.kind = CellKind::Float64;
    cell.num.f64 = value;
  }
  cell.text = FormatNumber(cell);
  bytes_ += sizeof(Cell) + cell.text.size();
  rows_.back().push_back(std::move(cell));
}

void ResultSet::AddText(const std::string& utf8, ColumnType declared) {
  // Empty text is kept out because the parsers would stop at once on its end mark and it would
  // pass for the number 0. "12a" stops at the 'a' and an out-of-range number sets errno, so both
  // stay text.
  if (declared != ColumnType::Text && declared != ColumnType::Unknown && !utf8.empty()) {
    const char* begin = utf8.c_str();
    char* end = nullptr;
    errno = 0;
    if (declared == ColumnType::Float32 || declared == ColumnType::Float64) {
      double v = std::strtod(begin, &end);
      if (*end == 0 && errno == 0) return AddNumber(v, declared);
    } else {
      long long v = std::strtoll(begin, &end, 10);
      if (*end == 0 && errno == 0) return AddInteger(v, declared);
    }
  }
  Cell cell;
  cell.kind = CellKind::Text;
  if (!gbk::FromUtf8(utf8, cell.text)) {
    // A character GBK cannot hold: keep what can be shown rather than fail the whole result.
    cell.text.clear();
    // Works byte by byte, so one three-byte character leaves three question marks.
    for (char c : utf8) cell.text += static_cast<unsigned char>(c) < 0x80 ? c : '?';
  }
  bytes_ += sizeof(Cell) + cell.text.size();
  rows_.back().push_back(std::move(cell));
}

bool ResultSet::EndRow() {
  // Pads a short row with Null cells, so that At may index every column of a finished row.
  rows_.back().resize(names_.size());
  if (bytes_ > byteLimit_) {
    overLimit_ = true;
    rows_.clear();
    return false;
  }
  return true;
}

// Names are compared without regard to case, and of two columns with the same name the first is
// found.
int ResultSet::ColumnIndex(const char* name) const {
  if (name == nullptr) return -1;
  for (size_t i = 0; i < names_.size(); ++i)
    if (gbk::CompareNoCase(names_[i], name) == 0) return static_cast<int>(i);
  return -1;
}

// The pointer is into the stored rows and is good only until they change; a position outside the
// result gives null.
const Cell* ResultSet::At(int row, int col) const {
  if (row < 0 || col < 0 || static_cast<size_t>(row) >= rows_.size() || static_cast<size_t>(col) >= names_.size())
    return nullptr;
  return &rows_[row][col];
}

Cell* ResultSet::At(int row, int col) {
  return const_cast<Cell*>(static_cast<const ResultSet*>(this)->At(row, col));
}

}  // namespace sorbin
