// The object factory: every shape code of a class this library holds gives an object of that class
// with that shape code; every other code gives none.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <typeinfo>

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
#include "graph/ObjFactory.h"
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

namespace {

// Compares run-time types, so an object of a class derived from T is refused, which dynamic_cast
// would let through. The null check must come first, because typeid of a dereferenced null pointer
// throws.
template <class T>
bool IsExactly(CBaseObj* object) {
  return object && typeid(*object) == typeid(T);
}

// Each row carries its check as a plain function pointer. That lets checks for different classes
// sit in one array, one IsExactly instantiation per class.
struct Made {
  int shape;
  const char* className;
  bool (*isClass)(CBaseObj*);
};

// Two tests read this table: one takes each row as a demand, the other takes it as the full list
// for codes up to 600. A new class in that range therefore needs a row here, or the sweep below
// fails.
const Made kMade[] = {
    {SHAPE_POLYLINE, "CPolyLine", IsExactly<CPolyLine>},
    {SHAPE_POLYGON, "CPolygon", IsExactly<CPolygon>},
    {SHAPE_RECT, "CRectObj", IsExactly<CRectObj>},
    {SHAPE_ROUNDRECT, "CRoundRect", IsExactly<CRoundRect>},
    {SHAPE_ELLIPSE, "CEllipse", IsExactly<CEllipse>},
    {SHAPE_ELLIPSEARC, "CEllipseArc", IsExactly<CEllipseArc>},
    {SHAPE_PIE, "CPie", IsExactly<CPie>},
    {SHAPE_TEXT, "CTextObj", IsExactly<CTextObj>},
    {SHAPE_IMAGE, "CImageObj", IsExactly<CImageObj>},
    {SHAPE_CONTAINER, "CObjContainer", IsExactly<CObjContainer>},
    {SHAPE_POINT, "CPointObj", IsExactly<CPointObj>},
    {SHAPE_LINKNODE, "CLinkNode", IsExactly<CLinkNode>},
    {SHAPE_LINKLINE, "CLinkLine", IsExactly<CLinkLine>},
    {SHAPE_POINTDEVICE, "CPointDevice", IsExactly<CPointDevice>},
    {SHAPE_SIGN, "CSignObj", IsExactly<CSignObj>},
    {SHAPE_ROADSECT, "CRoadSect", IsExactly<CRoadSect>},
    {SHAPE_BUSLINE, "CDevBusLine", IsExactly<CDevBusLine>},
    {SHAPE_POWERLINE, "CDevPowerLine", IsExactly<CDevPowerLine>},
    {SHAPE_DEVLINE, "CDevLine", IsExactly<CDevLine>},
    {SHAPE_STATION, "CDevStation", IsExactly<CDevStation>},
    {SHAPE_YAOCE, "CYaoCeObj", IsExactly<CYaoCeObj>},
    {SHAPE_STATUS, "CStatusObj", IsExactly<CStatusObj>},
    {SHAPE_TERM, "CTermObj", IsExactly<CTermObj>},
    {SHAPE_REALSTRING, "CRealStringObj", IsExactly<CRealStringObj>},
    {SHAPE_YAOKONG, "CYaokongObj", IsExactly<CYaokongObj>},
    {SHAPE_BUTTON, "CButtonObj", IsExactly<CButtonObj>},
    {SHAPE_METER, "CMeterObj", IsExactly<CMeterObj>},
    {SHAPE_CURVE, "CCurverObj", IsExactly<CCurverObj>},
    {SHAPE_BAR, "CBarObj", IsExactly<CBarObj>},
    {SHAPE_PIEGRP, "CPieGrp", IsExactly<CPieGrp>},
    {SHAPE_CLOCK, "CClockObj", IsExactly<CClockObj>},
    {SHAPE_ATS, "CAtsObj", IsExactly<CAtsObj>},
    {SHAPE_ATSNODE, "CAtsNode", IsExactly<CAtsNode>},
    {SHAPE_ATSEDGE, "CAtsEdge", IsExactly<CAtsEdge>},
    {SHAPE_COUNTER, "CCounterObj", IsExactly<CCounterObj>},
    {SHAPE_GRID, "CGridObj", IsExactly<CGridObj>},
    {SHAPE_PLUGIN, "CPlugObj", IsExactly<CPlugObj>},
};

// Codes with no class at all, and the train marker (made only with its train overview).
const int kNone[] = {0,  1,  7,  16, 33, 262, 512, -1,  9,   10,  20,  26,  31,  35,  256, 514, 65536};

}  // namespace

// A new object must also report the code it was asked for and have no parent.
TEST(ObjectFactory, EachShapeCodeGivesItsClass) {
  for (const Made& m : kMade) {
    // The factory's result is owned here and deleted at the end of each pass.
    std::unique_ptr<CBaseObj> object(NewPlenwickShape(m.shape));
    // A fatal check, because the lines below dereference the object.
    ASSERT_NE(object, nullptr) << m.className;
    EXPECT_TRUE(m.isClass(object.get())) << m.shape << " gives " << typeid(*object).name() << ", not " << m.className;
    EXPECT_EQ(object->GetObjectShape(), m.shape) << m.className;
    EXPECT_EQ(object->GetParent(), nullptr) << m.className;
  }
}

// Complements the sweep below with codes outside its range. 65536, for example, has its low 16
// bits all zero, so a factory that cut the code to 16 bits would see 0.
TEST(ObjectFactory, OtherCodesGiveNoObject) {
  for (int shape : kNone) EXPECT_EQ(NewPlenwickShape(shape), nullptr) << "shape " << shape;
}

// Starts at -2, so two negative codes are covered as well as those the name tells of.
TEST(ObjectFactory, EveryCodeFrom0To600IsAnsweredByTheTableOnly) {
  std::set<int> made;
  for (const Made& m : kMade) made.insert(m.shape);
  for (int shape = -2; shape <= 600; ++shape) {
    std::unique_ptr<CBaseObj> object(NewPlenwickShape(shape));
    // Comparing two truth values catches both errors: a listed code that gives nothing and an
    // unlisted one that gives an object. The set merges repeated codes, so count is 0 or 1.
    EXPECT_EQ(object != nullptr, made.count(shape) == 1) << "shape " << shape;
  }
}
