// "动作设置" on the one selected object, and the undo step of its script link.
#include "Drafton/ActionSettings.h"

#include <cstring>

#include "Drafton/CanvasHost.h"
#include "CommandsRoom.h"
#include "compat/wnd/modal.h"
#include "graph/BaseObj.h"
#include "graph/VGGraph.h"

namespace drafton {
namespace {

// Runs the action dialog for one selected object and makes its effect on the object's script link
// undoable. The dialog is reached through a function pointer that must be registered first;
// without it the command does nothing. OnActionSettings takes an image of the link before and
// after the dialog, and a difference between them becomes a CURScriptLinkCommand, whose undo and
// redo write one image or the other back. Links are found by feature type and object id, so the
// command holds no object pointer.
ActionDialogRunner g_actionDialog = nullptr;

// The comparison stops at the terminator, so leftover bytes behind it make no difference, and a
// field that fills its whole array is still read within bounds.
bool SameText(const char* a, const char* b, size_t size) { return strncmp(a, b, size) == 0; }

}  // namespace

void SetActionDialogRunner(ActionDialogRunner runner) { g_actionDialog = runner; }
ActionDialogRunner GetActionDialogRunner() { return g_actionDialog; }

// Copies the actions and points out of the link, so later edits to it leave the image as it was. A
// missing link gives present false, which differs from a link that exists but is empty.
ScriptLinkImage ScriptLinkImage::Take(CVGGraph* display, short featureType, unsigned objectId) {
  ScriptLinkImage image;
  CScriptLink* link = display ? display->GetOneScriptLink(featureType, objectId) : nullptr;
  if (!link) return image;
  image.present = true;
  for (int i = 0; i < link->GetActCount(); ++i) image.actions.push_back(*link->GetOneActInfo(i));
  for (int i = 0; i < link->GetRPTCount(); ++i) image.points.push_back(*link->GetOneRTPoint(i));
  return image;
}

void ScriptLinkImage::ApplyTo(CVGGraph* display, short featureType, unsigned objectId) const {
  if (!display) return;
  CScriptLink* link = display->GetOneScriptLink(featureType, objectId);
  // An image of no link is restored by removing whatever link is there now.
  if (!present) {
    if (link) display->RemoveScriptLink(featureType, objectId);
    return;
  }
  CScriptLink fresh;
  // An existing link is refilled in place; otherwise a local one is filled and handed to the
  // display at the end.
  CScriptLink* target = link ? link : &fresh;
  // Read before the link is reinitialised and set again afterwards, so the attached object
  // survives the reset.
  CBaseObj* attached = target->GetAttachObj();
  target->InitScriptLinkInfo();
  target->AttachObject(featureType, objectId);
  target->SetAttachObj(attached);
  for (const STRUCT_ACTINFO& action : actions) target->AppendActInfo(action);
  for (const STRUCT_RTPINFO& point : points) target->AppendRTPoint(point);
  // The display keeps its own copy of a link it did not have.
  if (!link) display->AddScriptLink(fresh);
}

bool ScriptLinkImage::operator==(const ScriptLinkImage& other) const {
  // Equal counts are settled first, because the loops below index both images with one i. Order
  // matters too: the same actions in another order are unequal.
  if (present != other.present || actions.size() != other.actions.size() || points.size() != other.points.size()) {
    return false;
  }
  for (size_t i = 0; i < actions.size(); ++i) {
    const STRUCT_ACTINFO& a = actions[i];
    const STRUCT_ACTINFO& b = other.actions[i];
    if (a.nKind != b.nKind || a.nSubKind != b.nSubKind || a.crStart != b.crStart || a.crEnd != b.crEnd ||
        !SameText(a.szExpression, b.szExpression, sizeof a.szExpression)) {
      return false;
    }
  }
  for (size_t i = 0; i < points.size(); ++i) {
    const STRUCT_RTPINFO& a = points[i];
    const STRUCT_RTPINFO& b = other.points[i];
    if (!SameText(a.szTable, b.szTable, sizeof a.szTable) || !SameText(a.szField, b.szField, sizeof a.szField) ||
        !SameText(a.szCode, b.szCode, sizeof a.szCode)) {
      return false;
    }
  }
  return true;
}

}  // namespace drafton

CURScriptLinkCommand::CURScriptLinkCommand(CViewWnd* canvas, short featureType, unsigned objectId,
                                           drafton::ScriptLinkImage before, drafton::ScriptLinkImage after)
    : CURCommand(1, "动作设置"),
      m_pCanvas(canvas),
      m_nFeatureType(featureType),
      m_nObjectId(objectId),
      m_Before(std::move(before)),
      m_After(std::move(after)) {}

// Looks the display up on each call, and returns 0 without changing anything when there is none.
int CURScriptLinkCommand::Apply(const drafton::ScriptLinkImage& image) {
  CVGGraph* display = m_pCanvas ? m_pCanvas->GetWndMap() : nullptr;
  if (!display) return 0;
  image.ApplyTo(display, m_nFeatureType, m_nObjectId);
  MarkCanvasModified();
  m_pCanvas->RefreshPropertyView();
  return 1;
}

// If the link was first made in the dialog with two actions, undo removes it and redo adds it
// again with both.
int CURScriptLinkCommand::Undo() { return Apply(m_Before); }
int CURScriptLinkCommand::Redo() { return Apply(m_After); }

void CViewWnd::OnActionSettings() {
  CVGGraph* display = GetWndMap();
  if (!display) return;
  if (m_SelList.GetListLen() != 1) {
    AfxMessageBox("请先选中一个对象!", MB_OK | MB_ICONINFORMATION);
    return;
  }
  auto* obj = static_cast<CBaseObj*>(m_SelList.GetNth(0));
  const drafton::ActionDialogRunner run = drafton::GetActionDialogRunner();
  if (!obj || !run) return;
  const short featureType = static_cast<short>(obj->GetFeatureType());
  const unsigned objectId = obj->GetObjectID();
  // The image must be taken before the dialog runs, since the later one is read from the same
  // display and would otherwise have nothing to differ from.
  drafton::ScriptLinkImage before = drafton::ScriptLinkImage::Take(display, featureType, objectId);
  if (run(obj, display) != IDOK) return;
  drafton::ScriptLinkImage after = drafton::ScriptLinkImage::Take(display, featureType, objectId);
  // An OK that changed nothing leaves no step in the undo history.
  if (after == before) return;
  RecordEdit(new CURScriptLinkCommand(this, featureType, objectId, std::move(before), std::move(after)));
  RefreshPropertyView();
}
