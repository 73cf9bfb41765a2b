// The layout protocol between a parent and the bars along its edges: RepositionBars sends
// WM_SIZEPARENT with this record to each child in an id range; a bar takes its strip from `rect`
// (moving itself through AfxRepositionWindow, unless only asked for its size) and the client
// window gets what is left.
#pragma once

#include "compat/wintypes.h"

typedef void* HDWP;

struct AFX_SIZEPARENT_PARAMS {
  // Non-null: bars move now (AfxRepositionWindow moves at once, nothing is deferred); null: a
  // query, bars only add their sizes.
  HDWP hDWP = nullptr;
  RECT rect{0, 0, 0, 0};      // the parent's area still free, in its client coordinates
  SIZE sizeTotal{0, 0};       // what the bars took (a query adds up their sizes here)
  BOOL bStretch = TRUE;       // bars stretch to the full width or height
};

// Moves hWnd to lpRect (parent client coordinates) unless it is there already.
void AfxRepositionWindow(AFX_SIZEPARENT_PARAMS* lpLayout, HWND hWnd, LPCRECT lpRect);
