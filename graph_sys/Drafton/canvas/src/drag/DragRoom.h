// Dragging and snapping: the room of the canvas that carries the selection with the mouse and shows,
// while it goes, what the drop will do.
//
// Offers (CViewWnd, ViewWnd.h "Dragging"): the pick-up of the selection under a press
// (BeginDragAt, PickUp.cpp) and the pick-up's drop, the tool current while the selection is carried
// (CDropTool, DropTool.h), the drag's XOR outline and auto-pan (DragFeedback, AutoPan,
// DrawDragOutline), the drop as one "Macro" step (CommitDrag, CancelDrag), the snap mark
// and the snapping of a dragged device, node or line end (SetSnapMark, SnapDeviceLinkPoints,
// PlannedTrackLinks), the hit search that says what the cursor means near connection points and
// vertices (HitSearch.cpp), orthogonal drawing, and the vertex and link-breaking tools with the
// terminal object of a device (VertexTools.cpp).
// Needs: the link room to make and break connections at the drop, the history room's steps.
#pragma once

#include "Drafton/ViewWnd.h"
