// One binder per live shape: which points an object of the shape shows (each subscription unit
// with the kind of record whose applier its values reach) and the look the object is given back
// when the window enters accident recall. A build visits the binders in the order they are listed,
// the objects of each in layer order; the point lists of scripts and expressions are a binder of
// every object.
#pragma once

#include <vector>

#include "Wardeck/Settings.h"
#include "display/LiveData.h"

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

struct LiveBinder {
  static constexpr int kEveryShape = -1;

  int shape;  // OBJECT_SHAPE, or kEveryShape
  // Appends the object's units; position is its place among the objects of the shape (-1 for a
  // binder of every shape).
  void (*bind)(const LiveBinding& binding, CBaseObj* obj, int position);
  // Gives the object its look without live values; null when recall leaves it as it is.
  void (*reset)(CBaseObj* obj);
};

// In the order a build visits them.
const std::vector<LiveBinder>& LiveBinders();
