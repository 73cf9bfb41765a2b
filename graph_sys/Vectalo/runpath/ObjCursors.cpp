/*
 * Fills a shared array of cursor handles from the system cursors; the slots stay null until
 * LoadObjectCursors has run.
 */
#include "graph/ObjCursors.h"

#include "common/WindowCalls.h"

HCURSOR _objCursors[OBJ_CURSOR_COUNT] = {};

void LoadObjectCursors() {
  const HCURSOR sizeNeSw = vectalo::LoadSystemCursor(vectalo::SystemCursor::SizeNeSw);
  const HCURSOR sizeNwSe = vectalo::LoadSystemCursor(vectalo::SystemCursor::SizeNwSe);
  // Slots 0 to 3 alternate between the two diagonals, so 0 and 2 share one handle.
  _objCursors[0] = sizeNeSw;
  _objCursors[1] = sizeNwSe;
  _objCursors[2] = sizeNeSw;
  _objCursors[3] = sizeNwSe;
  _objCursors[4] = vectalo::LoadSystemCursor(vectalo::SystemCursor::SizeAll);
  _objCursors[5] = vectalo::LoadSystemCursor(vectalo::SystemCursor::UpArrow);
  _objCursors[6] = vectalo::LoadSystemCursor(vectalo::SystemCursor::Cross);
}
