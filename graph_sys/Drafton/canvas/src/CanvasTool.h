// One tool of the canvas's input. While a tool is current the canvas's input handlers route the
// mouse and keys to it alone; choosing another tool, Esc or a right press it does not take cancels
// it (the one reset), so a tool never has to reason about another's state. The selection tool
// (select/SelectTool.h) is current whenever no other is chosen. Each tool lives in the room that
// owns it and keeps its own mode and gesture state; nothing outside its files reads them, and
// the canvas asks the queries below instead.
#pragma once

#include "afxwin.h"

class CCanvasTool {
 public:
  virtual ~CCanvasTool() = default;

  // Client points; the canvas has already snapped a move and a release to the grid.
  virtual void Press(UINT flags, CPoint point) = 0;
  virtual void Move(UINT /*flags*/, CPoint /*point*/) {}
  virtual void Release(UINT /*flags*/, CPoint /*point*/) {}
  // A right press the tool takes for itself: true when it did (the canvas leaves the tool otherwise).
  virtual bool RightPress(UINT /*flags*/, CPoint /*point*/) { return false; }
  // A double click the tool takes for itself: true when it did (the canvas opens the selection's
  // properties otherwise).
  virtual bool DoubleClick(UINT /*flags*/, CPoint /*point*/) { return false; }
  virtual void Wheel(UINT /*flags*/, short /*delta*/) {}
  // A key the tool takes for itself: true when it did (the canvas's own keys otherwise).
  virtual bool Key(UINT /*key*/) { return false; }
  // Ends the gesture under way: what it shows is erased, nothing is recorded, the mouse is freed.
  virtual void Cancel() {}
  // A step of the history is about to change the display under the gesture: what the gesture
  // would lose its footing on is given up; the tool stays chosen unless that used it up.
  virtual void Interrupt() {}
  // Sets the cursor over the canvas: true when the tool chose one.
  virtual bool Cursor() { return false; }
  // After a paint wiped the XOR pixels: draws again what the tool showed (dc clipped to the paint).
  virtual void RedrawFeedback(CDC* /*dc*/) {}
  // True once the tool is used up (a zoom window zooms once): the canvas then drops it.
  virtual bool Finished() const { return false; }
  // Why the selection may not be deleted while the tool is current; null when it may.
  virtual const char* DeleteRefusal() const { return nullptr; }
  // True for a gesture the selection tool began (the pick-up's drop): the selection tool is still
  // the one chosen.
  virtual bool IsSelectionGesture() const { return false; }
};
