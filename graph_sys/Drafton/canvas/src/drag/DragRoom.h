// Dragging and snapping: the room of the canvas that carries the selection with the mouse and shows,
// while it goes, what the drop will do.
//
// Offers (CViewWnd, ViewWnd.h "Dragging"): the pick-up of the selection under a press
// (BeginDragAt, PickUp.cpp) and the pick-up's drop, the tool current while the selection is carried
// (CDropTool, DropTool.h), which keeps the drag's state and does its work: the XOR outline and
// auto-pan (DragFeedback.cpp), the drop as one "Macro" step through the step door or the put-down
// (DragCommit.cpp), the snapping of a dragged device, node or line end (DragSnap.cpp), all asking
// the canvas only what ToolCanvas.h offers; the outline geometry the feedback and the drop share
// (DragGeometry.h); the canvas's snap mark (SetSnapMark), the hit search that answers what a point
// snaps to (HitSearch.cpp), orthogonal drawing, and the vertex and link-breaking tools with the
// terminal object of a device (VertexTools.cpp).
// Needs: the link room to make and break connections at the drop, the step door.
#pragma once

#include "Drafton/ViewWnd.h"
