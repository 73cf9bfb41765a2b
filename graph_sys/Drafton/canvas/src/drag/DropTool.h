// The pick-up's drop, a tool of the canvas's input (CanvasTool.h). A press of the selection tool on
// the selection picks it up (select/PickUp.cpp): to move it, to resize the grabbed object by a
// handle or to turn it; the selection tool makes this tool with the drag's state (StartState) and
// it is then current, holding the mouse without confining it. Moves show the outline of what the
// drop would do (DragFeedback.cpp), the next press drops it as one step (DragCommit.cpp). Esc, a
// right press, another tool or a press outside the canvas put it down where it was, and so does a
// step of the history taken meanwhile. It asks the canvas what DropCanvas.h offers.
#pragma once

#include <map>
#include <vector>

#include "../CanvasTool.h"
#include "DropCanvas.h"
#include "graph/BaseObj.h"
#include "graph/FGeometry.h"

// What a drag keeps from its pick-up to its drop or put-down: handed to the drop when the gesture
// starts, then read and written by the drop's own work alone.
struct CDragState {
  int handle = -1;  // the grabbed object's handle; -1 for its body
  int index = -1;   // the grabbed object's place in the selection
  // World points: where a move is measured from (or the fixed neighbour of a dragged handle), the
  // pointer's last constrained point, and a dragged vertex's other neighbour.
  CFPoint start, last, ref;
  bool outlineShown = false;  // the outline for last is on the window
  // Track-edge records the drop would write: per edge, the records it would hold.
  std::map<CBaseObj*, std::vector<STRUCT_LINKINFO>> plannedTrack;
  CPoint autoPanCursor{-100000, -100000};  // where the pointer was at the last pan
};

class CDropTool : public CCanvasTool {
 public:
  enum Kind { kMove = 1, kResize = 2, kTurn = 3 };
  CDropTool(CDropCanvas& canvas, int kind, const CDragState& state)
      : m_Canvas(canvas), m_DragKind(kind), m_State(state) {}
  // The state of a drag of kind that picks up grabbed, the object at index of the selection, by a
  // handle (-1: its body) with a press at point (world): the points its outline and drop start from.
  static CDragState StartState(int kind, CBaseObj* grabbed, int handle, int index, CFPoint point);
  int GetKind() const { return m_DragKind; }

  void Press(UINT flags, CPoint point) override;
  void Move(UINT flags, CPoint point) override;
  void Release(UINT flags, CPoint point) override;
  void Cancel() override;
  void Interrupt() override { Cancel(); }
  // The cursor stays as the pick-up set it.
  bool Cursor() override { return true; }
  void RedrawFeedback(CDC* dc) override;
  bool Finished() const override { return m_Ended; }
  const char* DeleteRefusal() const override { return "在操作图形时不能删除对象!"; }
  bool IsSelectionGesture() const override { return true; }

 private:
  // The drop at a client point already snapped to the grid; the tool is used up.
  void Drop(UINT flags, CPoint point);
  // The drag's point for the pointer p (world) under the keys: the constraint of its kind.
  CFPoint Constrain(UINT flags, CFPoint p) const;
  // One mouse move (client point): erases the outline shown and draws the one for the pointer. The
  // outline always shows what Commit would do with the same point and keys (DragFeedback.cpp).
  void Feedback(UINT flags, CPoint point);
  // Pans by 10 pixels while the pointer is in a 20-pixel strip at the window's edge (moves only).
  void AutoPan();
  // The dropping press (client point, already snapped): applies the drag as one "Macro" step
  // (DragCommit.cpp).
  void Commit(UINT flags, int x, int y);
  // Esc or another operation: erases the outline and the snap mark, forgets the drag.
  void PutDown();
  // Draws, once, the outline of the drag with its pointer at p (world); XOR, so twice erases.
  void DrawOutline(CDC* dc, CFPoint p) const;
  void EraseOutline();
  // After a paint wiped it: the outline the window showed, again (dc clipped to the paint).
  void RedrawOutline(CDC* dc) const;
  // Snapping while one object is dragged (DragSnap.cpp): the mark where a dragged device would
  // connect (1 when shown), and the track records a drop of an edge or a node would write.
  BYTE SnapDeviceLinkPoints(CBaseObj* obj, CFPoint* pointer) const;
  BYTE SnapOnEdgeMove(CBaseObj* edge, CFPoint first, CFPoint last);
  BYTE SnapOnNodeMove(CBaseObj* node, CFPoint* pointer);
  void PlanTrackLinks(CBaseObj* obj, CFSize offset);

  CDropCanvas& m_Canvas;
  const int m_DragKind;
  CDragState m_State;
  bool m_Ended = false;  // dropped or put down
};
