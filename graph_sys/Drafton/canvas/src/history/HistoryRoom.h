// History: the room of the canvas that takes changes back. It holds the undo commands
// (URCommand.h: lists, view extents, attributes, additions and removals, the display head, an
// ungrouping; HotLinkTextCommand.h: hot-link texts), their bounded stack (URCmdStack.h) and the
// exact images of objects a command gives back (ObjectImage.h).
//
// Offers the step door (CanvasStep.h, CanvasStep.cpp) for a change made outside the canvas, and
// (CViewWnd, ViewWnd.h "The undo door") CanUndo, CanRedo, ClearHistory, and UndoStep and RedoStep as
// the keys and the editor's commands run them (a point entry or drag under way is given up first).
// Every step recorded goes through RecordEdit (HistorySteps.cpp), which marks its display modified.
// The stack and the pending lists are the canvas's own: nothing outside the canvas reaches them.
#pragma once

#include "Drafton/HotLinkTextCommand.h"
#include "Drafton/ObjectImage.h"
#include "Drafton/URCmdStack.h"
#include "Drafton/URCommand.h"
#include "Drafton/ViewWnd.h"
