// The geometry a drag's outline and its drop share, so that the outline shows what the drop does:
// the outline of an object moved or as it stands, and the change a handle drag makes.
#pragma once

#include "afxwin.h"
#include "graph/FGeometry.h"

class CBaseObj;
class CGraphGUI;

namespace drag_geometry {

// The outline a move draws for one object shifted by offset (world units; nothing for kinds
// without one).
void DrawMoveOutline(CDC* dc, CGraphGUI& gui, CBaseObj* obj, CFSize offset);
// The outline the feedback draws for obj as it stands: its rectangle turned for a rotation or a
// corner resize (handle -1, 0 to 4), a rounded rectangle's outline (5), an arc with the radius to
// its handle (5 or 6 of an arc or pie). Drawing it after a drop erases the drag's last outline.
void DrawObjectOutline(CDC* dc, CGraphGUI& gui, CBaseObj* obj, int handle);
// A handle drag's change for the constrained point, made to obj (the grabbed object at the drop,
// a copy of it for the outline).
void ApplyHandleDrag(CBaseObj* obj, int handle, CFPoint pt);

}  // namespace drag_geometry
