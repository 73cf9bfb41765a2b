// Window management: renaming the display file of a project window.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "Drafton/ProjectFile.h"

namespace drafton {

// Renames the display file of `record` (one of `records`) to newName, a bare file name ending in
// ".svm" in any case, within the record's folder. The file is renamed first and an existing file
// is never replaced; only then do the record's display path and window name change. Refused: a
// name that is not bare, does not end in ".svm", does not fit the record's fields, or whose base
// name another record already has. false with the reason in message; the record is then unchanged.
bool RenameWindowFile(const std::vector<STRUCT_WNDINFO*>& records, STRUCT_WNDINFO* record, std::string_view newName,
                      std::string_view root, std::string* message);

// The rename as the window management dialog runs it for a window of the open project: the edit
// right is asked, a window whose canvas is open is refused ("请关闭文件后再修改名称!"), a refusal
// is shown, and a rename marks the project modified so that the project file follows it.
bool RenameProjectWindowFile(STRUCT_WNDINFO* record, const char* newName);

}  // namespace drafton
