// Undo commands of the canvas.
#include "Drafton/URCommand.h"

#include <cstring>
#include <exception>

#include "HistoryRoom.h"
#include "compat/diag.h"
#include "graph/BaseObj.h"
#include "graph/Global.h"
#include "graph/GraphGUI.h"
#include "graph/ImageObj.h"
#include "graph/ObjContainer.h"
#include "graph/VGGraph.h"

namespace {

CBaseObj* ObjAt(CEasyList& list, int i) { return static_cast<CBaseObj*>(list.GetNth(i)); }

// Runs work; an exception from below (memory running out, say) is traced with what and the result
// is 1. Only C++ exceptions are caught: a bad pointer is a fault to fix, not to trace.
template <class Work>
int Guarded(const char* what, Work work) {
  // An exception abandons the rest of work, but the caller carries on after Guarded, so the
  // redraws and the clearing that follow still run.
  try {
    return work();
  } catch (const std::exception& e) {
    TRACE("%s(%s)\n", what, e.what());
  }
  return 1;
}

// Setting the image file to its own name again loads the GIF anew, which undoes what StopAnimation
// did when the object left the display. Other shapes, still images and images without a file name
// are left alone.
void RestartAnimation(CBaseObj* obj) {
  if (!obj || obj->GetObjectShape() != SHAPE_IMAGE) return;
  auto* image = dynamic_cast<CImageObj*>(obj);
  if (!image || !image->IsGif()) return;
  CString file = image->GetImageFile();
  if (!file.IsEmpty()) image->SetImageFile(file);
}

// Counterpart of RestartAnimation, called for an object that has just been taken out of the graph
// but stays in the command's list. Only GIF images are affected.
void StopAnimation(CBaseObj* obj) {
  if (!obj || obj->GetObjectShape() != SHAPE_IMAGE) return;
  auto* image = dynamic_cast<CImageObj*>(obj);
  if (image && image->IsGif()) obj->RemoveObject();
}

void AddAll(CEasyList& to, const std::vector<CBaseObj*>& objects) {
  for (CBaseObj* obj : objects) {
    // The Find test keeps an object that is already in the list from being entered twice.
    if (to.Find(obj) < 0) to.AddLast(obj);
  }
}

}  // namespace

// CURCommand ----------------------------------------------------------------------------------------

CURCommand::CURCommand(int canUndo, const char* name) : m_bCanUndo(canUndo), m_strName(name ? name : "") {}

CURCommand::~CURCommand() = default;

// CURCommandList --------------------------------------------------------------------------------------

CURCommandList::CURCommandList(const char* name) : CURCommand(1, name) {}

CURCommandList::~CURCommandList() { CURCommandList::Clear(); }

// The list takes ownership of cmd: Clear deletes every child. A null command is ignored.
void CURCommandList::Add(CURCommand* cmd) {
  if (cmd) m_Children.AddLast(cmd);
}

CURCommand* CURCommandList::GetLast() {
  const int n = m_Children.GetListLen();
  return n > 0 ? GetAt(n - 1) : nullptr;
}

CURCommand* CURCommandList::GetAt(int index) { return static_cast<CURCommand*>(m_Children.GetNth(index)); }

// Children are undone last to first, since a later one may build on the result of an earlier one.
// The children's own results are not passed on.
int CURCommandList::Undo() {
  for (int i = m_Children.GetListLen() - 1; i >= 0; --i) {
    if (CURCommand* cmd = GetAt(i)) cmd->Undo();
  }
  return 1;
}

int CURCommandList::Redo() {
  for (int i = 0; i < m_Children.GetListLen(); ++i) {
    if (CURCommand* cmd = GetAt(i)) cmd->Redo();
  }
  return 1;
}

void CURCommandList::Clear() {
  // The children are freed here, and DelAll then only drops the stale pointers.
  for (int i = 0; i < m_Children.GetListLen(); ++i) delete GetAt(i);
  m_Children.DelAll(nullptr);
}

// CURViewExtentCommand --------------------------------------------------------------------------------

CURViewExtentCommand::CURViewExtentCommand(CFPoint centre, double scale, CGraphGUI* gui, const char* name)
    : CURCommand(1, name), m_Centre(centre), m_dScale(scale), m_pGUI(gui) {}

CURViewExtentCommand::~CURViewExtentCommand() { m_pGUI = nullptr; }

// Exchanges the stored view with the current one, so a second call leads back. With 1.0 stored and
// the view at 2.5, the view goes to 1.0 and the command then holds 2.5. Without a GUI there is
// nothing to do, and 1 is still returned so that the stack can move on.
int CURViewExtentCommand::Undo() {
  if (!m_pGUI) return 1;
  CFPoint centre;
  double scale = 1.0;
  // The current view has to be read before SetPara replaces it.
  m_pGUI->GetCurPos(&centre);
  m_pGUI->GetCurScale(&scale);
  m_pGUI->SetPage(nullptr);
  m_pGUI->SetPara(m_Centre, m_dScale);
  m_pGUI->ReDraw(0);
  m_Centre = centre;
  m_dScale = scale;
  return 1;
}

// CURModifyAttrCommand ----------------------------------------------------------------------------------

CURModifyAttrCommand::CURModifyAttrCommand(CEasyList* objects, CEasyList* copies, CViewWnd* canvas, int mode,
                                           const char* name, std::shared_ptr<CStepContext> context)
    : CURCommand(1, name), m_nMode(mode), m_pCanvas(canvas), m_Context(std::move(context)) {
  if (objects) m_ObjList.AddList(objects);
  const int n = m_ObjList.GetListLen();
  // Both vectors get one slot per object, including those skipped below, so that index i means the
  // same object in m_ObjList, m_Before and m_After.
  m_Before.resize(static_cast<std::size_t>(n));
  m_After.resize(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    CBaseObj* obj = ObjAt(m_ObjList, i);
    if (!obj || (m_Context && m_Context->HasNoted(obj))) continue;  // the context holds its images
    auto* copy = copies ? static_cast<CBaseObj*>(copies->GetNth(i)) : nullptr;
    // The copy stands for the object before the edit, the object itself for the state after it, so
    // the command has to be built once the edit is done. A copy of another shape is not used, and
    // the after image is taken only if the before image was.
    if (copy && copy->GetObjectShape() == obj->GetObjectShape() && m_Before[i].Take(copy)) {
      // The earlier links are read from the object, not from the copy.
      m_Before[i].TakeLinksFrom(obj);
      m_After[i].Take(obj);
    }
  }
}

CURModifyAttrCommand::~CURModifyAttrCommand() { CURModifyAttrCommand::Clear(); }

void CURModifyAttrCommand::Clear() {
  // Only the pointers are dropped; the edited objects are not deleted with the command.
  m_ObjList.DelAll(nullptr);
  m_Before.clear();
  m_After.clear();
  m_Context.reset();
}

// Undo and Redo share this path and differ only in which images they apply. The images are kept
// rather than swapped, so the command can go back and forth repeatedly. Without a canvas the
// object images are still applied, but linked ends, the context and the drawing are left out.
int CURModifyAttrCommand::Exchange(bool undo) {
  CEasyList touched;
  touched.AddList(&m_ObjList);
  // The context may hold objects outside m_ObjList; they are added so that their areas are redrawn
  // too.
  if (m_Context) AddAll(touched, m_Context->Objects());
  // The bound is taken before anything changes. An object that goes from x 10-20 to x 50-60 needs
  // both places redrawn, and the old one could not be found afterwards.
  CRect before = m_pCanvas ? m_pCanvas->GetObjListBound(&touched) : CRect(0, 0, 0, 0);
  Guarded("CURModifyAttrCommand: sth wrong when switch attr of objs\n", [&]() {
    for (int i = 0; i < m_ObjList.GetListLen() && i < static_cast<int>(m_Before.size()); ++i) {
      (undo ? m_Before : m_After)[static_cast<std::size_t>(i)].ApplyTo(ObjAt(m_ObjList, i));
    }
    // A geometric change: connected ends are put on their objects again. The lines the step holds
    // are then given back exactly as they were, so the adjustment changes none of them.
    if (m_nMode == 1 && m_pCanvas) m_pCanvas->ReadjustLinkedObjects(&m_ObjList);
    if (m_Context && m_pCanvas) {
      if (undo) m_Context->ApplyBefore(m_pCanvas->GetWndMap());
      else m_Context->ApplyAfter(m_pCanvas->GetWndMap());
    }
    return 1;
  });
  if (!m_pCanvas) return 1;
  m_pCanvas->RedrawRect(&before, FALSE);
  CRect after = m_pCanvas->GetObjListBound(&touched);
  m_pCanvas->RedrawRect(&after, FALSE);
  m_pCanvas->UpdateOverview();
  m_pCanvas->RefreshPropertyView();
  return 1;
}

int CURModifyAttrCommand::Undo() { return Exchange(true); }

int CURModifyAttrCommand::Redo() { return Exchange(false); }

// CURAddRmCommand ---------------------------------------------------------------------------------------

CURAddRmCommand::CURAddRmCommand(CEasyList* objects, CViewWnd* canvas, int add, const char* name)
    : CURCommand(1, name), m_pCanvas(canvas), m_bAdd(add) {
  if (objects) m_ObjList.AddList(objects);
}

CURAddRmCommand::~CURAddRmCommand() { CURAddRmCommand::Clear(); }

// Supplies the place of an object that this command did not take out itself, for AddToMap to use.
// A second place for the same object replaces the first.
void CURAddRmCommand::AdoptPlace(CBaseObj* obj, CObjectPlace&& place) {
  if (obj) m_Places[obj] = std::move(place);
}

// The two flags let the context take part in one direction only; Undo and Redo each check their
// own.
void CURAddRmCommand::SetContext(std::shared_ptr<CStepContext> context, bool applyOnUndo, bool applyOnRedo) {
  m_Context = std::move(context);
  m_bContextOnUndo = applyOnUndo;
  m_bContextOnRedo = applyOnRedo;
}

void CURAddRmCommand::Clear() {
  Guarded("CURAddRmCommand:something wrong when clear objects\n", [&]() {
    // An object belongs to the command only while it is out of the display: after an undone add,
    // or while a removal is applied. In the other two cases the graph holds it, and deleting it
    // here would leave the graph with a dangling pointer.
    const bool outOfDisplay = m_bAdd ? !m_bApplied : m_bApplied;
    if (outOfDisplay) {
      for (int i = 0; i < m_ObjList.GetListLen(); ++i) {
        if (CBaseObj* obj = ObjAt(m_ObjList, i)) obj->Delete();
      }
    }
    return 1;
  });
  m_ObjList.DelAll(nullptr);
  m_Places.clear();
  m_Context.reset();
}

// Objects go out front to back for "DEL" (the order they were removed in) and back to front for
// "ADD"; they come back in the reverse order, so every place is valid when it is used.
int CURAddRmCommand::AddToMap() {
  CVGGraph* graph = m_pCanvas ? m_pCanvas->GetWndMap() : nullptr;
  if (!graph) return 0;
  CFRect all(0, 0, 0, 0);
  bool any = false;
  Guarded("CURAddRmCommand:something wrong when Add objects TO MAP\n", [&]() {
    const int n = m_ObjList.GetListLen();
    for (int k = 0; k < n; ++k) {
      // With three objects, a removal took them out as 0, 1, 2, so they return as 2, 1, 0; for an
      // add it is the other way round.
      CBaseObj* obj = ObjAt(m_ObjList, m_bAdd ? k : n - 1 - k);
      if (!obj) continue;
      obj->SetObjectStatus(OBJECT_STATUS_NORMAL);
      auto place = m_Places.find(obj);
      // The recorded place is tried first. AddAObject is the fallback when there is none or when
      // the graph cannot use it.
      int done = place != m_Places.end() ? graph->PutBackObject(obj, place->second) : 0;
      if (!done) done = graph->AddAObject(obj);
      if (!done) TRACE("CURAddRmCommand: object %u not put back\n", obj->GetObjectID());
      // A place serves once; the next RemoveFromMap records a new one.
      if (place != m_Places.end()) m_Places.erase(place);
      RestartAnimation(obj);
      CFRect r = obj->GetPosition(0);
      r.NormalizeRect();
      // The first object starts the union, so the initial zero rectangle is not taken for an
      // object's position.
      if (!any) all = r;
      else all.UnionRect(all, r);
      any = true;
    }
    return 1;
  });
  // The union is passed on only if at least one object was handled and the command has no context.
  if (!m_Context && any) m_pCanvas->UpdateMapBound(&all);
  m_pCanvas->RedrawObjects(&m_ObjList, FALSE);
  m_pCanvas->UpdateOverview();
  m_pCanvas->RefreshPropertyView();
  return 1;
}

int CURAddRmCommand::RemoveFromMap() {
  CVGGraph* graph = m_pCanvas ? m_pCanvas->GetWndMap() : nullptr;
  if (!graph) return 0;
  // Measured while the objects are still in the display, for the redraw after they have gone.
  CRect area = m_pCanvas->GetObjListBound(&m_ObjList);
  Guarded("CURAddRmCommand:something wrong when Rem objects from MAP\n", [&]() {
    const int n = m_ObjList.GetListLen();
    for (int k = 0; k < n; ++k) {
      CBaseObj* obj = ObjAt(m_ObjList, m_bAdd ? n - 1 - k : k);
      if (!obj) continue;
      CObjectPlace place;
      // The place is kept only if the graph gave the object up; otherwise a later AddToMap falls
      // back to AddAObject.
      if (graph->TakeOutObject(obj, place)) m_Places[obj] = std::move(place);
      obj->SetObjectStatus(OBJECT_STATUS_NORMAL);
      StopAnimation(obj);
    }
    return 1;
  });
  // The selection must not keep pointing at objects that are no longer in the display.
  m_pCanvas->RemoveListFromSelection(&m_ObjList);
  m_pCanvas->RedrawRect(&area, FALSE);
  m_pCanvas->UpdateOverview();
  m_pCanvas->RefreshPropertyView();
  return 1;
}

int CURAddRmCommand::Undo() {
  const int result = m_bAdd ? RemoveFromMap() : AddToMap();
  m_bApplied = 0;
  // The context comes after the objects have gone in or out, so its images have the last word. Its
  // objects need their own redraw, because the step above covers only m_ObjList.
  if (m_Context && m_bContextOnUndo && m_pCanvas) {
    m_Context->ApplyBefore(m_pCanvas->GetWndMap());
    CEasyList edited;
    AddAll(edited, m_Context->Objects());
    m_pCanvas->RedrawObjects(&edited, FALSE);
  }
  return result;
}

int CURAddRmCommand::Redo() {
  const int result = m_bAdd ? AddToMap() : RemoveFromMap();
  m_bApplied = 1;
  // Same order as in Undo, with the after images and the redo flag.
  if (m_Context && m_bContextOnRedo && m_pCanvas) {
    m_Context->ApplyAfter(m_pCanvas->GetWndMap());
    CEasyList edited;
    AddAll(edited, m_Context->Objects());
    m_pCanvas->RedrawObjects(&edited, FALSE);
  }
  return result;
}

// CURMapParaCommand ----------------------------------------------------------------------------------------

CURMapParaCommand::CURMapParaCommand(const _mappara& before, CViewWnd* canvas, const char* name)
    : CURCommand(1, name), m_MapPara(before), m_pCanvas(canvas) {}

// Copies only the fields that differ and returns 1 if there were any, so equal settings cause no
// redraw. 0 also stands for a missing canvas or graph.
int CURMapParaCommand::ApplyMapPara(CViewWnd* canvas, const _mappara& head) {
  CVGGraph* graph = canvas ? canvas->GetWndMap() : nullptr;
  if (!graph) return 0;
  _mappara* now = graph->GetMapPara();
  CGraphGUI* gui = canvas->GetGraphGUI();
  int changed = 0;
  if (now->bZoomable != head.bZoomable) now->bZoomable = head.bZoomable, changed = 1;
  if (now->bMovable != head.bMovable) now->bMovable = head.bMovable, changed = 1;
  if (now->bLineWidthVar != head.bLineWidthVar) {
    // The editor draws with the flag of the display whose row set it last.
    now->bLineWidthVar = head.bLineWidthVar;
    CGlobal::m_PenWidthChangeFlag = head.bLineWidthVar ? 1 : 0;
    changed = 1;
  }
  if (now->bShowBkColor != head.bShowBkColor) {
    now->bShowBkColor = head.bShowBkColor;
    // This uses the colour stored so far. If the colour differs as well, the next block sets it
    // again: switching the background on while going from colour 5 to 9 sets 5 first, then 9.
    const COLORREF colour = head.bShowBkColor ? now->crBkColor : 0;
    gui->SetBKColor(colour);
    canvas->UpdateOverviewBkColor(colour);
    changed = 1;
  }
  if (now->crBkColor != head.crBkColor) {
    now->crBkColor = head.crBkColor;
    // While the background colour is switched off, the new one is only stored and the display
    // keeps 0.
    if (now->bShowBkColor) {
      gui->SetBKColor(head.crBkColor);
      canvas->UpdateOverviewBkColor(head.crBkColor);
    }
    changed = 1;
  }
  if (now->bShowBkBmp != head.bShowBkBmp) now->bShowBkBmp = head.bShowBkBmp, changed = 1;
  if (now->nBkBmpMode != head.nBkBmpMode) now->nBkBmpMode = head.nBkBmpMode, changed = 1;
  // The comparison ends at the terminating zero, but the copy takes the whole fixed-size field.
  if (std::strncmp(now->szBkBmpName, head.szBkBmpName, MAP_BMPNAME_SIZE) != 0) {
    std::memcpy(now->szBkBmpName, head.szBkBmpName, MAP_BMPNAME_SIZE);
    changed = 1;
  }
  if (changed) {
    gui->SetReDrawBackGround();
    gui->ReDraw(0);
    canvas->RefreshPropertyView();
    canvas->UpdateOverview();
  }
  return changed;
}

int CURMapParaCommand::Undo() {
  CVGGraph* graph = m_pCanvas ? m_pCanvas->GetWndMap() : nullptr;
  if (!graph) return 0;
  // A copy, not a pointer: ApplyMapPara writes into this same structure. Storing the copy
  // afterwards makes the next call lead back again.
  const _mappara current = *graph->GetMapPara();
  if (ApplyMapPara(m_pCanvas, m_MapPara)) m_MapPara = current;
  return 1;
}

// CURGroupCommand ------------------------------------------------------------------------------------------

CURGroupCommand::CURGroupCommand(CEasyList* members, CObjContainer* group, CViewWnd* canvas, int group_,
                                 const char* name)
    : CURCommand(1, name), m_pGroup(group), m_pCanvas(canvas), m_bGroup(group_) {
  if (members) m_Members.AddList(members);
}

CURGroupCommand::~CURGroupCommand() { CURGroupCommand::Clear(); }

// Carries out the ungrouping itself and returns the finished command, or null if the group is
// empty, is in no layer or cannot be taken out. The caller gets a command that is already applied.
CURGroupCommand* CURGroupCommand::Ungroup(CObjContainer* group, CViewWnd* canvas) {
  CVGGraph* graph = canvas ? canvas->GetWndMap() : nullptr;
  if (!graph || !group || group->GetObjectList()->GetListLen() == 0 || !graph->FindObjectLayer(group)) return nullptr;
  auto* cmd = new CURGroupCommand(group->GetObjectList(), group, canvas, 0, "DeComposite");
  // Stays 0 until DoUngroup has succeeded. If it fails, the delete below runs Clear, which for an
  // ungroup with m_bApplied 0 regards the group as still in the display and leaves it alone.
  cmd->m_bApplied = 0;
  // The marks and the members' images are taken while the group is still whole, because DoUngroup
  // changes both.
  cmd->m_GroupedMarks.Take(graph);
  for (int i = 0; i < cmd->m_Members.GetListLen(); ++i) cmd->m_InGroup.emplace_back(ObjAt(cmd->m_Members, i));
  if (!cmd->DoUngroup()) {
    delete cmd;
    return nullptr;
  }
  cmd->m_bApplied = 1;
  return cmd;
}

// Wraps a grouping that has already been done. How the members looked and where they lay before
// can no longer be read from the graph, so the caller hands in the images, places and marks; the
// grouped state is recorded here.
CURGroupCommand* CURGroupCommand::Grouped(CEasyList* members, std::vector<CObjectImage> alone,
                                          std::map<CBaseObj*, CObjectPlace> places, const CDocumentMarks& before,
                                          CObjContainer* group, CViewWnd* canvas) {
  CVGGraph* graph = canvas ? canvas->GetWndMap() : nullptr;
  if (!graph || !group || !members || !graph->FindObjectLayer(group)) return nullptr;
  auto* cmd = new CURGroupCommand(members, group, canvas, 1, "Composite");
  cmd->m_bApplied = 1;
  cmd->m_Alone = std::move(alone);
  cmd->m_MemberPlaces = std::move(places);
  for (int i = 0; i < cmd->m_Members.GetListLen(); ++i) cmd->m_InGroup.emplace_back(ObjAt(cmd->m_Members, i));
  cmd->m_GroupedMarks.Take(graph);
  cmd->m_UngroupedMarks = before;
  // KeepChanged alters m_GroupedMarks, so the second call needs this untouched copy to compare
  // with.
  CDocumentMarks grouped = cmd->m_GroupedMarks;
  cmd->m_GroupedMarks.KeepChanged(cmd->m_UngroupedMarks);
  cmd->m_UngroupedMarks.KeepChanged(grouped);
  return cmd;
}

int CURGroupCommand::DoUngroup() {
  CVGGraph* graph = m_pCanvas ? m_pCanvas->GetWndMap() : nullptr;
  if (!graph || !m_pGroup) return 0;
  // No ungrouped marks yet means that the ungrouped state has never been recorded. This run then
  // records it instead of restoring it.
  const bool first = !m_UngroupedMarks.IsTaken();
  CRect area = m_pCanvas->GetObjectBound(m_pGroup);
  // The group goes out before its members are released. If that fails, nothing has changed yet and
  // the command can simply report 0.
  if (!graph->TakeOutObject(m_pGroup, m_GroupPlace)) return 0;
  Guarded("CURGroupCommand:something wrong when Clear cmd\n", [&]() {
    // Empties the group one member at a time until RemoveAObj reports that none is left; m_Members
    // still lists them.
    while (m_pGroup->RemoveAObj()) {
    }
    for (int i = 0; i < m_Members.GetListLen(); ++i) {
      CBaseObj* member = ObjAt(m_Members, i);
      if (!member) continue;
      auto place = m_MemberPlaces.find(member);
      // Members return in list order, the reverse of the order in which DoGroup takes them out, so
      // each recorded place fits when it is used.
      int done = place != m_MemberPlaces.end() ? graph->PutBackObject(member, place->second) : 0;
      if (!done) done = graph->AddAObject(member);
      if (!done) TRACE("opps! should not see me!\n");
      if (place != m_MemberPlaces.end()) m_MemberPlaces.erase(place);
      member->SetObjectStatus(OBJECT_STATUS_NORMAL);
    }
    if (first) {
      // The members' images are taken after they are back in the graph, so they show the state
      // outside the group.
      for (int i = 0; i < m_Members.GetListLen(); ++i) m_Alone.emplace_back(ObjAt(m_Members, i));
      m_UngroupedMarks.Take(graph);
      CDocumentMarks grouped = m_GroupedMarks;
      m_GroupedMarks.KeepChanged(m_UngroupedMarks);
      m_UngroupedMarks.KeepChanged(grouped);
    } else {
      for (int i = 0; i < m_Members.GetListLen() && i < static_cast<int>(m_Alone.size()); ++i) {
        // Later runs write the recorded images over whatever putting the members back has changed.
        m_Alone[static_cast<std::size_t>(i)].ApplyTo(ObjAt(m_Members, i));
      }
      m_UngroupedMarks.ApplyChanged(graph, m_GroupedMarks);
    }
    return 1;
  });
  m_pGroup->SetObjectStatus(OBJECT_STATUS_NORMAL);
  m_pCanvas->RemoveFromSelection(m_pGroup);
  m_pCanvas->RedrawRect(&area, FALSE);
  m_pCanvas->RedrawObjects(&m_Members, FALSE);
  return 1;
}

int CURGroupCommand::DoGroup() {
  CVGGraph* graph = m_pCanvas ? m_pCanvas->GetWndMap() : nullptr;
  if (!graph || !m_pGroup) return 0;
  CRect area = m_pCanvas->GetObjListBound(&m_Members);
  Guarded("CURGroupCommand:something wrong when Clear cmd\n", [&]() {
    // Back to front: three members leave as 2, 1, 0, and DoUngroup puts them back as 0, 1, 2.
    for (int i = m_Members.GetListLen() - 1; i >= 0; --i) {
      CBaseObj* member = ObjAt(m_Members, i);
      if (!member) continue;
      member->SetObjectStatus(OBJECT_STATUS_NORMAL);
      CObjectPlace place;
      if (graph->TakeOutObject(member, place)) m_MemberPlaces[member] = std::move(place);
      else TRACE("opps! should not see me!\n");
    }
    // Every member goes back, whatever its kind: the group held it before.
    for (int i = 0; i < m_Members.GetListLen(); ++i) {
      CBaseObj* member = ObjAt(m_Members, i);
      if (!member) continue;
      // Appending in m_Members order restores the order the members had in the group.
      m_pGroup->GetObjectList()->AddLast(member);
      member->SetParent(m_pGroup);
      if (i < static_cast<int>(m_InGroup.size())) m_InGroup[static_cast<std::size_t>(i)].ApplyTo(member);
    }
    // The group returns only after its members have left the graph, mirroring DoUngroup, which
    // takes it out before they return.
    if (!graph->PutBackObject(m_pGroup, m_GroupPlace)) graph->AddAObject(m_pGroup);
    // The marks come last, because taking objects out and putting them back may have changed them.
    m_GroupedMarks.ApplyChanged(graph, m_UngroupedMarks);
    return 1;
  });
  m_pCanvas->RemoveListFromSelection(&m_Members);
  m_pCanvas->RedrawRect(&area, FALSE);
  m_pCanvas->RedrawObject(m_pGroup, FALSE);
  return 1;
}

// For a command made by Ungroup, m_bGroup is 0, so undoing it means grouping again.
int CURGroupCommand::Undo() {
  const int result = m_bGroup ? DoUngroup() : DoGroup();
  m_bApplied = 0;
  return result;
}

int CURGroupCommand::Redo() {
  const int result = m_bGroup ? DoGroup() : DoUngroup();
  m_bApplied = 1;
  return result;
}

void CURGroupCommand::Clear() {
  Guarded("CURGroupCommand:something wrong when Clear cmd\n", [&]() {
    // The group is the command's while it is out of the display and empty.
    const bool groupOut = m_bGroup ? !m_bApplied : m_bApplied;
    // This applies to an undone grouping and to an ungrouping in force. The members are never
    // deleted here, as they are either in the graph or in the group.
    if (groupOut && m_pGroup && m_pGroup->GetObjectList()->GetListLen() == 0) m_pGroup->Delete();
    return 1;
  });
  m_pGroup = nullptr;
  m_Members.DelAll(nullptr);
  m_MemberPlaces.clear();
  m_GroupPlace.Reset();
}
