// Creating shapes: the room of the canvas that turns the engineer's clicks with a drawing tool into
// new objects of the display.
//
// Offers: the creation tool (CCreateTool, CreateTool.h), current from the choice of a drawing tool
// (CViewWnd::SetDrawTool, DrawToolChoice.cpp) until it is used up or left: the clicks of every tool
// and point entry (CreateTools.cpp), building the object of the tool from the entered points
// (CreateShape.cpp, with the one "ADD_Macro" step each creation records) and the rubber band shown
// while a figure is entered (RubberBand.cpp), all asking the canvas only what CreateCanvas.h
// offers. The canvas's side (this header, ViewWnd.h "Creating objects"): handing a made object to
// the display (PlaceNewObject, NewObjects.cpp) and the text tool's in-place box (CanvasTextBox.h,
// OnTextEditEnd). Also where the palette's symbol state strip comes from (SymbolStateStrip.h). No
// tool source includes this header.
// Needs: the link room to join a line just drawn to what it ends on, the history room's steps.
#pragma once

#include "Drafton/CanvasTextBox.h"
#include "Drafton/SymbolStateStrip.h"
#include "Drafton/ViewWnd.h"
