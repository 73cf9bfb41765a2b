// The framework's texts (a program's string of the same number first) and small text helpers
// shared by the framework's sources.
#pragma once

#include <string>

#include "compat/cstring.h"

namespace compat::frame {

// String nID of the resource chain; empty when there is none.
CString LoadText(UINT nID);
// String nID with "%1" replaced by arg.
CString FormatText(UINT nID, LPCSTR arg);
// The n-th "\n"-separated part of text; empty when it has fewer.
CString SubString(LPCSTR text, int n);
// The file name of a path (after the last '\\' or '/'), GBK-aware.
std::string FileNameOf(const std::string& path);
// The folder of a path, without the separator; empty for a bare name.
std::string FolderOf(const std::string& path);

}  // namespace compat::frame
