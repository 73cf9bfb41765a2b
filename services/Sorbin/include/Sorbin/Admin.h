// Building and filling the databases, for the kvsql tool: the only code that writes. Readers go
// through CKV_DBOption. Each call opens its own writing connection and works in one transaction,
// so a failure leaves the databases as they were.
#pragma once

#include <string>
#include <vector>

namespace sorbin {

// Builds KVMODEL and KVDATUM from KVROOT/cfg/sorbin/*.sql and fills them from the CSV files under
// KVROOT/data/sorbin/KVMODEL and .../KVDATUM. Existing databases are kept unless replace is set.
bool CreateDatabases(bool replace, std::string& message);
// Opens both databases as a reader would: 1 ok, 0 missing or unreachable, 2 damaged or foreign.
int CheckDatabases(std::string& message);
// "KVMODEL.TB1001_GROUP table" lines, one per table or view.
bool ListTables(std::vector<std::string>& lines, std::string& error);
// Loads a UTF-8 CSV file (a header of column names, then rows; an empty field is null) into a
// table, whole or not at all.
bool LoadCsv(const std::string& table, const std::string& csvFile, std::string& message);
// Creates the history tables of the month "YYYYMM" when they do not exist.
bool CreateMonth(const std::string& yyyymm, std::string& message);

}  // namespace sorbin
