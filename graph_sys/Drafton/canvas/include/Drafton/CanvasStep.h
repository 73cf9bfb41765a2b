// The step door: a change made to a canvas's display from outside the canvas (the property grid, a
// binding, a dialog, a menu command of the editor, a merge), recorded as one named undo step.
//
// The caller opens a step with its name, says which objects it is about to change (Changes) or
// adds objects through the canvas (AddNewObject, PasteObjects, PlaceNewObject: they become the
// step's), and commits it. A step let go (LetGo, or one that ends without a commit) records
// nothing and leaves nothing pending: the caller lets go when it changed nothing (a Cancel).
//
// Opening records what an earlier action left pending as its own step first, so the steps stay in
// the order the changes were made. A step opened while another is open on the same canvas joins
// it: its changes are the outer step's, and the outer one records them under its name. Every step
// recorded marks its display modified; no caller marks it for the step.
#pragma once

#include <string>
#include <vector>

class CBaseObj;
class CURCommand;
class CViewWnd;

class CCanvasStep {
 public:
  // How undo gives the changed objects back: attribute edits, or geometry (moves, resizes), for
  // which undo and redo run the joined lines' adjustment again. A drag (a drop, a vertex put in or
  // taken out) is geometry recorded as a list of the step's name: the changed objects' "MV", then
  // the objects its connections removed ("DEL") and added ("ADD").
  enum class Kind { kAttributes, kGeometry, kDrag };

  // canvas null: a step that records nothing.
  CCanvasStep(CViewWnd* canvas, const char* name, Kind kind = Kind::kAttributes);
  // For the canvas itself, while one of its own actions calls out (a new object bound as it is
  // made): a step opened meanwhile joins the action, and the action records what it changed.
  struct WithinAction {};
  CCanvasStep(CViewWnd* canvas, WithinAction);
  ~CCanvasStep();
  CCanvasStep(const CCanvasStep&) = delete;
  CCanvasStep& operator=(const CCanvasStep&) = delete;

  // The open step of a canvas that a caller joins (the outermost), or null.
  static CCanvasStep* OpenOn(CViewWnd* canvas);

  // obj is about to change within this step: its state before the change is kept. An object the
  // canvas is still adding is recorded whole with its addition and is not noted.
  void Changes(CBaseObj* obj);
  // Whether the step holds anything to record: noted changes, or objects added or removed through
  // the canvas since it opened.
  bool HasChanges() const;
  // For a step whose name is known only once the change is made (the grid's rows).
  void Rename(const char* name, Kind kind);

  // Records the step and marks the display modified; nothing when nothing changed. lead, when
  // given, is a command for a change already made that the canvas does not see (layers, the
  // display head); it is owned from here on. True when a step was recorded (or, for a joined
  // step, left to the outer one).
  bool Commit(CURCommand* lead = nullptr);
  // Nothing recorded, nothing pending: the notes are given back (their copies freed).
  void LetGo();

  // The canvas is going: the step forgets it (recording nothing).
  void CanvasGone() { m_pCanvas = nullptr; }

 private:
  // Becomes the canvas's open step; false when there is no canvas or this joins the step open already.
  bool Open();
  void EndAction();
  CViewWnd* m_pCanvas = nullptr;
  CCanvasStep* m_pOuter = nullptr;  // the step this one joined
  std::string m_Name;
  Kind m_Kind = Kind::kAttributes;
  std::vector<CURCommand*> m_Leads;  // owned until recorded; a joined step's ride on its outer one
  bool m_bAction = false;  // stands for the canvas's own action: records nothing itself
  bool m_bDone = false;
};
