// "查找和定位" of the 编辑 menu (Ctrl+L): the object find dialog on the current canvas, whose rows
// lead to their objects with a double click. Ctrl+F stays the batch replace of the selection.
#pragma once

#include "afxwin.h"

class CViewWnd;

namespace drafton {

constexpr UINT kFindLocateCmd = 0x6C01;

// Runs the find dialog on canvas (nothing without one or without its display).
void OpenFindAndLocate(CViewWnd* canvas);

}  // namespace drafton
