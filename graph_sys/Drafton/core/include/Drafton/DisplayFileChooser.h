// Choosing a display file of the root's Graph folder, named relative to that folder: the hot-link
// dialog's display links and the grid's control display of a device.
#pragma once

#include "compat/cstring.h"

namespace drafton {

// The file dialog starts from text when it names a display ("*.svm" otherwise) in KVROOT's Graph
// folder. Returns the chosen file's path below that folder; text itself on Cancel or without
// KVROOT (after saying so); empty after "位置选择不对!" for a file outside the folder.
CString BrowseDisplayFile(const CString& text);

}  // namespace drafton
