// The editing commands of the menus, toolbars and accelerators that act on the current canvas:
// one table of command, action and update rule, through which the editing view routes them.
#pragma once

#include <vector>

#include "afxwin.h"

class CViewWnd;

namespace drafton {

// When a command's menu item or button is enabled or checked.
enum class EditRule {
  None,         // no update handler: the item stays enabled
  Untouched,    // an update handler that changes nothing
  CanUndo,
  CanRedo,
  AtLeast1,     // n > 0 selected objects
  AtLeast2,
  AtLeast3,
  Exactly1,
  CanPaste,     // the copy buffer holds objects; needs no canvas
  CanGroup,
  HoldsGroup,   // some selected object is a group
  OneGroup,     // exactly one object selected, a group
  SelectTool,   // check marks
  PolySelect,
  CanCycle,
  PanMode,
  ZoomWindowMode,
  ZoomInMode,
  ZoomOutMode,
  Zoomable,
  Continuous,   // check mark; needs no canvas
  FollowLayer,  // check mark while new objects take their layer's style; needs no canvas
  Ortho,
};

struct EditCommand {
  UINT id;
  const char* text;
  // The action on the current canvas (null for the few that need none).
  void (*action)(CViewWnd* canvas);
  EditRule rule;
};

// Every command the editing view hands to the current canvas, in menu order.
const std::vector<EditCommand>& EditCommandTable();
const EditCommand* FindEditCommand(UINT id);

// Carries out command id on canvas (which may be null); false when id is not in the table.
bool RunEditCommand(UINT id, CViewWnd* canvas);
// Applies id's update rule to ui for canvas (which may be null); false when id has no update
// handler (not in the table, or a rule of None).
bool UpdateEditCommand(UINT id, CViewWnd* canvas, CCmdUI* ui);

// Paste as the menu runs it: 15 pixels right of and below the selection's top-left corner (from
// (0, 0) with nothing selected), at (0, 0) with an empty buffer; the pasted objects are one step.
void PasteAtSelection(CViewWnd* canvas);
// Locks (1) or unlocks (0) the selection as one undo step "对象锁定".
void LockSelection(CViewWnd* canvas, int lock);

}  // namespace drafton
