// One entry per live shape: which points an object of the shape shows (each subscription unit with
// the kind of record its values reach), the look it is given back when the window enters accident
// recall, how a value is shown on it, what a mouse hit on it puts in the hot record, which codes
// the data-source check judges and whether a tag sign belongs to it. A build visits the entries in
// the order they are listed, the objects of each in layer order; the point lists of scripts and
// expressions are an entry of every object.
#pragma once

#include <string>
#include <vector>

#include "command/OperatorWindow.h"
#include "Wardeck/Settings.h"
#include "compat/geometry.h"
#include "host/HotRecord.h"
#include "host/LiveData.h"
#include "graph/FGeometry.h"

class CBaseObj;
class CGWnd;

// A build in progress: the window whose tables grow and the switches read when it began.
class LiveBinding {
 public:
  explicit LiveBinding(CGWnd* wnd);

  CGWnd* Window() const { return m_pWnd; }
  bool AnalogQuality() const { return m_bAnalogQuality; }
  bool DigitalQuality() const { return m_bDigitalQuality; }
  bool ColourScheme() const { return m_bColourScheme; }
  const STRUCT_UISETTING& Ui() const { return m_Ui; }

  // Appends a unit on table / code / field and its record of that kind, whose value starts as a
  // zero of the type code; the index of both.
  int Add(CBaseObj* obj, LiveKind kind, const char* table, const char* code, const char* field, int type,
          int subIndex = -1) const;

 private:
  CGWnd* m_pWnd;
  bool m_bAnalogQuality;
  bool m_bDigitalQuality;
  bool m_bColourScheme;
  const STRUCT_UISETTING& m_Ui;
};

// What the hit walk does after an entry filled the hot record from one object.
enum class HitStep {
  Next,     // go on to the next object under the point (and its hot link)
  Stop,     // the record is this object's; its hot link still counts
  EndWalk,  // the record is this object's and no hot link applies
};

// The model table the data-source check looks an object's codes up in.
enum class CheckTable { None, Digital, Analog, Energy };

// One entry per live shape: everything the window does with objects of the shape by their point
// codes. A shape the display library adds reaches live values, the mouse, the data-source check
// and tag signs through its entry alone.
struct LiveBinder {
  static constexpr int kEveryShape = -1;

  int shape;  // OBJECT_SHAPE, or kEveryShape
  // Appends the object's units; position is its place among the objects of the shape (-1 for a
  // binder of every shape).
  void (*bind)(const LiveBinding& binding, CBaseObj* obj, int position);
  // Gives the object its look without live values; null when recall leaves it as it is.
  void (*reset)(CBaseObj* obj);
  // Shows one value of a record of the shape's kinds on the object; records of other kinds (an
  // accident recall hands each object every kind of its point) are left alone. Null: the shape's
  // records are all the window's own (scripts, expressions).
  void (*apply)(CGWnd& wnd, CBaseObj* obj, LiveKind kind, const SREALDB_VAR& value, int subIndex);
  // Fills the hot record from a hit on the object at world; click: a press, release or double
  // click (a move reads no database). Null: the object leaves the record as the walk has it.
  HitStep (*fillHit)(HotRecord& hot, CBaseObj* obj, const CFPoint& world, bool click);
  // The point codes the data-source check judges for the object (none: undefined) and the text of
  // its tip; the table they are looked up in, None when the object is not judged. Null: the shape
  // is not checked.
  CheckTable (*checkCodes)(CBaseObj* obj, std::vector<std::string>& codes, std::string& tip);
  // Marks the object found wrong or undefined by the check in colour (on), or takes the mark off.
  // Null exactly when checkCodes is.
  void (*markCheck)(CBaseObj* obj, bool on, COLORREF colour);
  // Whether a tag sign of code belongs to the object. Null: no tag sign is anchored to the shape.
  bool (*anchorsTag)(CBaseObj* obj, const char* code);
  // Whether the object's frame blinks while its point flashes (the timers' flash list).
  bool framesFlash;
  // The point a display-wide flash clear names for the object when its quality record of kind
  // quality flashes (unit: that record's unit, null when the point table lacks it); false when the
  // clear leaves the object. Null: the clear never names an object of the shape.
  bool (*flashingPoint)(CBaseObj* obj, LiveKind quality, const SRDB_PARAINFO* unit, FlashingPoint& point);
};

// In the order a build visits them.
const std::vector<LiveBinder>& LiveBinders();
// The entry of a shape; null for a shape without one.
const LiveBinder* LiveBinderOf(int shape);
