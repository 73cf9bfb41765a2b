// Kestane: looking after the database of the current KVROOT (what the rtdb tool does), and the
// account settings. Texts are GBK; messages for people are UTF-8.
#pragma once

#include <string>
#include <vector>

namespace rdb {

// Creates the database file from the schema files (KVROOT/cfg/rtdb/*.tbl) and loads the initial
// data (KVROOT/data/rtdb/<table>.csv). With replace, an existing database is replaced (programs
// that have it open keep the old one); without it, an existing one is kept.
// The root then has the accounts its programs use: "sa" (read,write) and "guest" (read). One that
// the account settings lack gets a random secret, stored for the programs in the client settings
// (mode 0600) and nowhere else, its account keeping a fast keyed hash of it; for "sa", saPassword
// when not empty (a person's password: a memory-hard hash), which also replaces an existing one.
// message says where the passwords are.
int CreateDatabase(bool replace, std::string& message);
int CreateDatabase(bool replace, const std::string& saPassword, std::string& message);
// Opens the database and checks its header, directory and record counts, and that no record or
// table was left by a writer that died inside (each such one is named in message).
// repairable (when given) tells a database that opened but holds unfinished writes, which
// RepairDatabase mends, from one that is missing or damaged.
int CheckDatabase(std::string& message, bool* repairable = nullptr);
// Marks the writes that writers left unfinished as finished. Refused (RDB_ERR_BUSY) while any
// process has the database open.
int RepairDatabase(std::string& message);
// One line per table: name, record size, records in use and capacity, the key column, the
// stored table of a view.
int DescribeTables(std::vector<std::string>& lines, std::string& message);
// Columns of a table: "name type offset width", the key marked.
int DescribeColumns(const std::string& table, std::vector<std::string>& lines, std::string& message);
// Loads comma-separated records (first row: column names) into a table; nothing is written when
// any row is bad. rows gives how many rows were loaded.
int LoadTable(const std::string& table, const std::string& csv, size_t& rows, std::string& message);
// All records of a table as comma-separated text in the same form.
int DumpTable(const std::string& table, std::string& csv, std::string& message);

// Account settings (KVROOT/cfg/rtdb/accounts.ini, mode 0600): a password hash per user (the
// password a person gives: memory-hard), rights "read", "write" or "read,write". An empty password
// is refused.
int SetAccount(const std::string& user, const std::string& password, const std::string& rights,
               std::string& message);
// The password this workstation's programs use for the account user, from
// KVROOT/cfg/rtdb/client.ini (kept at mode 0600); false when none is set.
bool GetClientPassword(const std::string& user, std::string& password);
bool SetClientPassword(const std::string& user, const std::string& password);
// The account the workstation's readers log in with: "guest" when the client settings hold its
// password, otherwise "sa"; false when they hold neither.
bool GetReaderAccount(std::string& user, std::string& password);
// Logs in as a client of the database would, with the password the client settings hold for user:
// RDB_OK, RDB_ERR_LOGIN when refused, RDB_ERR_NOT_LOGGED when they hold none for user. An account
// whose password a person set has a memory-hard hash: a log-in accepted once is accepted again in
// this process without that check, so a program can take it (and the memory it needs for a moment)
// early, while it is still small.
int CheckClientAccount(const std::string& user);

}  // namespace rdb
