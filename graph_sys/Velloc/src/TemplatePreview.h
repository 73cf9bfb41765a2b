// The preview pane: a child window that draws the objects of a template fitted into it.
#pragma once

#include "compat/wintypes.h"

namespace velloc {

// Creates the pane as a child of parent at rect; it shows nothing until SetPreviewPath.
HWND CreatePreviewPane(HWND parent, const RECT& rect, int id);
// Reads the template at path (a system path) into the pane and repaints it; an empty or unreadable
// path shows an empty pane. 1 when a template is shown.
int SetPreviewPath(HWND pane, const char* path);

}  // namespace velloc
