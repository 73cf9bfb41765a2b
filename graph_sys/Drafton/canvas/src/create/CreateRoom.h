// Creating shapes: the room of the canvas that turns the engineer's clicks with a drawing tool into
// new objects of the display.
//
// Offers (CViewWnd, ViewWnd.h "Creating objects"): choosing a tool (SetDrawTool), the clicks of
// every tool and point entry (CreatePointObject, AddEntryPoint, EndPointEntry, FinishCreation,
// EndOperation), building the object of the tool and handing it to the display (NewShapeObject,
// with the one "ADD_Macro" step each creation records), the text tool's in-place box
// (CanvasTextBox.h, OnTextEditEnd), and the XOR rubber band and zoom box shown while a figure is
// entered (RubberBand.cpp). Also where the palette's symbol state strip comes from
// (SymbolStateStrip.h).
// Needs: the link room to join a line just drawn to what it ends on, the history room's steps.
#pragma once

#include "Drafton/CanvasTextBox.h"
#include "Drafton/SymbolStateStrip.h"
#include "Drafton/ViewWnd.h"
