// File names for the Win32 named objects (mutexes, file mappings) in the installation's folder of
// named objects (compat/sys/object_folder.h).
#pragma once

#include <string>
#include <string_view>

namespace compat::sys {

// The file name of a GBK object name: the bytes of the name that are safe in a file name, kept for
// readability, and a hash of the whole name that keeps different names apart. The folder belongs
// to one user and one KVROOT, so names of other users or trees never meet. Empty when the name is
// empty or longer than MAX_PATH bytes.
std::string ObjectFileName(std::string_view objectName);

}  // namespace compat::sys
