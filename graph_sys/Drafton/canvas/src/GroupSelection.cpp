// Grouping the selection into one group object and dissolving selected groups.
#include <cstdio>
#include <map>
#include <utility>
#include <vector>

#include "Drafton/CanvasHost.h"
#include "Drafton/URCommand.h"
#include "Drafton/ViewWnd.h"
#include "afxwin.h"
#include "graph/BaseObj.h"
#include "graph/ObjContainer.h"
#include "graph/ObjectPlace.h"
#include "graph/SymbolLib.h"
#include "graph/VGGraph.h"

namespace {

bool GroupableShape(int shape) {
  switch (shape) {
    case SHAPE_POLYLINE: case SHAPE_POLYGON: case SHAPE_RECT: case SHAPE_ROUNDRECT: case SHAPE_ELLIPSE:
    case SHAPE_ELLIPSEARC: case SHAPE_PIE: case SHAPE_TEXT: case SHAPE_IMAGE: case SHAPE_CLOCK: case SHAPE_GRID:
    case SHAPE_LINKNODE: return true;
    default: return false;
  }
}

}  // namespace

int CViewWnd::CanGroup(CEasyList* selection) {
  ASSERT(selection != nullptr);
  if (!selection || selection->GetListLen() == 0) return 0;
  for (int i = 0; i < selection->GetListLen(); ++i) {
    auto* obj = static_cast<CBaseObj*>(selection->GetNth(i));
    if (!obj || !GroupableShape(obj->GetObjectShape())) return 0;
  }
  return 1;
}

void CViewWnd::GroupSelection() {
  if (m_SelList.GetListLen() == 0) return;
  CEasyList members;
  members.AddList(&m_SelList);
  SortByDrawOrder(&members);
  for (int i = 0; i < members.GetListLen(); ++i) {
    auto* obj = static_cast<CBaseObj*>(members.GetNth(i));
    // A connected link node would leave its partners naming an object gone from the display.
    const bool connectedNode = obj->GetObjectShape() == SHAPE_LINKNODE && obj->Link() && obj->Link()->GetSize() > 0;
    if (!GroupableShape(obj->GetObjectShape()) || connectedNode) {
      AfxMessageBox("存在不能组合的图元!");
      return;
    }
    if (obj->GetRotateAngle() != 0) {
      AfxMessageBox("对象经过旋转处理,无法加入!");
      return;
    }
  }
  RecordPendingSteps();
  CVGGraph* graph = GetWndMap();
  if (!graph) return;
  // What undo gives back: the document's marks and each member's image from before.
  CDocumentMarks before;
  before.Take(graph);
  auto* group = new CObjContainer(CFRect(0, 0, 0, 0));
  CEasyList taken;
  std::vector<CObjectImage> alone;
  for (int i = 0; i < members.GetListLen(); ++i) {
    auto* obj = static_cast<CBaseObj*>(members.GetNth(i));
    CObjectImage image(obj);
    if (group->AddObj(obj, "")) {
      taken.AddLast(obj);
      alone.push_back(std::move(image));
    } else {
      AfxMessageBox("对象经过旋转处理,无法加入!");
    }
  }
  group->FinishAdd();
  // The group keeps its members' look: it takes no style from the layer.
  group->SetDispMode(1);
  if (taken.GetListLen() == 0 || !AddNewObject(group)) {
    while (group->RemoveAObj()) {
    }
    for (int i = 0; i < taken.GetListLen(); ++i) alone[static_cast<std::size_t>(i)].ApplyTo(static_cast<CBaseObj*>(taken.GetNth(i)));
    group->Delete();
    return;
  }
  // The grouping is a step of its own, not a pending addition.
  m_PendingAddList.Del(group, nullptr);
  DropStep();
  CRect area = ClearSelection();
  // Only the members the group took leave the display (a refused one stays where it was), each
  // with its place, last first, so that undo puts every one back where it stood.
  std::map<CBaseObj*, CObjectPlace> places;
  for (int i = taken.GetListLen() - 1; i >= 0; --i) {
    auto* obj = static_cast<CBaseObj*>(taken.GetNth(i));
    CObjectPlace place;
    if (graph->TakeOutObject(obj, place)) places[obj] = std::move(place);
  }
  if (CURGroupCommand* cmd =
          CURGroupCommand::Grouped(group->GetObjectList(), std::move(alone), std::move(places), before, group, this)) {
    RecordEdit(cmd);
  }
  m_HitList.DelAll(nullptr);
  m_CycleList.DelAll(nullptr);
  RedrawRect(&area, FALSE);
  SelectSingleObject(group);
}

void CViewWnd::UngroupSelection() {
  if (m_SelList.GetListLen() == 0) return;
  std::vector<CObjContainer*> groups;
  for (int i = 0; i < m_SelList.GetListLen(); ++i) {
    auto* obj = static_cast<CBaseObj*>(m_SelList.GetNth(i));
    if (!obj) continue;
    obj->SetObjectStatus(OBJECT_STATUS_NORMAL);
    if (obj->GetObjectShape() == SHAPE_CONTAINER) groups.push_back(static_cast<CObjContainer*>(obj));
  }
  if (groups.empty()) return;
  RecordPendingSteps();
  CRect area = GetSelectionBound();
  m_SelList.DelAll(nullptr);
  m_CycleList.DelAll(nullptr);
  m_HitList.DelAll(nullptr);
  CEasyList freed;
  for (CObjContainer* group : groups) {
    if (!CanRemoveObject(group)) continue;
    CEasyList* inside = group->GetObjectList();
    for (int i = 0; i < inside->GetListLen(); ++i) {
      auto* member = static_cast<CBaseObj*>(inside->GetNth(i));
      if (member) member->SetFeatureType(static_cast<FT_TYPE>(GetShapeFeatureType(member->GetObjectShape(), 0)));
    }
    CEasyList members;
    members.AddList(inside);
    if (CURGroupCommand* cmd = CURGroupCommand::Ungroup(group, this)) {
      RecordEdit(cmd);
      freed.AddList(&members);
    }
  }
  RedrawRect(&area, FALSE);
  SelectObjectList(&freed);
}

// Adding a group to the common symbol library ------------------------------------------------------

namespace {

// The common-symbol dialog arrives with its own window; until it is installed the command answers
// as a cancel.
SymbolBoxRunner g_SymbolBoxRunner = nullptr;

}  // namespace

void SetSymbolBoxRunner(SymbolBoxRunner runner) { g_SymbolBoxRunner = runner; }

BOOL RunSymbolBox(CSymbolBoxChoice& choice) { return g_SymbolBoxRunner ? g_SymbolBoxRunner(choice) : FALSE; }

void CViewWnd::AddToSymbolLib() {
  auto* obj = static_cast<CBaseObj*>(m_SelList.GetNth(0));
  if (m_SelList.GetListLen() == 0 || !obj) return;
  CFRect r = obj->GetObjectRect();
  r.NormalizeRect();
  if (r.Height() < 2.0) {
    ::MessageBox(m_hWnd, "组合图形高度太小,不能加入!", "提示", MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  if (r.Width() < 2.0) {
    ::MessageBox(m_hWnd, "组合图形宽度太小,不能加入!", "提示", MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  CSymbolBoxChoice choice;
  if (!RunSymbolBox(choice)) return;
  if (choice.className.IsEmpty()) {
    AfxMessageBox("常用符号的种类名称不能为空！", MB_OK | MB_ICONSTOP);
    return;
  }
  if (choice.typeName.IsEmpty()) {
    AfxMessageBox("常用符号的类型名称不能为空！", MB_OK | MB_ICONSTOP);
    return;
  }
  const bool replace = choice.state >= 0 && choice.state <= choice.highestState;
  if (replace) {
    char number[16];
    std::snprintf(number, sizeof number, "%d", choice.state);
    CString ask = choice.typeName;
    ask += " 的状态数：";
    ask += number;
    ask += " 已经存在。\n\n  要替换吗？";
    if (AfxMessageBox(ask, MB_YESNO | MB_ICONEXCLAMATION) != IDYES) return;
  }
  // Saving a library that is not open would write an empty one over the file.
  if (!g_SymLib.IsOpenOk()) {
    AfxMessageBox("图元保存失败!");
    return;
  }
  CBaseObj* copy = obj->Clone();
  if (!copy) return;
  if (replace) g_SymLib.ReplaceObject(choice.className, choice.typeName, static_cast<short>(choice.state), copy);
  else g_SymLib.AddSymbolObject(choice.className, choice.typeName, copy);
  g_SymLib.Save();
}
