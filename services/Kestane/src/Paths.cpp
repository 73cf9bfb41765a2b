/*
 * Builds each path anew on every call from a part relative to KVROOT, written with backslashes;
 * RdbAdmin.cpp passes one through compat::ResolvePath before showing it to a person.
 */
#include "Paths.h"

#include "compat/paths.h"

namespace kestane {

std::string DatabaseFilePath() { return compat::KvPath("data\\rtdb.dat"); }
std::string DataFolderPath() { return compat::KvPath("data"); }
std::string LockFilePath() { return compat::KvPath("data\\rtdb.lock"); }
std::string SchemaFolderPath() { return compat::KvPath("cfg\\rtdb"); }
std::string InitialDataFolderPath() { return compat::KvPath("data\\rtdb"); }
std::string AccountsFilePath() { return compat::KvPath("cfg\\rtdb\\accounts.ini"); }
std::string ClientSettingsPath() { return compat::KvPath("cfg\\rtdb\\client.ini"); }

}  // namespace kestane
