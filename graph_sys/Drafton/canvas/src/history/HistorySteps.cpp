// Undo and redo as the canvas's keys and the editor's commands run them, whatever tool is chosen.
#include "Drafton/URCommand.h"
#include "HistoryRoom.h"

// A step changes the display under the figure being entered: the entry's rubber band, points,
// snap mark and capture would belong to a display that is no longer there. The entry is given up
// (the tool stays chosen, so the next click starts a new figure); a drag is dropped where it began.
void CViewWnd::StopEntryForHistory() {
  if (m_DragKind) {
    CancelDrag();
    m_DragKind = 0;
  }
  ShowSnapMark(FALSE, nullptr);
  if (!m_DrawTool) return;
  HideRubberBand();
  FreeEntryPoints();
  // The link line of the device-then-link sequence goes: the device tool is chosen again.
  if (m_CreateState == 2) {
    m_DrawTool = 258;
    m_CreateState = 1;
  }
  FreeMouse();
}

void CViewWnd::RecordStep(CURCommand* command, const char* name) {
  if (command == nullptr) return;
  RecordPendingSteps();
  if (name != nullptr) command->SetName(name);
  m_URCmdStack.Add(command, 1);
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
