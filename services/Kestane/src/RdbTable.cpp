/*
 * Opens a named table through a session and reaches its records by index, key or address. A table
 * counts as open while the table pointer in Impl is set; opening sets it together with the
 * database, and CloseTable clears both, so the record calls test that pointer alone. Those calls
 * work out a slot number and hand it to the database.
 */
#include "Kestane/RdbTable.h"

#include "Accounts.h"
#include "Session.h"

struct CRdbTable::Impl {
  kestane::Session session;
  std::shared_ptr<kestane::Database> db;
  const kestane::TableInfo* table = nullptr;
};

CRdbTable::CRdbTable() : impl_(new Impl()) {}
CRdbTable::~CRdbTable() = default;

int CRdbTable::Login(const char* user, const char* password) {
  // Closing comes first, so a table opened under the former user does not stay open, even if the
  // login fails.
  CloseTable();
  impl_->session.SetUser(user, password);
  return impl_->session.Login();
}

int CRdbTable::OpenTableByName(const char* name, int /*mode*/) {
  CloseTable();
  if (name == nullptr) return RDB_ERR_TABLE;
  std::shared_ptr<kestane::Database> db;
  int result = impl_->session.Require(kestane::kRightRead, db);
  if (result != RDB_OK) return result;
  const kestane::TableInfo* table = db->FindTable(name);
  if (table == nullptr) return RDB_ERR_TABLE;
  // Stored after the rights check and the lookup have both passed; a failed open therefore leaves
  // the object closed.
  impl_->db = db;
  impl_->table = table;
  return RDB_OK;
}

int CRdbTable::CloseTable() {
  impl_->table = nullptr;
  impl_->db.reset();
  return RDB_OK;
}

int CRdbTable::GetRcdCount() const {
  return impl_->table ? static_cast<int>(impl_->db->RecordCount(*impl_->table)) : 0;
}

int CRdbTable::GetRcdSize() const { return impl_->table ? static_cast<int>(impl_->table->recordSize) : 0; }

void* CRdbTable::GetRcdByIndex(int i) const {
  // The index is itself the slot number: with 3 records, 0 to 2 are accepted and 3 gives null.
  if (impl_->table == nullptr || i < 0 || i >= GetRcdCount()) return nullptr;
  return impl_->db->HandOutAddress(*impl_->table, static_cast<std::uint32_t>(i));
}

void* CRdbKeyTable::GetRcdByKey(const char* key, void* copy) {
  if (impl_->table == nullptr || key == nullptr) return nullptr;
  long slot = impl_->db->FindRecord(*impl_->table, key);
  if (slot < 0) return nullptr;
  if (copy != nullptr && impl_->db->ReadRecord(*impl_->table, static_cast<std::uint32_t>(slot), copy) != RDB_OK) {
    return nullptr;
  }
  return impl_->db->HandOutAddress(*impl_->table, static_cast<std::uint32_t>(slot));
}

int CRdbKeyTable::ReadRcd(const void* address, void* out) const {
  if (impl_->table == nullptr) return RDB_ERR_TABLE;
  if (out == nullptr) return RDB_ERR_PARAM;
  long slot = impl_->db->SlotOfAddress(*impl_->table, address);
  if (slot < 0) return RDB_ERR_PARAM;
  return impl_->db->ReadRecord(*impl_->table, static_cast<std::uint32_t>(slot), out);
}

int CRdbKeyTable::WriteRcd(void* address, const void* record) {
  if (impl_->table == nullptr) return RDB_ERR_TABLE;
  if (record == nullptr) return RDB_ERR_PARAM;
  // Opening asks for the read right alone, so the write right is tested here on each call.
  if ((impl_->session.Rights() & kestane::kRightWrite) == 0) return RDB_ERR_RIGHT;
  long slot = impl_->db->SlotOfAddress(*impl_->table, address);
  if (slot < 0) return RDB_ERR_PARAM;
  return impl_->db->WriteRecord(*impl_->table, static_cast<std::uint32_t>(slot), record);
}
