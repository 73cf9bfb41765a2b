// Undo and redo as the canvas's keys and the editor's commands run them, whatever tool is chosen.
#include "Drafton/CanvasHost.h"
#include "Drafton/CanvasStep.h"
#include "Drafton/CopyBuffer.h"
#include "Drafton/URCommand.h"
#include "../CanvasTool.h"
#include "HistoryRoom.h"
#include "graph/ObjectTypes.h"

// A step changes the display under the gesture under way: a figure's rubber band, points, snap
// mark and capture would belong to a display that is no longer there. The current tool gives the
// gesture up (a figure's tool stays chosen, so the next click starts a new figure; a drag is put
// down where it began).
void CViewWnd::StopEntryForHistory() {
  CurrentTool().Interrupt();
  DropFinishedTool();
  ShowSnapMark(FALSE, nullptr);
}

void CViewWnd::RecordEdit(CURCommand* command) {
  if (command == nullptr) return;
  m_URCmdStack.Add(command, 1);
  // The one place a recorded change marks its display: no command can forget it.
  if (CCanvasHost* host = GetCanvasHost()) host->MarkDisplayModified(this);
}

// The step door's side of the canvas (CanvasStep.h) -------------------------------------------------

void CViewWnd::NoteOutsideChange(CBaseObj* obj) {
  // An object being added is recorded whole with its addition; one noted already keeps its first
  // image.
  if (m_PendingAddList.Find(obj) >= 0 || m_PendingRemoveList.Find(obj) >= 0 || m_ChangedList.Find(obj) >= 0) return;
  NoteAttrChange(obj);
}

bool CViewWnd::HasPendingEntries() const {
  return m_ChangedList.GetListLen() > 0 || m_PendingAddList.GetListLen() > 0 || m_PendingRemoveList.GetListLen() > 0;
}

bool CViewWnd::RecordOutsideStep(CURCommand* lead, const char* name, int mode) {
  if (m_PendingAddList.GetListLen() > 0 || m_PendingRemoveList.GetListLen() > 0) {
    // The step's images of the objects changed in place give them back with the additions; the
    // attribute copies are not needed.
    CCopyBuffer::DeleteObjList(m_AttrCopyList);
    m_ChangedList.DelAll(nullptr);
    PushAddRmCommand(lead, name);
    return true;
  }
  CURCommand* attributes = TakeAttrCommand(name, mode);
  if (lead == nullptr && attributes == nullptr) {
    DropStep();
    return false;
  }
  if (lead != nullptr && attributes != nullptr) {
    auto* both = new CURCommandList(name);
    both->Add(lead);
    both->Add(attributes);
    RecordEdit(both);
    return true;
  }
  CURCommand* command = lead != nullptr ? lead : attributes;
  if (name != nullptr) command->SetName(name);
  RecordEdit(command);
  return true;
}

bool CViewWnd::RecordDragStep(CURCommand* lead, const char* name) {
  CURCommand* moved = TakeAttrCommand("MV", 1);
  if (moved == nullptr && lead == nullptr) {
    // Nothing moved: what connections added or removed is a step of its own.
    const bool pending = m_PendingAddList.GetListLen() > 0 || m_PendingRemoveList.GetListLen() > 0;
    PushAddRmCommand();
    return pending;
  }
  auto* list = new CURCommandList(name);
  if (lead != nullptr) list->Add(lead);
  if (moved != nullptr) list->Add(moved);
  // Undone before the "MV", whose images give back everything else the drag touched.
  MovePendingInto(list, nullptr);
  RecordEdit(list);
  for (CBaseObj* obj : m_Dropped) obj->Delete();
  m_Dropped.clear();
  return true;
}

void CViewWnd::GiveBackOutsideStep() {
  // What the step did is taken back exactly, as its undo would, and nothing is kept of it.
  if (m_PendingAddList.GetListLen() > 0 || m_PendingRemoveList.GetListLen() > 0) {
    CCopyBuffer::DeleteObjList(m_AttrCopyList);
    m_ChangedList.DelAll(nullptr);
    if (CURCommand* taken = TakeAddRemoveCommand(nullptr, nullptr)) {
      taken->Undo();
      delete taken;
    }
    return;
  }
  // Changes in place: only what differs from the images taken before is put back (a Cancel that
  // changed nothing redraws nothing).
  CCopyBuffer::DeleteObjList(m_AttrCopyList);
  m_ChangedList.DelAll(nullptr);
  if (m_pStep) {
    m_pStep->Finish(GetWndMap(), m_Dropped);
    const bool edited = !m_pStep->Objects().empty();
    m_pStep->ApplyBefore(GetWndMap());
    if (edited) RedrawAll();
  }
  DropStep();
}

int CViewWnd::UndoStep() {
  StopEntryForHistory();
  RecordPendingSteps();
  return m_URCmdStack.Undo();
}

int CViewWnd::RedoStep() {
  StopEntryForHistory();
  RecordPendingSteps();
  return m_URCmdStack.Redo();
}
