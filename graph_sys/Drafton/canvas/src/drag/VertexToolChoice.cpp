// Choosing the vertex and link-breaking tool (drag/VertexTool.h) and the terminal object of a
// device, which the terminal tool and the context menu make.
#include <memory>

#include "../ToolSide.h"
#include "Drafton/PublicEdit.h"
#include "DragRoom.h"
#include "VertexTool.h"
#include "graph/BaseObj.h"
#include "graph/PowerBase.h"
#include "graph/TermObj.h"

namespace {

// Chooses the vertex tool for the canvas and makes a device's terminal object through a dialog
// that is plugged in from outside. The chosen tool itself is the only record of the mode:
// PutVertexTool sets it and VertexToolKind reads it back, so the mode queries cannot disagree with
// it. The runner stays null until SetTerminalDialogRunner is called.
TerminalDialogRunner g_TerminalDialog = nullptr;

}  // namespace

void SetTerminalDialogRunner(TerminalDialogRunner runner) { g_TerminalDialog = runner; }

// With no runner set the answer is 0, which OnTermMeasure treats as a cancelled dialog.
int CViewWnd::EditTerminalMeasurements(CBaseObj* term) { return g_TerminalDialog ? g_TerminalDialog(this, term) : 0; }

void CViewWnd::BeginVertexMode(BOOL add) {
  if (m_SelList.GetListLen() != 1) return;
  PutVertexTool(add ? CVertexTool::kAddVertex : CVertexTool::kDeleteVertex);
}

void CViewWnd::ArmBreakLink() {
  // An armed break tool is put away first, so it does not outlive a selection that is no longer a
  // single link line.
  if (VertexToolKind() == CVertexTool::kBreakLink) SetTool(nullptr);
  auto* obj = m_SelList.GetListLen() == 1 ? static_cast<CBaseObj*>(m_SelList.GetNth(0)) : nullptr;
  if (obj && obj->GetObjectShape() == SHAPE_LINKLINE) PutVertexTool(CVertexTool::kBreakLink);
}

int CViewWnd::VertexToolKind() const {
  const auto* tool = ChosenToolAs<CVertexTool>();
  return tool ? tool->GetKind() : 0;
}

void CViewWnd::PutVertexTool(int kind) {
  // Kind 0 clears the tool.
  SetTool(kind ? std::make_unique<CVertexTool>(Tools(), static_cast<CVertexTool::Kind>(kind)) : nullptr);
}

BOOL CViewWnd::IsAddVertexMode() const { return VertexToolKind() == CVertexTool::kAddVertex; }
BOOL CViewWnd::IsDeleteVertexMode() const { return VertexToolKind() == CVertexTool::kDeleteVertex; }

void CViewWnd::OnTermMeasure() {
  auto* obj = m_SelList.GetListLen() > 0 ? static_cast<CBaseObj*>(m_SelList.GetNth(0)) : nullptr;
  CPowerBase* power = GetPowerBase(obj);
  if (!power) return;
  auto* term = new CTermObj(CFRect(m_MenuPoint.x, m_MenuPoint.y, m_MenuPoint.x + 10, m_MenuPoint.y + 10));
  // The code field holds 23 bytes: a longer code is cut at a character's boundary.
  term->SetDevCode(static_cast<const char*>(power->GetDevCode()));
  term->SetDevType(power->GetDeviceType());
  term->SetTermId(static_cast<short>(m_MenuTermId));
  if (!EditTerminalMeasurements(term)) {
    // The terminal is not yet placed on the canvas, so cancelling deletes it and leaves no step.
    term->Delete();
    return;
  }
  // Earlier pending changes become steps of their own, apart from this addition.
  RecordPendingSteps();
  PlaceNewObject(term, TRUE);
  FreeMouse();
  if (m_PendingAddList.Find(term) >= 0) RedrawObject(term, FALSE);
  PushAddRmCommand();
}
