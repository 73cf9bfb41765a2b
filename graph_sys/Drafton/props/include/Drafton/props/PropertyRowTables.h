// The grid's fixed tables: rows of the scroll area and hit limits by object kind, what a click on
// each row opens, and the display's file name as the grid words it.
#pragma once

#include <string>
#include <vector>

#include "compat/cstring.h"

namespace propview {

// Scroll rows for a selection of one kind; 0 when the scroll size stays as it was.
int KindRowCount(int shape);
// Rows past 16 can be clicked only below this limit, for a selection of one kind.
int KindRowLimit(int shape);
// The display's path without the root folder and its "graph" folder when it lies there (letter
// case aside); any other path whole.
CString ShortDisplayPath(const CString& path, const std::string& root);

// kNone: the row becomes current and nothing opens; kClearRow: the current row is cleared;
// kEditButton: the edit box on the left of the value cell and the "..." button right of it.
enum class EditorKind { kNone, kClearRow, kList, kEdit, kButton, kLineStyle, kHatch, kEditButton };

// What a click on a row with this label opens.
struct RowEditor {
  EditorKind kind = EditorKind::kClearRow;
  int id = 0;                      // editor id of the list, edit box or button
  int buttonId = 0;                // the button's editor id beside an edit box (kEditButton)
  std::vector<CString> items;      // list items, in order (the work layer list is filled live)
  std::vector<int> excluded;       // kinds of the first selected object for which nothing opens
};
// displayMode picks the display table; an unknown label gives kind kClearRow.
RowEditor EditorForLabel(const CString& label, int displayMode);
bool IsExcluded(const RowEditor& editor, int shape);

}  // namespace propview
