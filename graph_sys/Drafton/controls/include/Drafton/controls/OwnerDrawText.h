// The text of an owner-drawn list entry: "宋体", GB2312, the given cell height, drawn transparent
// in one colour. Shared by the colour, pattern and pen-style lists.
#pragma once

#include "afxwin.h"
#include "compat/cstring.h"

void DrawListText(CDC* dc, int x, int y, int height, COLORREF colour, const CString& text);
