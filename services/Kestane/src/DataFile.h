// Records of a table to and from comma-separated text: the first row names the columns, every
// further row is one record. Loading a row whose key exists updates that record; other rows add
// records. Every row is checked before anything is written, so a bad file changes nothing.
#pragma once

#include <string>
#include <string_view>

#include "Database.h"

namespace kestane {

int LoadTableData(Database& db, const TableInfo& table, std::string_view text, std::string& error,
                  size_t* rowsLoaded = nullptr);
// RDB_ERR_BUSY when a record stayed held by a writer too long.
int DumpTableData(const Database& db, const TableInfo& table, std::string& out);
// Loads <folder>\<table>.csv for every stored table that has such a file.
int LoadInitialData(Database& db, const std::string& folder, std::string& error);

}  // namespace kestane
