// Kestane: a table opened for direct record access. GetRcdByKey gives the address of a record in
// the shared mapping: an account with the write right may write through it in place (other
// processes see such writes at once, but readers are not protected from a half-done in-place
// write); ReadRcd and WriteRcd copy a whole record in one step under the record's lock.
// An account with only the read right gets addresses in a read-only mapping.
#pragma once

#include <memory>

#include "Kestane/RdbTypes.h"

class CRdbTable {
 public:
  CRdbTable();
  virtual ~CRdbTable();
  CRdbTable(const CRdbTable&) = delete;
  CRdbTable& operator=(const CRdbTable&) = delete;

  // RDB_OK, or RDB_ERR_LOGIN for an unknown user or a wrong password.
  int Login(const char* user, const char* password);
  // RDB_OK, RDB_ERR_NOT_LOGGED, RDB_ERR_TABLE or RDB_ERR_DATABASE. mode is reserved (0).
  int OpenTableByName(const char* name, int mode);
  int CloseTable();

  int GetRcdCount() const;
  int GetRcdSize() const;
  // Address of record i (0-based), or null.
  void* GetRcdByIndex(int i) const;

 protected:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

class CRdbKeyTable : public CRdbTable {
 public:
  // Address of the record whose key is key, or null; when copy is not null, the record is also
  // copied there consistently.
  void* GetRcdByKey(const char* key, void* copy);
  // Consistent copy of the record at address (one from this table) into out.
  int ReadRcd(const void* address, void* out) const;
  // Replaces the record at address by record under the record's lock; its key must not change.
  int WriteRcd(void* address, const void* record);
};
