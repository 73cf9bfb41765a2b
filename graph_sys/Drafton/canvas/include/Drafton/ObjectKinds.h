// The kinds of object each object command of the context menus serves, shared by the command
// table and the handlers, and by the property grid's rows of one kind.
#pragma once

#include <initializer_list>

#include "Drafton/PublicEdit.h"
#include "graph/BaseLine.h"
#include "graph/BaseObj.h"
#include "graph/PointObj.h"

namespace objectkinds {

inline bool ShapeIn(CBaseObj* obj, std::initializer_list<int> shapes) {
  const int shape = obj->GetObjectShape();
  for (int s : shapes) {
    if (s == shape) return true;
  }
  return false;
}

inline bool AnyKind(CBaseObj*) { return true; }
// Lines and tables keep no turn (their ends and cells would leave the network and the grid).
inline bool Turnable(CBaseObj* o) { return !ShapeIn(o, {1, 2, 3, 15, 19, 259, 260}) && o->CanRotate(); }
inline bool Filled(CBaseObj* o) { return ShapeIn(o, {3, 4, 5, 6, 11, 12, 15, 23, 24, 34, 263, 264, 271, 272}); }
inline bool Shaded(CBaseObj* o) { return ShapeIn(o, {4, 6, 23, 24, 34}); }
inline bool PieChart(CBaseObj* o) { return ShapeIn(o, {268}); }
inline bool TextKind(CBaseObj* o) { return ShapeIn(o, {12}); }
inline bool PictureKind(CBaseObj* o) { return ShapeIn(o, {13}); }
inline bool ClockKind(CBaseObj* o) { return ShapeIn(o, {14}); }
inline bool GroupKind(CBaseObj* o) { return ShapeIn(o, {257}); }
inline bool Bindable(CBaseObj* o) { return ShapeIn(o, {258, 259, 260, 263, 264, 265, 266, 267, 268, 271}); }
inline bool StatefulSymbol(CBaseObj* o) { return ShapeIn(o, {258, 266, 267}); }
inline bool SymbolBased(CBaseObj* o) { return dynamic_cast<CPointObj*>(o) != nullptr; }
inline bool CurveKind(CBaseObj* o) { return ShapeIn(o, {264}); }
inline bool BarKind(CBaseObj* o) { return ShapeIn(o, {265}); }
inline bool LinkLineKind(CBaseObj* o) { return ShapeIn(o, {19}); }
inline bool AnyLine(CBaseObj* o) { return dynamic_cast<CBaseLine*>(o) != nullptr; }
inline bool VertexLine(CBaseObj* o) { return ShapeIn(o, {2, 3, 19, 260}); }
inline bool TerminalTable(CBaseObj* o) { return ShapeIn(o, {270}); }
inline bool TableKind(CBaseObj* o) { return ShapeIn(o, {15}); }
inline bool TrainOverview(CBaseObj* o) { return ShapeIn(o, {22}); }
inline bool PowerDevice(CBaseObj* o) { return GetPowerBase(o) != nullptr; }
inline bool NoKind(CBaseObj*) { return false; }
// Texts with a font and a colour: plain texts, measured values and real-time value texts.
inline bool AnyText(CBaseObj* o) { return ShapeIn(o, {12, 263, 271}); }
inline bool MeasuredValue(CBaseObj* o) { return ShapeIn(o, {263}); }
inline bool LiveValueText(CBaseObj* o) { return ShapeIn(o, {263, 271}); }
inline bool ArcKind(CBaseObj* o) { return ShapeIn(o, {8, 9, 10, 11}); }
// Lines with arrows and a flow: link lines and power lines.
inline bool SpecialLineKind(CBaseObj* o) { return ShapeIn(o, {19, 260}); }
// Symbols that can be animated and driven by a logic: plain symbols and device symbols.
inline bool AnimatedSymbol(CBaseObj* o) { return ShapeIn(o, {17, 258}); }
inline bool DeviceSymbolKind(CBaseObj* o) { return ShapeIn(o, {258}); }
inline bool PlugInKind(CBaseObj* o) { return ShapeIn(o, {21}); }
inline bool RemoteControl(CBaseObj* o) { return ShapeIn(o, {272}); }

}  // namespace objectkinds
