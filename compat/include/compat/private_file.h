// Settings files that hold secrets (password hashes, passwords programs use, failed log-ins) are
// readable and writable by their owner only, mode 0600, whatever wrote or copied them. The atomic
// whole-file write and the profile writer keep the mode of the file they replace, so a file made
// private here stays private through every rewrite. Paths are GBK system paths.
#pragma once

#include <string_view>

namespace compat {

// Narrows an existing file that others may read or write to mode 0600. True when the file is
// private now or missing; false (and a trace) when it stays open to others.
bool NarrowToOwner(std::string_view systemPath);
// Creates the file empty with mode 0600 when it is missing, or narrows it; false when it cannot.
bool MakePrivateFile(std::string_view systemPath);
// The atomic whole-file write of compat/paths.h into a file kept at mode 0600.
bool WritePrivateFileAtomically(std::string_view systemPath, std::string_view bytes);

}  // namespace compat
