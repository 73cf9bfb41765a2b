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
inline bool Turnable(CBaseObj* o) {
  return !ShapeIn(o, {SHAPE_POLYLINE, SHAPE_POLYGON, SHAPE_GRID, SHAPE_LINKLINE, SHAPE_BUSLINE, SHAPE_POWERLINE}) &&
         o->CanRotate();
}
inline bool Filled(CBaseObj* o) {
  return ShapeIn(
      o, {SHAPE_POLYGON, SHAPE_RECT, SHAPE_ROUNDRECT, SHAPE_ELLIPSE, SHAPE_PIE, SHAPE_TEXT, SHAPE_GRID, SHAPE_BUTTON,
          SHAPE_METER, SHAPE_COUNTER, SHAPE_YAOCE, SHAPE_CURVE, SHAPE_REALSTRING, SHAPE_YAOKONG});
}
inline bool Shaded(CBaseObj* o) {
  return ShapeIn(o, {SHAPE_RECT, SHAPE_ELLIPSE, SHAPE_BUTTON, SHAPE_METER, SHAPE_COUNTER});
}
inline bool PieChart(CBaseObj* o) { return ShapeIn(o, {SHAPE_PIEGRP}); }
inline bool TextKind(CBaseObj* o) { return ShapeIn(o, {SHAPE_TEXT}); }
inline bool PictureKind(CBaseObj* o) { return ShapeIn(o, {SHAPE_IMAGE}); }
inline bool ClockKind(CBaseObj* o) { return ShapeIn(o, {SHAPE_CLOCK}); }
inline bool GroupKind(CBaseObj* o) { return ShapeIn(o, {SHAPE_CONTAINER}); }
inline bool Bindable(CBaseObj* o) {
  return ShapeIn(o, {SHAPE_POINTDEVICE, SHAPE_BUSLINE, SHAPE_POWERLINE, SHAPE_YAOCE, SHAPE_CURVE, SHAPE_BAR,
                     SHAPE_STATUS, SHAPE_SIGN, SHAPE_PIEGRP, SHAPE_REALSTRING});
}
inline bool StatefulSymbol(CBaseObj* o) { return ShapeIn(o, {SHAPE_POINTDEVICE, SHAPE_STATUS, SHAPE_SIGN}); }
inline bool SymbolBased(CBaseObj* o) { return dynamic_cast<CPointObj*>(o) != nullptr; }
inline bool CurveKind(CBaseObj* o) { return ShapeIn(o, {SHAPE_CURVE}); }
inline bool BarKind(CBaseObj* o) { return ShapeIn(o, {SHAPE_BAR}); }
inline bool LinkLineKind(CBaseObj* o) { return ShapeIn(o, {SHAPE_LINKLINE}); }
inline bool AnyLine(CBaseObj* o) { return dynamic_cast<CBaseLine*>(o) != nullptr; }
inline bool VertexLine(CBaseObj* o) {
  return ShapeIn(o, {SHAPE_POLYLINE, SHAPE_POLYGON, SHAPE_LINKLINE, SHAPE_POWERLINE});
}
inline bool TerminalTable(CBaseObj* o) { return ShapeIn(o, {SHAPE_TERM}); }
inline bool TableKind(CBaseObj* o) { return ShapeIn(o, {SHAPE_GRID}); }
inline bool TrainOverview(CBaseObj* o) { return ShapeIn(o, {SHAPE_ATS}); }
inline bool PowerDevice(CBaseObj* o) { return GetPowerBase(o) != nullptr; }
inline bool NoKind(CBaseObj*) { return false; }
// Texts with a font and a colour: plain texts, measured values and real-time value texts.
inline bool AnyText(CBaseObj* o) { return ShapeIn(o, {SHAPE_TEXT, SHAPE_YAOCE, SHAPE_REALSTRING}); }
inline bool MeasuredValue(CBaseObj* o) { return ShapeIn(o, {SHAPE_YAOCE}); }
inline bool LiveValueText(CBaseObj* o) { return ShapeIn(o, {SHAPE_YAOCE, SHAPE_REALSTRING}); }
inline bool ArcKind(CBaseObj* o) { return ShapeIn(o, {SHAPE_ELLIPSEARC, SHAPE_PIE}); }
// Lines with arrows and a flow: link lines and power lines.
inline bool SpecialLineKind(CBaseObj* o) { return ShapeIn(o, {SHAPE_LINKLINE, SHAPE_POWERLINE}); }
// Symbols that can be animated and driven by a logic: plain symbols and device symbols.
inline bool AnimatedSymbol(CBaseObj* o) { return ShapeIn(o, {SHAPE_POINT, SHAPE_POINTDEVICE}); }
inline bool DeviceSymbolKind(CBaseObj* o) { return ShapeIn(o, {SHAPE_POINTDEVICE}); }
inline bool PlugInKind(CBaseObj* o) { return ShapeIn(o, {SHAPE_PLUGIN}); }
inline bool RemoteControl(CBaseObj* o) { return ShapeIn(o, {SHAPE_YAOKONG}); }

}  // namespace objectkinds
