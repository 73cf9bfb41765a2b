// Selects on the model and history databases. Statements and texts are GBK; the databases hold
// UTF-8 and the conversion happens inside. A result is fetched whole when the statement runs, so
// an open result holds no lock and may be kept for as long as its owner likes.
//
// Values never go into the statement text: write `?` where a value belongs and pass the values in
// a CKV_DBParams, in order. A text list bound to one `?` becomes the members of an `in (...)`.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Opens both databases (SQLite files under KVROOT/data, or the PostgreSQL server named in
// KVROOT/cfg/sorbin.ini). 1: both open and of this schema; 0: missing or unreachable; 2: damaged
// or foreign. Calls nest: each successful start is matched by one KVDB_EndDB.
int KVDB_StartDB();
void KVDB_EndDB();

// One use of the databases for the length of a scope: started when made and, when the start
// succeeded, ended when it goes, on every path out of the scope. Declared before the selects it
// covers, so that they are done with before it ends.
class CKV_DBSession {
 public:
  CKV_DBSession() : m_nResult(KVDB_StartDB()) {}
  ~CKV_DBSession() {
    if (IsOpen()) KVDB_EndDB();
  }
  CKV_DBSession(const CKV_DBSession&) = delete;
  CKV_DBSession& operator=(const CKV_DBSession&) = delete;

  bool IsOpen() const { return m_nResult == 1; }
  // What KVDB_StartDB gave: 1 open, 0 missing or unreachable, 2 damaged or foreign.
  int Result() const { return m_nResult; }

 private:
  int m_nResult;
};

// The selector naming the model-and-history connection, the only one there is.
constexpr int KVDB_MODEL_SELECTOR = 101;

class CKV_DBParams {
 public:
  enum class Kind { Null, Text, Int, Double, TextList };
  struct Value {
    Kind kind = Kind::Null;
    std::string text;               // GBK
    long long integer = 0;
    double number = 0;
    std::vector<std::string> list;  // GBK
  };

  // A null text binds SQL NULL.
  CKV_DBParams& AddText(const char* gbkText);
  CKV_DBParams& AddText(const std::string& gbkText);
  CKV_DBParams& AddInt(long long value);
  CKV_DBParams& AddDouble(double value);
  CKV_DBParams& AddNull();
  // Binds to one `?` inside "in (?)"; an empty list matches nothing.
  CKV_DBParams& AddTextList(const std::vector<std::string>& gbkTexts);

  const std::vector<Value>& Values() const { return values_; }
  void Clear() { values_.clear(); }

 private:
  std::vector<Value> values_;
};

namespace sorbin {
class ResultSet;
}

class CKV_DBOption {
 public:
  CKV_DBOption();
  ~CKV_DBOption();
  CKV_DBOption(const CKV_DBOption&) = delete;
  CKV_DBOption& operator=(const CKV_DBOption&) = delete;

  // Runs one read-only statement and keeps its rows. 1 when it ran; 0 when it was refused or
  // failed (the reason is logged with the statement). Ends any result still open.
  int BeginSelectRcdSet(const char* sql, int selector);
  int BeginSelectRcdSet(const char* sql, int selector, const CKV_DBParams& params);
  void EndSelectRcdSet();

  // Rows of the open result; 0 when there is none.
  int GetRcdCount() const;
  int GetColCount() const;
  // The column's position by name, without regard to ASCII case; -1 when absent (logged).
  int GetColIndex(const char* name) const;
  // The same for a column the result may lack: -1 when absent, not logged.
  int FindColIndex(const char* name) const;
  const char* GetColName(int col) const;

  // A cell as text (numbers formatted), or nullText when the cell is null or out of range.
  const char* GetStringVal(int row, int col, const char* nullText = nullptr);
  const char* GetStringVal(int row, const char* colName, const char* nullText = nullptr);
  // A cell converted to the type; 0 when null, not a number or out of range.
  int GetIntVal(int row, int col);
  int GetIntVal(int row, const char* colName);
  short GetShortVal(int row, int col);
  short GetShortVal(int row, const char* colName);
  unsigned short GetUShortVal(int row, int col);
  unsigned short GetUShortVal(int row, const char* colName);
  unsigned char GetByteVal(int row, int col);
  unsigned char GetByteVal(int row, const char* colName);
  float GetFloatVal(int row, int col);
  float GetFloatVal(int row, const char* colName);
  double GetDoubleVal(int row, int col);
  double GetDoubleVal(int row, const char* colName);

  // The raw cell: a NUL-terminated text, or the value in the width of the column's type (SMALLINT
  // 16-bit, INTEGER 32-bit, REAL 32-bit float, DOUBLE PRECISION 64-bit, a larger integer 64-bit),
  // little-endian. nullValue when the cell is null or out of range. Valid until the result ends.
  const void* GetColVal(int row, int col, const void* nullValue = nullptr);
  const void* GetColVal(int row, const char* colName, const void* nullValue = nullptr);
  // Byte width of that raw value (text: its length + 1); 0 for null or out of range.
  int GetColWidth(int row, int col) const;

 private:
  std::unique_ptr<sorbin::ResultSet> result_;
};
