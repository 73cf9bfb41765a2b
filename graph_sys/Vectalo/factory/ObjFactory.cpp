// The object factory. Each class enters the table only when its header is part of the library, so
// the factory builds with whichever classes the library holds and answers null for the rest.
#include "graph/ObjFactory.h"

#include "graph/BaseObj.h"

#if __has_include("graph/PolyLine.h")
#include "graph/PolyLine.h"
#define VECTALO_HAS_POLYLINE 1
#endif
#if __has_include("graph/Polygon.h")
#include "graph/Polygon.h"
#define VECTALO_HAS_POLYGON 1
#endif
#if __has_include("graph/RectObj.h")
#include "graph/RectObj.h"
#define VECTALO_HAS_RECTOBJ 1
#endif
#if __has_include("graph/RoundRect.h")
#include "graph/RoundRect.h"
#define VECTALO_HAS_ROUNDRECT 1
#endif
#if __has_include("graph/Ellipse.h")
#include "graph/Ellipse.h"
#define VECTALO_HAS_ELLIPSE 1
#endif
#if __has_include("graph/EllipseArc.h")
#include "graph/EllipseArc.h"
#define VECTALO_HAS_ELLIPSEARC 1
#endif
#if __has_include("graph/Pie.h")
#include "graph/Pie.h"
#define VECTALO_HAS_PIE 1
#endif
#if __has_include("graph/TextObj.h")
#include "graph/TextObj.h"
#define VECTALO_HAS_TEXTOBJ 1
#endif
#if __has_include("graph/ImageObj.h")
#include "graph/ImageObj.h"
#define VECTALO_HAS_IMAGEOBJ 1
#endif
#if __has_include("graph/ObjContainer.h")
#include "graph/ObjContainer.h"
#define VECTALO_HAS_OBJCONTAINER 1
#endif
#if __has_include("graph/PointDevice.h")
#include "graph/PointDevice.h"
#define VECTALO_HAS_POINTDEVICE 1
#endif
#if __has_include("graph/LinkLine.h")
#include "graph/LinkLine.h"
#define VECTALO_HAS_LINKLINE 1
#endif
#if __has_include("graph/DevPowerLine.h")
#include "graph/DevLine.h"
#include "graph/DevPowerLine.h"
#include "graph/DevStation.h"
#define VECTALO_HAS_POWERLINES 1
#endif
#if __has_include("graph/StatusObj.h")
#include "graph/StatusObj.h"
#include "graph/TermObj.h"
#include "graph/YaoCeObj.h"
#include "graph/YaokongObj.h"
#define VECTALO_HAS_LIVEDATA 1
#endif
#if __has_include("graph/ButtonObj.h")
#include "graph/ButtonObj.h"
#define VECTALO_HAS_BUTTON 1
#endif
#if __has_include("graph/MeterObj.h")
#include "graph/MeterObj.h"
#define VECTALO_HAS_METER 1
#endif
#if __has_include("graph/CounterObj.h")
#include "graph/CounterObj.h"
#define VECTALO_HAS_COUNTER 1
#endif
#if __has_include("graph/GridObj.h")
#include "graph/GridObj.h"
#define VECTALO_HAS_GRID 1
#endif
#if __has_include("graph/PlugObj.h")
#include "graph/PlugObj.h"
#define VECTALO_HAS_PLUGIN 1
#endif
#if __has_include("graph/AtsObj.h")
#include "graph/AtsEdge.h"
#include "graph/AtsObj.h"
#define VECTALO_HAS_TRAINS 1
#endif

CBaseObj* NewPlenwickShape(int shape) {
  switch (shape) {
#ifdef VECTALO_HAS_POLYLINE
    case SHAPE_POLYLINE:
      return new CPolyLine();
#endif
#ifdef VECTALO_HAS_POLYGON
    case SHAPE_POLYGON:
      return new CPolygon();
#endif
#ifdef VECTALO_HAS_RECTOBJ
    case SHAPE_RECT:
      return new CRectObj();
#endif
#ifdef VECTALO_HAS_ROUNDRECT
    case SHAPE_ROUNDRECT:
      return new CRoundRect();
#endif
#ifdef VECTALO_HAS_ELLIPSE
    case SHAPE_ELLIPSE:
      return new CEllipse();
#endif
#ifdef VECTALO_HAS_ELLIPSEARC
    case SHAPE_ELLIPSEARC:
      return new CEllipseArc();
#endif
#ifdef VECTALO_HAS_PIE
    case SHAPE_PIE:
      return new CPie();
#endif
#ifdef VECTALO_HAS_TEXTOBJ
    case SHAPE_TEXT:
      return new CTextObj();
#endif
#ifdef VECTALO_HAS_IMAGEOBJ
    case SHAPE_IMAGE:
      return new CImageObj();
#endif
#ifdef VECTALO_HAS_OBJCONTAINER
    case SHAPE_CONTAINER:
      return new CObjContainer();
#endif
#ifdef VECTALO_HAS_POINTDEVICE
    case SHAPE_POINT:
      return new CPointObj();
    case SHAPE_POINTDEVICE:
      return new CPointDevice();
    case SHAPE_SIGN:
      return new CSignObj();
#endif
#ifdef VECTALO_HAS_LINKLINE
    case SHAPE_LINKNODE:
      return new CLinkNode();
    case SHAPE_LINKLINE:
      return new CLinkLine();
    case SHAPE_ROADSECT:
      return new CRoadSect();
#endif
#ifdef VECTALO_HAS_POWERLINES
    case SHAPE_BUSLINE:
      return new CDevBusLine();
    case SHAPE_POWERLINE:
      return new CDevPowerLine(LAYMODE_MARKER);
    case SHAPE_DEVLINE:
      return new CDevLine();
    case SHAPE_STATION:
      return new CDevStation();
#endif
#ifdef VECTALO_HAS_LIVEDATA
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
#endif
#ifdef VECTALO_HAS_BUTTON
    case SHAPE_BUTTON:
      return new CButtonObj();
#endif
#ifdef VECTALO_HAS_METER
    case SHAPE_METER:
      return new CMeterObj();
#endif
#ifdef VECTALO_HAS_COUNTER
    case SHAPE_COUNTER:
      return new CCounterObj();
#endif
#ifdef VECTALO_HAS_GRID
    case SHAPE_GRID:
      return new CGridObj();
#endif
#ifdef VECTALO_HAS_PLUGIN
    case SHAPE_PLUGIN:
      return new CPlugObj();
#endif
#ifdef VECTALO_HAS_TRAINS
    case SHAPE_ATS:
      return new CAtsObj();
    case SHAPE_ATSNODE:
      return new CAtsNode();
    case SHAPE_ATSEDGE: {
      auto* edge = new CAtsEdge();
      edge->SetDrawType(1);
      return edge;
    }
#endif
    default:
      // Train markers (33) are made only with their train overview; plain special lines have no
      // code of their own (their subclasses do); the live-data and instrument classes join this
      // table as they come.
      return nullptr;
  }
}
