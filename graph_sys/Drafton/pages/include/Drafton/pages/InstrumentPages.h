// The pages of the instrument objects (dial meters, countdown counters, bar graphs, pie charts,
// tables, plug-in objects, buttons, trend curves): their registration and the point picker their
// "..." buttons use. The program hands in a picker over its point selector; without one every pick
// answers as a cancel.
#pragma once

#include <functional>

#include "afxwin.h"

namespace pages {

// kind: the selector's filter kind (0 measurements, 1 status points, 2 energy points); current: the code shown as
// the current choice. True with the chosen point's code.
using PointPicker = std::function<bool(int kind, const char* current, CString* code)>;
void SetInstrumentPointPicker(PointPicker picker);
bool PickInstrumentPoint(int kind, const char* current, CString* code);

// Draws an owner-drawn colour swatch: the whole item filled with the colour, outlined with the
// current pen.
void DrawColourSwatch(const DRAWITEMSTRUCT* item, COLORREF colour);
// The standard colour dialog, fully opened, on the colour: true and the colour replaced on OK.
bool ChooseSwatchColour(CWnd* parent, COLORREF* colour);

// Joins the meter, counter, bar-graph, pie-chart, table, plug-in, button and curve pages to their
// shapes.
void RegisterInstrumentPages();

}  // namespace pages
