// Why the databases could not be opened, for a caller that must say it where it refuses (a
// control refused because the model cannot be read names the file and the reason).
#pragma once

#include <string>

// Why the last opening of the databases in this process failed (GBK, as its log line says it: the
// file or server and what was wrong), or empty when the last opening succeeded.
std::string KVDB_StartFailure();
