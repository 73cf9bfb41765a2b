// What the property view, the overview and the layer tree ask of the canvas: recording an
// attribute change as one step, zooming to a rectangle of the overview, layers made editable,
// name checks, and forgetting every object before a layer goes.
#include <cmath>
#include <cstring>

#include "Drafton/CanvasHost.h"
#include "Drafton/CopyBuffer.h"
#include "Drafton/EditorDefaults.h"
#include "Drafton/URCommand.h"
#include "Drafton/ViewWnd.h"
#include "graph/BaseObj.h"
#include "graph/FeatureLayer.h"
#include "graph/VGGraph.h"

// Builds undo commands for attribute edits, zooms to a requested map rectangle, opens layers for
// editing, tests object names and drops the canvas's references to objects. An attribute step
// rests on two parallel lists, m_AttrCopyList and m_ChangedList, and on the step context in
// m_pStep. TakeAttrCommand turns these into a command and empties them, and RecordModifyAttr hands
// a non-null result to RecordEdit. ForgetObjects clears the same state together with the undo
// stack, the pending lists and the selection.
void CViewWnd::RecordModifyAttr(const char* name, int mode) {
  if (CURCommand* command = TakeAttrCommand(name, mode)) RecordEdit(command);
}

CURCommand* CViewWnd::TakeAttrCommand(const char* name, int mode) {
  if (m_AttrCopyList.GetListLen() == 0) return nullptr;
  if (m_AttrCopyList.GetListLen() != m_ChangedList.GetListLen()) {
    // Lists out of step cannot be paired: nothing is recorded rather than something wrong.
    ASSERT(FALSE);
    CCopyBuffer::DeleteObjList(m_AttrCopyList);
    m_ChangedList.DelAll(nullptr);
    DropStep();
    return nullptr;
  }
  std::shared_ptr<CStepContext> step = m_pStep ? m_pStep : std::make_shared<CStepContext>();
  step->Finish(GetWndMap(), m_Dropped);
  // The constructor is given pointers to both lists, so it has to run before they are emptied
  // below. Every mode other than 1 is passed on as 2.
  auto* cmd = new CURModifyAttrCommand(&m_ChangedList, &m_AttrCopyList, this, mode == 1 ? 1 : 2, name, step);
  m_ChangedList.DelAll(nullptr);
  CCopyBuffer::DeleteObjList(m_AttrCopyList);
  m_pStep.reset();
  return cmd;
}

void CViewWnd::ZoomToExtent(CFRect rect) {
  if (!m_GraphGUI.GetAttachedMap()) return;
  const double scale = m_GraphGUI.GetCurScale();
  // The percentage is the inverse of the scale: scale 0.5 is 200 percent. A zero scale counts as 0
  // percent.
  const double percent = scale != 0 ? 100.0 / scale : 0;
  if (percent < g_EditorDefaults.m_dMinZoom || percent > g_EditorDefaults.m_dMaxZoom) {
    CRect client(0, 0, 0, 0);
    if (m_hWnd) GetClientRect(&client);
    CFRect world;
    m_GraphGUI.ClientToMap(&client, &world);
    const double shown = std::fabs(world.Width() * world.Height());
    const double asked = std::fabs(rect.Width() * rect.Height());
    // Outside the limits only a zoom that leads back is let through: below the minimum a larger
    // area is refused, above the maximum a smaller one.
    if (asked > shown && percent < g_EditorDefaults.m_dMinZoom) return;
    if (asked < shown && percent > g_EditorDefaults.m_dMaxZoom) return;
  }
  m_GraphGUI.DrawMapExtent(rect);
  if (CCanvasHost* host = GetCanvasHost()) host->SetZoomText(m_GraphGUI.GetCurScale());
}

void CViewWnd::EnableLayer(CVGLayer* layer) {
  ASSERT(layer != nullptr);
  if (!layer) return;
  layer->SetEditable(1);
  layer->SetSelectable(1);
}

int CViewWnd::IsObjectNameUnique(CBaseObj* self, const char* name) {
  CVGGraph* graph = GetWndMap();
  CEasyList* layers = graph ? graph->GetAllFeatureLayers() : nullptr;
  // Without a display, layers or a name there is nothing to clash with, so the answer is 1.
  if (!layers || !name) return 1;
  for (int i = 0; i < layers->GetListLen(); ++i) {
    auto* layer = static_cast<CFeatureLayer*>(layers->GetNth(i));
    const CEasyList* objects = layer ? layer->GetObjects() : nullptr;
    for (int j = 0; objects && j < objects->GetListLen(); ++j) {
      auto* obj = static_cast<CBaseObj*>(objects->GetNth(j));
      // The object itself is skipped, so it may keep its own name. The comparison is
      // case-sensitive.
      if (obj && obj != self && std::strcmp(obj->GetObjectName(), name) == 0) return 0;
    }
  }
  return 1;
}

void CViewWnd::ForgetObjects() {
  StopLocate();
  m_URCmdStack.Clear();
  for (int i = 0; i < m_PendingRemoveList.GetListLen(); ++i) {
    static_cast<CBaseObj*>(m_PendingRemoveList.GetNth(i))->Delete();
  }
  m_PendingRemoveList.DelAll(nullptr);
  m_PendingPlaces.clear();
  // Pending additions are only taken off the list, whereas the pending removals above are deleted
  // as objects.
  m_PendingAddList.DelAll(nullptr);
  CCopyBuffer::DeleteObjList(m_AttrCopyList);
  m_ChangedList.DelAll(nullptr);
  DropStep();
  m_HitList.DelAll(nullptr);
  m_CycleList.DelAll(nullptr);
  m_SelList.DelAll(nullptr);
}
