// Group layers: children, ids, extent, drawing passes, position changes and the file section.
#include "graph/GroupLayer.h"

#include <cmath>
#include <cstdint>

#include "common/LittleEndian.h"
#include "graph/FeatureLayer.h"
#include "graph/RecordReader.h"
#include "graph/TransDriver.h"
#include "graph/TransMatrix.h"
#include "graph/VGGraph.h"

namespace {

// Extents below this count as zero, which keeps ChangePosition from dividing by them.
constexpr double kFlat = 1e-12;

void DeleteChildLayer(void* entry) { delete static_cast<CVGLayer*>(entry); }

// Null boundaries are skipped, so empty layers do not count. The any flag is needed because all
// starts at the origin: without it, a single child spanning 100 to 200 would give a union from 0
// to 200. With recalc set, each child refreshes its own boundary first.
CFRect UnionOfBoundaries(CEasyList& children, bool recalc) {
  CFRect all(0, 0, 0, 0);
  bool any = false;
  for (int i = 0; i < children.GetListLen(); ++i) {
    auto* child = static_cast<CVGLayer*>(children.GetNth(i));
    if (!child) continue;
    if (recalc) child->ReCalcBoundary();
    const CFRect b = child->GetLayerBoundary();
    if (b.IsRectNull()) continue;
    if (!any) {
      all = b;
      any = true;
    } else {
      all.left = std::min(all.left, b.left);
      all.top = std::min(all.top, b.top);
      all.right = std::max(all.right, b.right);
      all.bottom = std::max(all.bottom, b.bottom);
    }
  }
  return all;
}

}  // namespace

CGroupLayer::CGroupLayer() : CVGLayer(LAYER_TYPE_GROUP) {}

CGroupLayer::CGroupLayer(const char* name) : CVGLayer(LAYER_TYPE_GROUP) { SetLayerName(name ? name : ""); }

CGroupLayer::~CGroupLayer() { Delete(); }

// The two gathering lists only borrow their layers, so they are emptied without deleting anything.
// All children are closed, last to first, before the first one is deleted.
void CGroupLayer::Delete() {
  m_FeatureLayerList.DelAll(nullptr);
  m_VectorLayerList.DelAll(nullptr);
  for (int i = m_LayerList.GetListLen() - 1; i >= 0; --i) {
    auto* child = static_cast<CVGLayer*>(m_LayerList.GetNth(i));
    if (child) child->CloseLayer();
  }
  m_LayerList.DelAll(DeleteChildLayer);
}

// The group owns the layer from here on, and Delete frees it, so a layer may be in one group only
// and only once. A null layer changes nothing. Returns the number of children.
int CGroupLayer::AddLayer(CVGLayer* layer) {
  if (!layer) return m_LayerList.GetListLen();
  m_LayerList.AddLast(layer);
  ReCalcBoundary();
  return m_LayerList.GetListLen();
}

// Takes the layer out without deleting it, so the caller owns it again. Only direct children are
// searched, not those of nested groups. Returns the position it had, or a negative value if it was
// not found.
int CGroupLayer::RemoveLayer(CVGLayer* layer) {
  const int index = m_LayerList.Find(layer);
  if (index >= 0) m_LayerList.DeleteNth(index, 1, nullptr);
  ReCalcBoundary();
  return index;
}

// An index out of range returns null and leaves the list as it was; otherwise the caller takes
// over the returned layer.
CVGLayer* CGroupLayer::RemoveLayer(int index) {
  auto* child = static_cast<CVGLayer*>(m_LayerList.GetNth(index));
  if (index < 0 || index >= m_LayerList.GetListLen()) return nullptr;
  m_LayerList.DeleteNth(index, 1, nullptr);
  ReCalcBoundary();
  return child;
}

// Returns the group's own list, rebuilt on each call: the caller must not free it, and a list kept
// from an earlier call changes with the next one. Nested groups refill their lists in the same
// way, and their entries are appended in child order.
CEasyList* CGroupLayer::GetAllFeatureLayers() {
  m_FeatureLayerList.DelAll(nullptr);
  for (int i = 0; i < m_LayerList.GetListLen(); ++i) {
    auto* child = static_cast<CVGLayer*>(m_LayerList.GetNth(i));
    if (!child) continue;
    if (child->GetLayerType() == LAYER_TYPE_FEATURE) m_FeatureLayerList.AddLast(child);
    if (child->GetLayerType() == LAYER_TYPE_GROUP) {
      m_FeatureLayerList.AddList(static_cast<CGroupLayer*>(child)->GetAllFeatureLayers());
    }
  }
  return &m_FeatureLayerList;
}

CEasyList* CGroupLayer::GetAllVectorLayers() {
  m_VectorLayerList.DelAll(nullptr);
  for (int i = 0; i < m_LayerList.GetListLen(); ++i) {
    auto* child = static_cast<CVGLayer*>(m_LayerList.GetNth(i));
    if (!child) continue;
    const int type = child->GetLayerType();
    if (type == 1 || type == 3 || type == 5 || type == 6) m_VectorLayerList.AddLast(child);
    if (type == LAYER_TYPE_GROUP) {
      m_VectorLayerList.AddList(static_cast<CGroupLayer*>(child)->GetAllFeatureLayers());
    }
  }
  return &m_VectorLayerList;
}

// Adds to out without emptying it. A nested group comes before its own children, and the group the
// call starts from is not added.
void CGroupLayer::CollectSubtree(CEasyList& out) {
  for (int i = 0; i < m_LayerList.GetListLen(); ++i) {
    auto* child = static_cast<CVGLayer*>(m_LayerList.GetNth(i));
    if (!child) continue;
    out.AddLast(child);
    if (child->GetLayerType() == LAYER_TYPE_GROUP) static_cast<CGroupLayer*>(child)->CollectSubtree(out);
  }
}

// The group takes the flag unconditionally, its children only where CanGray allows it.
void CGroupLayer::SetGray(int gray) {
  m_bGray = gray;
  for (int i = m_LayerList.GetListLen() - 1; i >= 0; --i) {
    auto* child = static_cast<CVGLayer*>(m_LayerList.GetNth(i));
    if (child && child->CanGray()) child->SetGray(gray);
  }
}

void CGroupLayer::SetLayerId(short id) {
  m_LayerInfo.nLayerID = id;
  for (int i = 0; i < m_LayerList.GetListLen(); ++i) {
    auto* child = static_cast<CVGLayer*>(m_LayerList.GetNth(i));
    if (!child) continue;
    // A number that does not fit 16 bits would wrap into another layer's id, or into the work
    // layer's marker, which reopening the display would then adopt.
    const std::int32_t number = static_cast<std::int32_t>(id) * 100 + i;
    // Child 3 of group 5 gets 503. If that child is a group, its child 2 would get 50302, which
    // does not fit, so it keeps the id it had. The product is formed in 32 bits so that the range
    // test sees the true number.
    if (number < INT16_MIN || number > INT16_MAX || static_cast<short>(number) == WORK_LAYER_ID) continue;
    child->SetLayerId(static_cast<short>(number));
  }
}

void CGroupLayer::BuildQuadTree() {
  for (int i = 0; i < m_LayerList.GetListLen(); ++i) {
    auto* child = static_cast<CVGLayer*>(m_LayerList.GetNth(i));
    if (child) child->BuildQuadTree();
  }
}

// Reaches the children present now. AddLayer does not attach the graph, so a layer added later
// needs its own call.
void CGroupLayer::AttachMap(CVGGraph* graph) {
  m_pGraph = graph;
  for (int i = 0; i < m_LayerList.GetListLen(); ++i) {
    auto* child = static_cast<CVGLayer*>(m_LayerList.GetNth(i));
    if (child) child->AttachMap(graph);
  }
}

// Makes the whole subtree work out its boundaries again, whereas GetLayerBoundary joins the ones
// the children report.
void CGroupLayer::ReCalcBoundary() {
  m_LayerInfo.rcExtent = UnionOfBoundaries(m_LayerList, true);
}

CFRect CGroupLayer::GetLayerBoundary() {
  m_LayerInfo.rcExtent = UnionOfBoundaries(m_LayerList, false);
  return CFRect(m_LayerInfo.rcExtent);
}

void CGroupLayer::ChangePosition(CFRect from, CFRect to) {
  // A rectangle without width or height has no mapping: the factors would be infinite or NaN.
  if (std::fabs(from.Width()) < kFlat || std::fabs(from.Height()) < kFlat || std::fabs(to.Width()) < kFlat ||
      std::fabs(to.Height()) < kFlat) {
    return;
  }
  from.NormalizeRect();
  to.NormalizeRect();
  TransMatrix m;
  const CFPoint fc = from.CenterPoint();
  const CFPoint tc = to.CenterPoint();
  // Moves the old centre to the origin, scales, then moves to the new centre. Going from 0..100 to
  // 200..400 in x, the factor is 2 and the centres are 50 and 300, so a child at 10..30 lands on
  // 220..260.
  m.Translate(-fc.x, -fc.y);
  m.Scale(to.Width() / from.Width(), to.Height() / from.Height());
  m.Translate(tc.x, tc.y);
  for (int i = 0; i < m_LayerList.GetListLen(); ++i) {
    auto* child = static_cast<CVGLayer*>(m_LayerList.GetNth(i));
    if (!child) continue;
    CFRect b = child->GetLayerBoundary();
    if (b.IsRectNull()) continue;
    // A child with no width or height, such as one straight line, would be refused by a nested
    // group's ChangePosition, so it is inflated by a tenth of its other extent: a height of 50
    // gives 5. A child that is a single point stays flat.
    if (std::fabs(b.Width()) < kFlat) b.InflateRect(0.1 * b.Height(), 0);
    if (std::fabs(b.Height()) < kFlat) b.InflateRect(0, 0.1 * b.Width());
    CFRect target;
    m.MapFrom(b.left, b.top, target.left, target.top);
    m.MapFrom(b.right, b.bottom, target.right, target.bottom);
    child->ChangePosition(b, target);
  }
}

bool CGroupLayer::PassesScale(CVGLayer* child, CTransDriver* map) {
  if (!child || child->IsClosed()) return false;
  // A group passes whatever the scale, because its children are tested in its own drawing pass.
  // Other layers need a readable scale within their limits, both ends included, unless
  // IsDispDetail exempts them.
  if (child->GetLayerType() == LAYER_TYPE_GROUP || child->IsDispDetail()) return true;
  double scale = 0;
  if (!map || !map->GetCurScale(&scale)) return false;
  return child->MinVisableScale() <= scale && scale <= child->MaxVisableScale();
}

// Draws from the last child to the first, so the first child in the list ends up on top.
void CGroupLayer::OnDraw(CDC* dc, CTransDriver* map, CRgn& rgn) {
  for (int i = m_LayerList.GetListLen() - 1; i >= 0; --i) {
    auto* child = static_cast<CVGLayer*>(m_LayerList.GetNth(i));
    if (PassesScale(child, map)) child->OnDraw(dc, map, rgn);
  }
}

void CGroupLayer::DrawSketch(CDC* dc, CTransDriver* map, CRgn& rgn) {
  for (int i = m_LayerList.GetListLen() - 1; i >= 0; --i) {
    auto* child = static_cast<CVGLayer*>(m_LayerList.GetNth(i));
    // The sketch leaves out layers of type 2 and feature layers with an index, though OnDraw does
    // draw them.
    if (!PassesScale(child, map) || child->GetLayerType() == 2) continue;
    if (child->GetLayerType() == LAYER_TYPE_FEATURE && static_cast<CFeatureLayer*>(child)->GetIndexType() != 0) {
      continue;
    }
    child->DrawSketch(dc, map, rgn);
  }
}

void CGroupLayer::DrawDynaLabel(CDC* dc, CTransDriver* map, CRect rect, int flag) {
  for (int i = m_LayerList.GetListLen() - 1; i >= 0; --i) {
    auto* child = static_cast<CVGLayer*>(m_LayerList.GetNth(i));
    if (PassesScale(child, map)) child->DrawDynaLabel(dc, map, rect, flag);
  }
}

// The section is the base layer's part, a 4-byte child count, then for each child a 4-byte type
// code and the child's own section. ReadSection relies on this order.
int CGroupLayer::RWPicFile(FILE* file, unsigned char write) {
  if (!write) return ReadSection(file, 0);
  if (!CVGLayer::RWPicFile(file, 1)) return 0;
  unsigned char word[4];
  vectalo::PutLE32(word, static_cast<std::uint32_t>(m_LayerList.GetListLen()));
  if (std::fwrite(word, 1, 4, file) != 4) {
    return vectalo::SetRecordFault(vectalo::RecordFault::kWriteFailed, "group layer child count"), 0;
  }
  for (int i = 0; i < m_LayerList.GetListLen(); ++i) {
    auto* child = static_cast<CVGLayer*>(m_LayerList.GetNth(i));
    // The count already written includes this entry, so skipping it would put the reader out of
    // step.
    if (!child) return vectalo::SetRecordFault(vectalo::RecordFault::kWriteFailed, "group layer child"), 0;
    vectalo::PutLE32(word, static_cast<std::uint32_t>(child->GetLayerType()));
    if (std::fwrite(word, 1, 4, file) != 4) {
      return vectalo::SetRecordFault(vectalo::RecordFault::kWriteFailed, "group layer child type"), 0;
    }
    if (!child->RWPicFile(file, 1)) return 0;
  }
  return 1;
}

// The old children are gone even if the read then fails. The outermost group has depth 0, so
// kMaxNestingDepth levels are accepted and the next is refused, which bounds the recursion
// whatever the file says.
int CGroupLayer::ReadSection(FILE* file, int depth) {
  Delete();
  if (depth >= kMaxNestingDepth) {
    return vectalo::SetRecordFault(vectalo::RecordFault::kCountOutOfRange, "group layer nesting depth"), 0;
  }
  if (!CVGLayer::RWPicFile(file, 0)) return 0;
  vectalo::RecordReader reader(file);
  std::int32_t count = 0;
  // Each child takes at least its 4-byte type code.
  if (!reader.ReadInt32(count, "group layer child count") ||
      !reader.CheckCount(count, 0, INT16_MAX, 4, "group layer child count")) {
    return 0;
  }
  for (std::int32_t i = 0; i < count; ++i) {
    std::int32_t type = 0;
    if (!reader.ReadInt32(type, "group layer child type")) return 0;
    CVGLayer* child;
    if (type == LAYER_TYPE_FEATURE) {
      child = new CFeatureLayer;
    } else if (type == LAYER_TYPE_GROUP) {
      child = new CGroupLayer;
    } else {
      // Any other type code is read as a plain layer, with nothing beyond the base section
      // expected.
      child = new CVGLayer;
    }
    // Listed before it is read, so a child whose read fails still belongs to the group and is
    // freed with it.
    m_LayerList.AddLast(child);
    // The graph must be attached before reading: a feature layer picks its file layout by the
    // graph's map version, and a nested group hands the graph on to its children.
    child->AttachMap(m_pGraph);
    // A nested group is read through ReadSection because RWPicFile would start the depth at 0
    // again.
    const int ok = type == LAYER_TYPE_GROUP ? static_cast<CGroupLayer*>(child)->ReadSection(file, depth + 1)
                                            : child->RWPicFile(file, 0);
    if (!ok) return 0;
  }
  return 1;
}
