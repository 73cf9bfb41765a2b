// The one shared connection of the process: opened by KVDB_StartDB (or by the first select),
// used under one lock, reopened after a lost server connection.
#pragma once

#include <string>

#include "ResultSet.h"
#include "Sorbin/DBOption.h"

namespace sorbin {

// Runs one GBK select with its bound values into rows. False when refused or failed; the reason
// and the statement are logged.
bool RunSelect(const char* gbkSql, const CKV_DBParams* params, ResultSet& rows);

// One log line; the text is GBK.
void LogLine(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Utf8ToGbkForLog(const std::string& utf8);

}  // namespace sorbin
