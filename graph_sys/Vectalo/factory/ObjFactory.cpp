// The object factory: the class of each stored shape code, or null for a code no class has.
#include "graph/ObjFactory.h"

#include "graph/BaseObj.h"

#include "graph/AtsEdge.h"
#include "graph/AtsObj.h"
#include "graph/BarObj.h"
#include "graph/ButtonObj.h"
#include "graph/ClockObj.h"
#include "graph/CounterObj.h"
#include "graph/CurverObj.h"
#include "graph/DevLine.h"
#include "graph/DevPowerLine.h"
#include "graph/DevStation.h"
#include "graph/Ellipse.h"
#include "graph/EllipseArc.h"
#include "graph/GridObj.h"
#include "graph/ImageObj.h"
#include "graph/LinkLine.h"
#include "graph/MeterObj.h"
#include "graph/ObjContainer.h"
#include "graph/Pie.h"
#include "graph/PieGrp.h"
#include "graph/PlugObj.h"
#include "graph/PointDevice.h"
#include "graph/PolyLine.h"
#include "graph/Polygon.h"
#include "graph/RectObj.h"
#include "graph/RoundRect.h"
#include "graph/StatusObj.h"
#include "graph/TermObj.h"
#include "graph/TextObj.h"
#include "graph/YaoCeObj.h"
#include "graph/YaokongObj.h"

// Each call allocates a new object that the caller then owns. Null is a normal answer for an
// unknown code, so the result must be tested before use.
CBaseObj* NewPlenwickShape(int shape) {
  // The code is a plain int, so any stored value can arrive here, and one that matches no case
  // ends in the default. Two cases with the same value would not compile, so a code leads to one
  // class at most. The order of the cases has no effect. A new class needs its own case, or its
  // code yields null.
  switch (shape) {
    case SHAPE_POLYLINE:
      return new CPolyLine();
    case SHAPE_POLYGON:
      return new CPolygon();
    case SHAPE_RECT:
      return new CRectObj();
    case SHAPE_ROUNDRECT:
      return new CRoundRect();
    case SHAPE_ELLIPSE:
      return new CEllipse();
    case SHAPE_ELLIPSEARC:
      return new CEllipseArc();
    case SHAPE_PIE:
      return new CPie();
    case SHAPE_TEXT:
      return new CTextObj();
    case SHAPE_IMAGE:
      return new CImageObj();
    case SHAPE_CONTAINER:
      return new CObjContainer();
    // No header included here carries this class's name; its declaration arrives through one of
    // the others. The same holds for CSignObj, CLinkNode and CRoadSect, so removing an include
    // that looks unneeded can break a case.
    case SHAPE_POINT:
      return new CPointObj();
    case SHAPE_POINTDEVICE:
      return new CPointDevice();
    case SHAPE_SIGN:
      return new CSignObj();
    case SHAPE_LINKNODE:
      return new CLinkNode();
    case SHAPE_LINKLINE:
      return new CLinkLine();
    case SHAPE_ROADSECT:
      return new CRoadSect();
    case SHAPE_BUSLINE:
      return new CDevBusLine();
    // The one class here built with an argument: the lay mode is fixed at creation, whatever else
    // was stored with the shape.
    case SHAPE_POWERLINE:
      return new CDevPowerLine(LAYMODE_MARKER);
    case SHAPE_DEVLINE:
      return new CDevLine();
    case SHAPE_STATION:
      return new CDevStation();
    case SHAPE_YAOCE:
      return new CYaoCeObj();
    case SHAPE_STATUS:
      return new CStatusObj();
    case SHAPE_TERM:
      return new CTermObj();
    case SHAPE_REALSTRING:
      return new CRealStringObj();
    case SHAPE_YAOKONG:
      return new CYaokongObj();
    case SHAPE_BUTTON:
      return new CButtonObj();
    case SHAPE_METER:
      return new CMeterObj();
    case SHAPE_CURVE:
      return new CCurverObj();
    case SHAPE_BAR:
      return new CBarObj();
    case SHAPE_PIEGRP:
      return new CPieGrp();
    case SHAPE_CLOCK:
      return new CClockObj();
    case SHAPE_COUNTER:
      return new CCounterObj();
    case SHAPE_GRID:
      return new CGridObj();
    case SHAPE_PLUGIN:
      return new CPlugObj();
    case SHAPE_ATS:
      return new CAtsObj();
    case SHAPE_ATSNODE:
      return new CAtsNode();
    // The braces limit the scope of edge. Without them the jump to default would cross its
    // initialisation, which C++ rejects.
    case SHAPE_ATSEDGE: {
      auto* edge = new CAtsEdge();
      // The draw type is set before the object is handed out, so edges made here start with type
      // 1. The other cases return their objects just as the constructor left them.
      edge->SetDrawType(1);
      return edge;
    }
    default:
      // Train markers (33) are made only with their train overview; plain special lines have no
      // code of their own (their subclasses do).
      return nullptr;
  }
}
