// Dragging and snapping: the room of the canvas that carries the selection with the mouse and shows,
// while it goes, what the drop will do.
//
// Offers: the pick-up's drop, the tool current while the selection is carried (CDropTool,
// DropTool.h), which the selection tool's press makes with the drag's state (select/PickUp.cpp);
// the drop keeps that state and does its work: the XOR outline and auto-pan (DragFeedback.cpp), the
// drop as one "Macro" step through the step door or the put-down (DragCommit.cpp), the snapping of
// a dragged device, node or line end (DragSnap.cpp), all asking the canvas only what DropCanvas.h
// offers; the outline geometry the feedback and the drop share (DragGeometry.h). The vertex and
// link-breaking tool (VertexTool.h, its clicks in VertexTools.cpp, asking what VertexCanvas.h
// offers). The canvas's side (this header, ViewWnd.h "Dragging"): the snap mark and the searches
// that answer what a dragged object snaps to (SnapTargets.cpp, SnapMark.cpp, HitSearch.cpp),
// orthogonal drawing, choosing the vertex tool and the terminal object of a device
// (VertexToolChoice.cpp). No tool source includes this header.
// Needs: the link room to make and break connections at the drop, the step door.
#pragma once

#include "Drafton/ViewWnd.h"
