/*
 * Carries out the administrative work on the database: creating, checking, repairing, describing,
 * loading and dumping it, and keeping its accounts. The functions return a result code and mostly
 * fill a message for a person. Table work goes through the shared database that OpenForAdmin
 * obtains, while checking and repairing go straight to the file by its path. Creation makes the
 * database first and then the accounts sa and guest, whose passwords are also kept in the client
 * settings, where programs look them up.
 */
#include "Kestane/RdbAdmin.h"

#include <cstdio>

#include "Accounts.h"
#include "DataFile.h"
#include "Database.h"
#include "Kestane/RdbTypes.h"
#include "Paths.h"
#include "Schema.h"
#include "TextUtil.h"
#include "compat/gbk.h"
#include "compat/paths.h"
#include "compat/secret_memory.h"

namespace rdb {
namespace {

// On failure the pointer is null and result holds the reason, which callers return unchanged;
// message gets the same general text whatever the reason.
std::shared_ptr<kestane::Database> OpenForAdmin(int& result, std::string& message) {
  std::shared_ptr<kestane::Database> db = kestane::Database::Shared(true, result);
  if (!db) message = "the real-time database is missing or damaged (see the log)";
  return db;
}

// Gives the root an account it lacks: with the password given (a person's, hashed as such), or a
// new random secret made for the programs, kept for them in the client settings only. An account
// that exists is left alone unless a password is given for it. made is set when a password was
// stored.
int EnsureAccount(const char* user, const char* rights, const std::string& given, bool& made, std::string& message) {
  made = false;
  if (given.empty() && kestane::HasAccount(user)) return RDB_OK;
  int result;
  if (given.empty()) {
    unsigned mask = 0;
    // The answer is not checked because the rights come from the literals in CreateDatabase, not
    // from a user.
    kestane::ParseRights(rights, mask);
    result = kestane::SetProgramAccount(user, mask, message);
  } else {
    // This is the overload of this namespace, which takes the rights as text and checks them
    // before anything is stored.
    result = SetAccount(user, given, rights, message);
    if (result == RDB_OK && !kestane::WriteClientPassword(user, given)) {
      message = "cannot write the client settings";
      result = RDB_ERR_DATABASE;
    }
  }
  made = result == RDB_OK;
  return result;
}

}  // namespace

// With no password given, an existing sa account stays as it is and a missing one gets a generated
// secret.
int CreateDatabase(bool replace, std::string& message) { return CreateDatabase(replace, std::string(), message); }

int CreateDatabase(bool replace, const std::string& saPassword, std::string& message) {
  int result = kestane::CreateFromConfiguration(replace, message);
  if (result != RDB_OK) return result;
  bool madeWriter = false, madeReader = false;
  result = EnsureAccount("sa", "read,write", saPassword, madeWriter, message);
  // The guest account is passed an empty password, so an existing one is never changed here. It is
  // skipped when sa failed, and the check below then returns the error of whichever step went
  // wrong.
  if (result == RDB_OK) result = EnsureAccount("guest", "read", std::string(), madeReader, message);
  if (result != RDB_OK) return result;
  message = "database ready";
  // Only accounts given a password in this run are named. If sa existed and guest was made, the
  // text reads "database ready; the password of guest is kept in ...".
  if (madeWriter || madeReader) {
    std::string what = madeWriter && madeReader ? "the passwords of sa and guest are"
                       : madeWriter                ? "the password of sa is"
                                                   : "the password of guest is";
    message += "; " + what + " kept in " + compat::ResolvePath(kestane::ClientSettingsPath()) +
               " (mode 0600) and nowhere else";
  }
  return RDB_OK;
}

// Tells two failures apart: a file that does not open returns the code and message of Open with
// repairable false, while a file that opens but holds unfinished writes sets repairable and lists
// them, one per line. The repairable pointer may be null.
int CheckDatabase(std::string& message, bool* repairable) {
  if (repairable != nullptr) *repairable = false;
  int result = RDB_OK;
  std::shared_ptr<kestane::Database> db = kestane::Database::Open(kestane::DatabaseFilePath(), false, result, message);
  if (!db) return result;
  std::vector<std::string> unfinished = db->UnfinishedWrites();
  if (unfinished.empty()) {
    message = "database sound: " + std::to_string(db->Tables().size()) + " tables";
    return RDB_OK;
  }
  message.clear();
  for (const std::string& line : unfinished) message += line + "\n";
  message += "the database can be repaired: run 'rtdb check --repair' once no program has the database open";
  if (repairable != nullptr) *repairable = true;
  return RDB_ERR_DATABASE;
}

// On success the message holds one line for each repaired item and then the verdict; with nothing
// to repair it is the verdict alone. On failure it is what Repair put there.
int RepairDatabase(std::string& message) {
  std::vector<std::string> repaired;
  int result = kestane::Database::Repair(kestane::DatabaseFilePath(), repaired, message);
  if (result != RDB_OK) return result;
  message.clear();
  for (const std::string& line : repaired) message += "repaired " + line + "\n";
  message += "database sound";
  return RDB_OK;
}

int DescribeTables(std::vector<std::string>& lines, std::string& message) {
  int result = RDB_OK;
  std::shared_ptr<kestane::Database> db = OpenForAdmin(result, message);
  if (!db) return result;
  // Emptied only once the database is open, so a failed call leaves the caller's lines untouched.
  lines.clear();
  for (const kestane::TableInfo& t : db->Tables()) {
    // A table T with 3 of 100 records in use, 64 bytes each and key column K gives "T record=64
    // records=3/100 key=K".
    std::string line = t.name + " record=" + std::to_string(t.recordSize) + " records=" +
                       std::to_string(db->RecordCount(t)) + "/" + std::to_string(t.capacity) + " key=" + t.Key().name;
    // A view has no slots of its own: its storageIndex is the position of its base table in
    // Tables().
    if (t.isView) line += " view-of=" + db->Tables()[t.storageIndex].name;
    lines.push_back(line);
  }
  return RDB_OK;
}

int DescribeColumns(const std::string& table, std::vector<std::string>& lines, std::string& message) {
  int result = RDB_OK;
  std::shared_ptr<kestane::Database> db = OpenForAdmin(result, message);
  if (!db) return result;
  const kestane::TableInfo* t = db->FindTable(table);
  if (t == nullptr) {
    message = "unknown table";
    return RDB_ERR_TABLE;
  }
  lines.clear();
  for (size_t c = 0; c < t->columns.size(); ++c) {
    const kestane::ColumnInfo& col = t->columns[c];
    // Name, type, byte offset and width in that order, separated by spaces; the key column alone
    // ends in " key".
    lines.push_back(col.name + " " + kestane::TypeName(col.type) + " " + std::to_string(col.offset) + " " +
                    std::to_string(col.width) + (c == t->keyColumn ? " key" : ""));
  }
  return RDB_OK;
}

int LoadTable(const std::string& table, const std::string& csv, size_t& rows, std::string& message) {
  // Set before anything can fail, so an early error reports no rows loaded.
  rows = 0;
  int result = RDB_OK;
  std::shared_ptr<kestane::Database> db = OpenForAdmin(result, message);
  if (!db) return result;
  const kestane::TableInfo* t = db->FindTable(table);
  if (t == nullptr) {
    message = "unknown table";
    return RDB_ERR_TABLE;
  }
  return kestane::LoadTableData(*db, *t, csv, message, &rows);
}

int DumpTable(const std::string& table, std::string& csv, std::string& message) {
  int result = RDB_OK;
  std::shared_ptr<kestane::Database> db = OpenForAdmin(result, message);
  if (!db) return result;
  const kestane::TableInfo* t = db->FindTable(table);
  if (t == nullptr) {
    message = "unknown table";
    return RDB_ERR_TABLE;
  }
  result = kestane::DumpTableData(*db, *t, csv);
  // The dump itself gives only a code, so the message is the general text for it.
  if (result != RDB_OK) message = RdbResultText(result);
  return result;
}

int SetAccount(const std::string& user, const std::string& password, const std::string& rights,
               std::string& message) {
  unsigned mask = 0;
  // Unreadable rights are refused here, before the account is touched.
  if (!kestane::ParseRights(rights, mask)) {
    message = "rights are read, write or read,write";
    return RDB_ERR_PARAM;
  }
  return kestane::SetAccount(user, password, mask, message);
}

bool GetClientPassword(const std::string& user, std::string& password) {
  return kestane::ReadClientPassword(user, password);
}

bool SetClientPassword(const std::string& user, const std::string& password) {
  return kestane::WriteClientPassword(user, password);
}

bool GetReaderAccount(std::string& user, std::string& password) {
  // The order matters: guest, created with the read right only, is preferred, and sa is the
  // fallback when no password is kept for guest. The user name is set only when a password was
  // found.
  for (const char* name : {"guest", "sa"}) {
    if (kestane::ReadClientPassword(name, password)) {
      user = name;
      return true;
    }
  }
  return false;
}

// Tests whether the password kept in the client settings still opens the account.
// RDB_ERR_NOT_LOGGED means that none is kept for this user; otherwise the answer is that of
// CheckAccount, and the rights it reports are dropped.
int CheckClientAccount(const std::string& user) {
  compat::SecretText password;
  if (!kestane::ReadClientPassword(user, password)) return RDB_ERR_NOT_LOGGED;
  unsigned rights = 0;
  return kestane::CheckAccount(user, password, rights);
}

}  // namespace rdb
