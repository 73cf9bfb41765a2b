// Kestane: reading single fields and writing batches of fields by table, point code and column.
#pragma once

#include <memory>

#include "Kestane/RdbTypes.h"

class CRdbCltAccess {
 public:
  CRdbCltAccess();
  ~CRdbCltAccess();
  CRdbCltAccess(const CRdbCltAccess&) = delete;
  CRdbCltAccess& operator=(const CRdbCltAccess&) = delete;

  // The account to act as; checked at the first read or write.
  int SetUserPwd(const char* user, const char* password);

  // Reads the units. Returns how many of them were answered (0 when none), or a negative result
  // code (log-in, rights, database). mode is reserved (0).
  int SendGetDataPara(int count, const SRDB_PARAINFO* units, int mode);
  // Value i of the last answer in the field's own type; RDB_OK, or RDB_ERR_KEY when unit i had no
  // answer, RDB_ERR_PARAM for an index outside the request.
  int GetVal(int i, SREALDB_VAR* value) const;
  int GetVal(int i, SREALDB_VAR& value) const { return GetVal(i, &value); }
  // Value i as a float; RDB_ERR_TYPE when it is a text that holds no number.
  int GetFloatVal(int i, float* value) const;
  int GetFloatVal(int i, float& value) const { return GetFloatVal(i, &value); }

  // A batch of writes: UpdateInit empties it, UpdateData adds one field, UpdateExec writes them.
  int UpdateInit();
  // value points at a value of type (4/5 a 32-bit integer, 8 a float, 9 a double, 0 a byte, 10
  // a NUL-terminated text). The item is checked at once: an unknown table, point, column, a value
  // that does not fit the column or a text longer than the field gives its result code and is
  // not added.
  int UpdateData(const char* table, const char* code, const char* column, int type, const void* value);
  // Writes the batch, every record under its own lock; RDB_OK, or the log-in or rights result
  // with nothing written. mode is reserved (0).
  int UpdateExec(int mode);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};
