// The rows of one statement, fetched whole: each cell keeps its value in the width of its
// column's type and its text, both ready for the getters.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sorbin {

enum class CellKind : uint8_t { Null, Int16, Int32, Int64, Float32, Float64, Text };

// The declared type of a column, the same for both backends.
enum class ColumnType : uint8_t { Unknown, Int16, Int32, Int64, Float32, Float64, Text };

struct Cell {
  CellKind kind = CellKind::Null;
  union {
    int16_t i16;
    int32_t i32;
    int64_t i64;
    float f32;
    double f64;
  } num{};
  std::string text;  // GBK; numbers formatted
};

class ResultSet {
 public:
  explicit ResultSet(size_t byteLimit) : byteLimit_(byteLimit) {}

  void SetColumns(std::vector<std::string> gbkNames, std::vector<ColumnType> types);
  // Cells of one row in order; false when the result would grow past the limit.
  bool BeginRow();
  void AddNull();
  void AddInteger(long long value, ColumnType declared);
  void AddNumber(double value, ColumnType declared);
  // A UTF-8 text; a column declared numeric whose text is a number gets the number.
  void AddText(const std::string& utf8, ColumnType declared);
  bool EndRow();

  size_t RowCount() const { return rows_.size(); }
  size_t ColumnCount() const { return names_.size(); }
  const std::string& ColumnName(size_t col) const { return names_[col]; }
  int ColumnIndex(const char* name) const;
  ColumnType DeclaredType(size_t col) const { return col < types_.size() ? types_[col] : ColumnType::Unknown; }
  const Cell* At(int row, int col) const;
  Cell* At(int row, int col);
  bool OverLimit() const { return overLimit_; }

 private:
  std::vector<std::string> names_;
  std::vector<ColumnType> types_;
  std::vector<std::vector<Cell>> rows_;
  size_t bytes_ = 0;
  size_t byteLimit_;
  bool overLimit_ = false;
};

ColumnType ColumnTypeFromDeclaration(const char* declared);
std::string FormatNumber(const Cell& cell);

}  // namespace sorbin
