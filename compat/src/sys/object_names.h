// POSIX names for the Win32 named objects (mutexes, file mappings).
#pragma once

#include <string>
#include <string_view>

namespace compat::sys {

// A POSIX shared-memory name ("/kvsys-...", no further '/', at most 120 bytes) for a GBK object
// name. It holds the user id and a hash of KVROOT, so that runs under different users or
// different KVROOT trees never share objects; the bytes of the name that are safe in a file name
// are kept for readability, and a hash of the whole name keeps different names apart. Empty when
// the name is empty or longer than MAX_PATH bytes.
std::string PosixObjectName(std::string_view objectName);

// The folder where the POSIX shared-memory objects live as files.
const char* SharedMemoryFolder();

}  // namespace compat::sys
