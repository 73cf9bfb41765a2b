// Where the database keeps its files, as GBK system paths below KVROOT.
#pragma once

#include <string>

namespace kestane {

std::string DatabaseFilePath();       // data\rtdb.dat
std::string DataFolderPath();         // data
std::string LockFilePath();           // data\rtdb.lock
std::string SchemaFolderPath();       // cfg\rtdb (one *.tbl file per table)
std::string InitialDataFolderPath();  // data\rtdb (<table>.csv)
std::string AccountsFilePath();       // cfg\rtdb\accounts.ini
std::string ClientSettingsPath();     // cfg\rtdb\client.ini (mode 0600)

// Creates the database from the schema files and loads the initial data; with replace, an
// existing database is replaced, otherwise it is kept.
int CreateFromConfiguration(bool replace, std::string& error);

}  // namespace kestane
