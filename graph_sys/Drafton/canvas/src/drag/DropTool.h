// The pick-up's drop, a tool of the canvas's input (CanvasTool.h). A press of the selection tool on
// the selection picks it up (BeginDragAt, PickUp.cpp): to move it, to resize the grabbed object by a
// handle or to turn it; this tool is then current and holds the mouse without confining it. Moves
// show the outline of what the drop would do (DragFeedback.cpp), the next press drops it as one step
// (DragCommit.cpp). Esc, a right press, another tool or a press outside the canvas put it down where
// it was, and so does a step of the history taken meanwhile.
#pragma once

#include "../CanvasTool.h"

class CViewWnd;

class CDropTool : public CCanvasTool {
 public:
  enum Kind { kMove = 1, kResize = 2, kTurn = 3 };
  CDropTool(CViewWnd& canvas, int kind) : m_Canvas(canvas), m_DragKind(kind) {}
  int GetKind() const { return m_DragKind; }
  // The drop at a client point already snapped to the grid; the tool is used up.
  void Drop(UINT flags, CPoint point);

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
  CViewWnd& m_Canvas;
  const int m_DragKind;
  bool m_Ended = false;  // dropped or put down
};
