// Kestane: selecting columns of the records of one table, with equality conditions.
#pragma once

#include <string>
#include <vector>

#include "Kestane/RdbTypes.h"

// The rows of a select: typed access by row and by column index in selection order. Access
// outside the result gives an empty text or 0.
class CCoreTbl {
 public:
  int GetRcdCount() const { return static_cast<int>(rowCount_); }
  int GetColCount() const { return static_cast<int>(columnCount_); }
  const char* GetString(int row, int column) const;
  int GetIntVal(int row, int column) const;
  UINT GetUIntVal(int row, int column) const;
  float GetFloatVal(int row, int column) const;
  double GetDoubleVal(int row, int column) const;
  // The value in the column's own type; RDB_ERR_PARAM outside the result.
  int GetVal(int row, int column, SREALDB_VAR* value) const;

 protected:
  void ClearResult();
  void SetResult(size_t rows, size_t columns, std::vector<SREALDB_VAR> values, std::vector<std::string> texts);

 private:
  const SREALDB_VAR* Cell(int row, int column) const;

  size_t rowCount_ = 0;
  size_t columnCount_ = 0;
  std::vector<SREALDB_VAR> values_;
  std::vector<std::string> texts_;  // every cell as text, for GetString
};

class CRdbSqlAccess : public CCoreTbl {
 public:
  CRdbSqlAccess();
  ~CRdbSqlAccess();
  CRdbSqlAccess(const CRdbSqlAccess&) = delete;
  CRdbSqlAccess& operator=(const CRdbSqlAccess&) = delete;

  // The table to select from; forgets earlier columns and conditions.
  int OptTbl(const char* table);
  // Adds a column to the selection (all columns in table order when none is given).
  int SelectCol(const char* column);
  // Adds a condition; only RDB_COND_EQUAL (10) is supported. value is compared as text with
  // text columns and as a number with numeric columns. All conditions must hold.
  int SetCond(const char* column, int op, const char* value, int logic, int reserved);
  int SetUserPwd(const char* user, const char* password);
  // Runs the select: RDB_OK and the rows in record order, or a result code and no rows.
  int ExecSelect();

 private:
  struct Impl;
  Impl* impl_;
};
