// Libraries the runtime loads by name at start-up (training, diagnosis, logic, start-up plug-ins).
// A name without a full path is looked for only in the program's folder and in ../lib beside it,
// never in the current folder or the loader's search path, so a library planted elsewhere never
// runs. A full path is loaded as given.
#pragma once

#include <string>

#include "compat/sys/library.h"

namespace wardeck {

// The file a library name stands for under those rules; empty when there is none.
std::string FindEntryLibrary(const std::string& name);
// Loads it; null (and a log line naming it, and what goes without it when given) when there is no
// such file or it does not load.
HMODULE LoadEntryLibrary(const std::string& name, const char* withoutIt = nullptr);

// Sets entry to the library's export of that name (null when it has none).
template <typename Entry>
void BindEntry(HMODULE module, const char* name, Entry& entry) {
  entry = reinterpret_cast<Entry>(GetProcAddress(module, name));
}

}  // namespace wardeck
