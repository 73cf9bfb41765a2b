// The feature layer's objects, ids, index and default styles.
#include "graph/FeatureLayer.h"

#include <cmath>
#include <cstring>

#include "compat/diag.h"
#include "compat/wnd/modal.h"
#include "graph/BaseObj.h"
#include "graph/Grid.h"
#include "graph/HotLink.h"
#include "graph/ObjContainer.h"
#include "graph/QuadTree.h"
#include "graph/TextObj.h"
#include "graph/ScriptLink.h"
#include "graph/VGGraph.h"
#include "graph/VGQuadTree.h"

namespace {

constexpr double kFlat = 1e-12;

// Ids are kept by value in a list of pointers: the entry is the number itself and must not be
// dereferenced or deleted.
void* IdEntry(unsigned id) { return reinterpret_cast<void*>(static_cast<std::uintptr_t>(id)); }
unsigned EntryId(void* entry) { return static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(entry)); }

// Widens r to take in other.
void Widen(CFRect& r, const CFRect& other) {
  if (other.left < r.left) r.left = other.left;
  if (other.top < r.top) r.top = other.top;
  if (other.right > r.right) r.right = other.right;
  if (other.bottom > r.bottom) r.bottom = other.bottom;
}

// Widens a layer's stored extent to take in an object's position; an empty extent becomes it.
void TakeIntoExtent(FRECT& stored, const CFRect& position) {
  CFRect extent(stored);
  if (extent.IsRectEmpty() || extent.IsRectNull()) {
    extent = position;
  } else {
    Widen(extent, position);
  }
  stored = extent;
}

}  // namespace

CFeatureLayer::CFeatureLayer() : CVGLayer(LAYER_TYPE_FEATURE) {
  std::memset(&m_LabelInfo, 0, sizeof m_LabelInfo);
  InitFeatureLayer();
}

// SetFeatureInfo has to come after the delegated constructor, whose InitFeatureLayer zeroes the
// feature record.
CFeatureLayer::CFeatureLayer(const char* name, FT_TYPE featureType) : CFeatureLayer() {
  if (name) SetLayerName(name);
  SetFeatureInfo(featureType);
}

CFeatureLayer::~CFeatureLayer() {
  FreeQuadTree();
  DeleteObjects();
  DeleteLinks();
  FreeFileIndexes();
}

// Leaves m_nIndexType as it is, which is why methods that use an index test the pointer as well as
// the type.
void CFeatureLayer::FreeFileIndexes() {
  delete m_pVGQuadTree;
  m_pVGQuadTree = nullptr;
  delete m_pGrid;
  m_pGrid = nullptr;
  m_strIndexFault.clear();
}

std::string CFeatureLayer::IndexFolder() { return m_pGraph ? m_pGraph->GetFileFolder() : std::string(); }

void CFeatureLayer::InitFeatureLayer() {
  FreeQuadTree();
  DeleteObjects();
  InitLabelInfo();
  m_bEditable = 1;
  m_LayerInfo.bSelectable = 1;
  std::memset(&m_FeatureLayerRecord, 0, sizeof m_FeatureLayerRecord);
  std::memset(&m_FeatureInfo, 0, sizeof m_FeatureInfo);
  DeleteLinks();
  m_bLabelFlag = 1;
  m_nIndexType = 0;
  FreeFileIndexes();
}

// The lists are emptied with no deleter because the objects were given up one by one through
// Delete. The id list goes along so that both keep the same length.
void CFeatureLayer::DeleteObjects() {
  for (int i = 0; i < m_ObjectList.GetListLen(); ++i) {
    if (CBaseObj* obj = ObjectAt(i)) obj->Delete();
  }
  m_ObjectList.DelAll(nullptr);
  m_IdList.DelAll(nullptr);
}

void CFeatureLayer::DeleteLinks() {
  for (int i = 0; i < m_HotLinkList.GetListLen(); ++i) delete static_cast<CHotLink*>(m_HotLinkList.GetNth(i));
  m_HotLinkList.DelAll(nullptr);
  for (int i = 0; i < m_ScriptList.GetListLen(); ++i) delete static_cast<CScriptLink*>(m_ScriptList.GetNth(i));
  m_ScriptList.DelAll(nullptr);
}

int CFeatureLayer::getObjectCount() {
  if (m_nIndexType == 2 && m_pVGQuadTree) return m_pVGQuadTree->GetObjectCount();
  if (m_nIndexType == 1 && m_pGrid) return m_pGrid->GetObjectCount();
  return m_ObjectList.GetListLen();
}

// Gives the object a new id, the layer's style unless it has its own, and the label settings, then
// stores it in the holder m_nIndexType selects; the layer owns it from then on. An object already
// held gives 1 and is left unchanged, so 1 does not prove a new entry.
int CFeatureLayer::AddAObject(CBaseObj* obj) {
  if (!obj) return 0;
  if (!IsEditable()) {
    TRACE("%s\n", "CFeatureLayer::AddAObject:图层不可编辑!");
    return 0;
  }
  if (IsFrozen()) {
    AfxMessageBox("当前图层冻结!", MB_OK);
    TRACE("%s\n", "CFeatureLayer::AddAObject:图层不可编辑 冻结!");
    return 0;
  }
  if (IsObjectExist(obj)) return 1;
  // An object a file-backed index already holds must not get a second owner.
  if (m_nIndexType == 1 && m_pGrid && m_pGrid->HoldsObject(obj)) return 1;
  if (m_nIndexType == 2 && m_pVGQuadTree && m_pVGQuadTree->HoldsObject(obj)) return 1;

  obj->SetObjectID(GenNewID());
  FollowLayerStyle(obj);
  if (m_bLabelFlag) {
    obj->SetLabelColor(m_LabelInfo.crLabelColor);
    obj->SetLabelFont(m_LabelInfo.lfLabelFont);
  }
  obj->SetDrawLabelFlag(m_bLabelFlag);
  if (m_nIndexType == 1) return AddToGrid(obj);
  if (m_nIndexType == 2) {
    if (!m_pVGQuadTree) {
      CFRect extent(m_LayerInfo.rcExtent);
      InitTree(extent);
    }
    if (!m_pVGQuadTree) return 0;
    CFRect position = obj->GetPosition(1);
    m_pVGQuadTree->AddObject(obj, &position);
    return 1;
  }

  // The id goes in at the same position as its object, after SetObjectID has set it; FindObject
  // depends on the two lists matching entry by entry.
  m_ObjectList.AddLast(obj);
  m_IdList.AddLast(IdEntry(obj->GetObjectID()));
  FreeQuadTree();
  TakeIntoExtent(m_LayerInfo.rcExtent, obj->GetPosition(1));
  return 1;
}

int CFeatureLayer::RemoveAObject(CBaseObj* obj) {
  if (!IsEditable()) {
    TRACE("%s\n", "CFeatureLayer::RemoveAObject:图层不可编辑!");
    return 0;
  }
  if (!obj) return 0;
  if (m_nIndexType == 1) return m_pGrid ? m_pGrid->RemoveObject(obj) : 0;
  if (m_nIndexType == 2) return m_pVGQuadTree ? m_pVGQuadTree->RemoveObject(obj) : 0;
  // The list is searched by id, not by pointer, so each entry with this id goes, along with its
  // hot and script links. Running backwards keeps the positions still to be visited valid after a
  // deletion.
  const unsigned id = obj->GetObjectID();
  const FT_TYPE featureType = obj->GetFeatureType();
  for (int i = m_ObjectList.GetListLen() - 1; i >= 0; --i) {
    CBaseObj* each = ObjectAt(i);
    if (!each || each->GetObjectID() != id) continue;
    RemoveHotLink(featureType, id);
    RemoveScriptLink(featureType, id);
    m_ObjectList.DeleteNth(i, 1, nullptr);
    m_IdList.DeleteNth(i, 1, nullptr);
  }
  FreeQuadTree();
  return 1;
}

int CFeatureLayer::RemoveAObject(unsigned int id) {
  if (!IsEditable()) {
    TRACE("%s\n", "CFeatureLayer::RemoveAObject:图层不可编辑!");
    return 0;
  }
  if (m_nIndexType != 0) return 0;
  for (int i = m_ObjectList.GetListLen() - 1; i >= 0; --i) {
    CBaseObj* each = ObjectAt(i);
    if (!each || each->GetObjectID() != id) continue;
    RemoveHotLink(each->GetFeatureType(), id);
    RemoveScriptLink(each->GetFeatureType(), id);
    m_ObjectList.DeleteNth(i, 1, nullptr);
    m_IdList.DeleteNth(i, 1, nullptr);
  }
  FreeQuadTree();
  return 1;
}

// On the plain list this does not touch the object's coordinates: it only drops the indexes that
// recorded its old place. The two rectangles matter to the grid and the tree.
int CFeatureLayer::MoveObject(CBaseObj* obj, CFRect& oldPos, CFRect& newPos) {
  if (!IsEditable()) {
    TRACE("%s\n", "CFeatureLayer::MoveObject:图层不可编辑!");
    return 0;
  }
  if (!obj || obj->GetFeatureType() != GetFeatureType()) {
    TRACE("%s\n", "CFeatureLayer::MoveObject:特征类型不匹配!");
    return 0;
  }
  if (m_nIndexType == 1) return m_pGrid ? m_pGrid->MoveObject(obj, oldPos, newPos) : 0;
  if (m_nIndexType == 2) return m_pVGQuadTree ? m_pVGQuadTree->MoveObject(obj, oldPos, newPos) : 0;
  if (m_nIndexType != 0) return 0;
  FreeQuadTree();
  return 1;
}

// Unlike AddAObject, this keeps the object's id and style and does not ask whether the layer is
// editable. A position outside the list means the end: with 5 objects, -1 and 9 both become 5.
int CFeatureLayer::InsertObject(CBaseObj* obj, int position) {
  if (!obj || m_nIndexType != 0 || m_ObjectList.Find(obj) >= 0) return 0;
  const int length = m_ObjectList.GetListLen();
  if (position < 0 || position > length) position = length;
  m_ObjectList.AddNth(position, obj);
  m_IdList.AddNth(position, IdEntry(obj->GetObjectID()));
  ObjectMoved(obj);
  return 1;
}

// Goes by pointer and leaves the links and the object's id alone, so InsertObject can put the
// object back under the same id.
int CFeatureLayer::RemoveObject(CBaseObj* obj) {
  const int position = obj && m_nIndexType == 0 ? m_ObjectList.Find(obj) : -1;
  if (position < 0) return 0;
  m_ObjectList.DeleteNth(position, 1, nullptr);
  m_IdList.DeleteNth(position, 1, nullptr);
  ReindexObjects();
  return 1;
}

// The extent only grows here: an object moved inwards leaves it as wide as before, unless a quad
// tree exists, whose rebuild recalculates the extent.
void CFeatureLayer::ObjectMoved(CBaseObj* obj) {
  if (!obj || m_nIndexType != 0) return;
  TakeIntoExtent(m_LayerInfo.rcExtent, obj->GetPosition(1));
  ReindexObjects();
}

// Answers for the plain list only and gives 0 when a grid or tree is in use; AddAObject asks those
// through HoldsObject.
int CFeatureLayer::IsObjectExist(CBaseObj* obj) {
  return m_nIndexType == 0 && obj && m_ObjectList.Find(obj) >= 0;
}

CBaseObj* CFeatureLayer::FindObject(unsigned int id) {
  if (m_nIndexType != 0) return nullptr;
  for (int i = 0; i < m_IdList.GetListLen(); ++i) {
    if (EntryId(m_IdList.GetNth(i)) != id) continue;
    ASSERT(i < m_ObjectList.GetListLen());
    return ObjectAt(i);
  }
  return nullptr;
}

int CFeatureLayer::CopyFrom(CFeatureLayer* src, CEasyList* added) {
  // Copying a layer onto itself is refused: the loop reads the list length afresh each turn and
  // would chase the end of a list it is extending.
  if (!src || src == this || src->GetFeatureType() != GetFeatureType()) return 0;
  // AddAObject turns objects away when the layer is not editable, so the flag is raised for the
  // copy. It is put back by plain assignment, without SetEditable's work on the quad tree.
  const int editable = m_bEditable;
  m_bEditable = 1;
  int count = 0;
  const CEasyList* objects = src->GetObjects();
  for (int i = 0; i < objects->GetListLen(); ++i) {
    auto* obj = static_cast<CBaseObj*>(objects->GetNth(i));
    CBaseObj* clone = obj ? obj->Clone() : nullptr;
    if (!clone) continue;
    if (AddAObject(clone) && IsObjectExist(clone)) {
      if (added) added->AddLast(clone);
      ++count;
    } else {
      clone->Delete();  // the layer refused it and nobody else holds it
    }
  }
  m_bEditable = editable;
  return count;
}

// Switching editing on drops the quad tree, since edits would make its stored positions stale.
// Switching it off builds the tree anew, which also recalculates the extent.
void CFeatureLayer::SetEditable(int editable) {
  m_bEditable = editable;
  if (editable) {
    FreeQuadTree();
  } else {
    BuildQuadTree();
  }
}

void CFeatureLayer::FreeQuadTree() {
  delete m_pQuadTree;
  m_pQuadTree = nullptr;
  // Every change of the list comes here: the drawing index names list positions too.
  m_pDrawIndex.reset();
}

void CFeatureLayer::ReindexObjects() {
  const bool indexed = m_pQuadTree != nullptr;
  FreeQuadTree();
  if (indexed) BuildQuadTree();
}

void CFeatureLayer::BuildQuadTree() {
  FreeQuadTree();
  ReCalcBoundary();
  CFRect boundary = GetLayerBoundary();
  if (boundary.IsRectNull()) return;
  m_pQuadTree = new QuadTree(boundary);
  // Entries are list positions, not objects. A null entry is skipped yet still counted, so the
  // numbers match the list, and an insertion or removal before them makes them wrong.
  for (int i = 0; i < m_ObjectList.GetListLen(); ++i) {
    CBaseObj* obj = ObjectAt(i);
    if (!obj) continue;
    CFRect position = obj->GetPosition(1);
    m_pQuadTree->AddObject(position, QuadEntry(i));
  }
}

void CFeatureLayer::ReCalcBoundary() {
  // The file-backed indexes keep their own extent; without one the layer keeps its extent.
  if (m_nIndexType == 1) {
    if (m_pGrid) m_LayerInfo.rcExtent = m_pGrid->_mapRect;
    return;
  }
  if (m_nIndexType == 2) {
    if (m_pVGQuadTree) m_LayerInfo.rcExtent = m_pVGQuadTree->GetExtent();
    return;
  }
  CFRect extent(0, 0, 0, 0);
  // The first real position replaces the zero rectangle. Widening from that would take in the
  // origin, so a single object spanning 100 to 200 would give 0 to 200.
  bool first = true;
  for (int i = 0; i < m_ObjectList.GetListLen(); ++i) {
    CBaseObj* obj = ObjectAt(i);
    if (!obj) continue;
    const CFRect position = obj->GetPosition(1);
    if (position.IsRectNull()) continue;
    if (first) {
      extent = position;
      first = false;
    } else {
      Widen(extent, position);
    }
  }
  if (std::fabs(extent.Width()) < kFlat) {
    const double d = extent.Height() / 10;
    extent.left -= d;
    extent.right += d;
  }
  if (std::fabs(extent.Height()) < kFlat) {
    const double d = extent.Width() / 10;
    extent.top -= d;
    extent.bottom += d;
  }
  m_LayerInfo.rcExtent = extent;
}

void CFeatureLayer::ChangePosition(CFRect from, CFRect to) {
  // A rectangle without width or height has no mapping onto the other: dividing by it would write
  // infinite or NaN coordinates into every object.
  if (std::fabs(from.Width()) < kFlat || std::fabs(from.Height()) < kFlat || std::fabs(to.Width()) < kFlat ||
      std::fabs(to.Height()) < kFlat) {
    return;
  }
  // Both are put in order so that the scales are positive and the left and top edges correspond.
  from.NormalizeRect();
  to.NormalizeRect();
  m_pDrawIndex.reset();  // every object moves
  const double sx = to.Width() / from.Width();
  const double sy = to.Height() / from.Height();
  for (int i = 0; i < m_ObjectList.GetListLen(); ++i) {
    CBaseObj* obj = ObjectAt(i);
    if (!obj) continue;
    const CFRect r = obj->GetObjectRect();
    // The shift that brings the object's corner to its mapped place. Example: mapping 0..100 onto
    // 200..400 gives sx 2; an object at left 10 with width 20 moves by 10 * 2 + 200 - 10 = 210 to
    // 220 and becomes 40 wide.
    const CFSize move((r.left - from.left) * sx + to.left - r.left, (r.top - from.top) * sy + to.top - r.top);
    const CFSize size(r.Width() * sx, r.Height() * sy);
    obj->MoveObject(move);
    // A container is scaled from one rectangle to another, so its place is read again after the
    // move; the target keeps that corner and takes the new size.
    if (obj->GetObjectShape() == SHAPE_CONTAINER) {
      const CFRect moved = obj->GetObjectRect();
      const CFRect target(moved.left, moved.top, moved.left + size.cx, moved.top + size.cy);
      static_cast<CObjContainer*>(obj)->ChangeSize(moved, target);
    } else {
      obj->ChangeSize(size);
    }
  }
}

CLineStyle CFeatureLayer::FollowerPen(CBaseObj* obj) const {
  CLineStyle pen = m_LineStyle;
  // A display file keeps a text's frame only with the text's own style: a text that follows its
  // layer has none, in memory as after reading.
  if (dynamic_cast<CTextObj*>(obj)) pen.m_width = 0;
  return pen;
}

void CFeatureLayer::FollowLayerStyle(CBaseObj* obj) {
  if (obj->IsSelfDispMode()) return;
  obj->SetBrushStyle(m_BrushStyle);
  obj->SetLineStyle(FollowerPen(obj));
}

void CFeatureLayer::SetLineStyle(CLineStyle style) {
  m_LineStyle = style;
  for (int i = 0; i < m_ObjectList.GetListLen(); ++i) {
    CBaseObj* obj = ObjectAt(i);
    if (obj && !(obj->GetDispMode() & 1)) obj->SetLineStyle(FollowerPen(obj));
  }
}

void CFeatureLayer::SetBrushStyle(CBrushStyle style) {
  m_BrushStyle = style;
  for (int i = 0; i < m_ObjectList.GetListLen(); ++i) {
    CBaseObj* obj = ObjectAt(i);
    if (obj && !(obj->GetDispMode() & 1)) obj->SetBrushStyle(m_BrushStyle);
  }
}

// Does not look at the display mode as SetLineStyle does: each listed object of another colour is
// recoloured, keeping the rest of its own pen, such as the width.
void CFeatureLayer::SetPenColor(COLORREF colour) {
  m_LineStyle.m_color = colour;
  for (int i = 0; i < m_ObjectList.GetListLen(); ++i) {
    CBaseObj* obj = ObjectAt(i);
    if (!obj || obj->GetLineStyle().m_color == colour) continue;
    CLineStyle style(obj->GetLineStyle());
    style.m_color = colour;
    obj->SetLineStyle(style);
  }
}

int CFeatureLayer::AddToGrid(CBaseObj* obj) {
  if (!m_pGrid) {
    CFRect extent(m_LayerInfo.rcExtent);
    extent.NormalizeRect();
    if (extent.IsRectEmpty()) extent = obj->GetPosition(1);
    extent.NormalizeRect();
    // A grid needs cells of some size: a flat extent borrows the other side, a point gets 1.
    double width = extent.Width() / 50, height = extent.Height() / 50;
    // Fifty cells span each side: an extent of 1000 by 500 gives cells of 20 by 10. The negated
    // comparisons also catch NaN, for which a plain test for 0 or less would be false.
    if (!(width > 0) || !std::isfinite(width)) width = height;
    if (!(height > 0) || !std::isfinite(height)) height = width;
    if (!(width > 0) || !std::isfinite(width)) width = height = 1.0;
    CFPoint origin = extent.CenterPoint();
    if (!std::isfinite(origin.x) || !std::isfinite(origin.y)) origin = CFPoint(0, 0);
    InitGrid(origin, width, height);
  }
  return m_pGrid->AddObject(obj);
}

void CFeatureLayer::InitTree(CFRect& extent) {
  // An empty extent leaves everything as it was, including an older tree; AddAObject sees from
  // m_pVGQuadTree whether there is one.
  if (extent.IsRectEmpty()) return;
  delete m_pVGQuadTree;
  m_pVGQuadTree = new VGQuadTree;
  m_pVGQuadTree->SetName(GetLayerName());
  m_pVGQuadTree->SetFolder(IndexFolder());
  m_pVGQuadTree->Init(extent);
  m_pVGQuadTree->SetLayer(this);
  // The tree takes the objects over: they leave the list, so that one owner deletes them.
  FreeQuadTree();
  for (int i = 0; i < m_ObjectList.GetListLen(); ++i) {
    CBaseObj* obj = ObjectAt(i);
    if (!obj) continue;
    CFRect position = obj->GetPosition(1);
    m_pVGQuadTree->AddObject(obj, &position);
  }
  m_ObjectList.DelAll(nullptr);
  m_IdList.DelAll(nullptr);
  m_nIndexType = 2;
}

// Replaces an earlier grid and makes 1 the index type, so later additions go to the grid.
void CFeatureLayer::InitGrid(CFPoint& origin, double& cellWidth, double& cellHeight) {
  delete m_pGrid;
  m_pGrid = new Grid;
  m_pGrid->Init(origin, cellWidth, cellHeight);
  m_pGrid->SetLayer(this);
  m_pGrid->SetFolder(IndexFolder());
  m_nIndexType = 1;
}

// Appends to out without clearing it, and adds nothing for a layer on the plain list.
void CFeatureLayer::CollectIndexedObjects(std::vector<CBaseObj*>& out) {
  if (m_nIndexType == 1 && m_pGrid) m_pGrid->CollectObjects(out);
  if (m_nIndexType == 2 && m_pVGQuadTree) m_pVGQuadTree->CollectObjects(out);
}
