// The root folder under which displays ("graph") and pictures ("bmp") are found, set by the hosts
// from KVROOT. Files are named root\folder\name, so the root is kept without a trailing backslash.
#pragma once

#include <string>

#include "compat/wintypes.h"

constexpr int RUN_ENV_PATH_SIZE = 512;

// GBK text, all zero until SetRunPath.
extern AFX_EXT_DATA char RUN_ENV_PATH[RUN_ENV_PATH_SIZE];

// Clears the buffer and copies path into it. A path that does not fit (512 bytes or more) is
// refused with a trace message and the previous root stays.
AFX_EXT_API void SetRunPath(const char* path);

// root\folder\name as a GBK system path (for compat::ResolvePath and compat::OpenFile). Empty
// when name is not a bare file name: names come from display files and must not climb out of the
// folder.
AFX_EXT_API std::string RunPathFile(const char* folder, const char* name);
