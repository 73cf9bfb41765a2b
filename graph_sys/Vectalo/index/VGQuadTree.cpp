// The file-backed quad tree: nodes, insertion, removal and drawing. Reading and writing the tree's
// files is in VGQuadStore.cpp.
#include "graph/VGQuadTree.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "afxgdi.h"
#include "compat/diag.h"
#include "graph/BaseObj.h"
#include "graph/TransDriver.h"
#include "graph/VGLayer.h"

// Files each object in the deepest node whose quadrant holds its rectangle with room to spare, and
// fetches a node's stored contents only when they are needed. Adding and drawing start at the root
// and work downwards; adding creates missing children on the way. The flags on each node tell the
// loading and saving code what is in memory and what has changed, so a change to the entries has
// to end in MarkChanged. The tree hanging from m_root owns the nodes, while m_nodes is a flat list
// of pointers that CollectNodes fills and LinkNodes turns back into a tree.
VGQuad::VGQuad(VGQuadTree* tree, VGQuad* parent, int quadrant)
    : m_tree(tree), m_parent(parent), m_quadrant(quadrant & 3), m_rect(0, 0, 0, 0) {
  if (parent) {
    // Under a node with code 3, quadrant 2 gets 3 * 4 + 2 = 14. Codes repeat between levels
    // (quadrant 0 under code 0 is 0 again), so a node is identified only by code and level
    // together.
    m_code = static_cast<int>(static_cast<long long>(parent->m_code) * 4 + m_quadrant);
    m_level = static_cast<short>(parent->m_level + 1);
    m_parentCode = parent->m_code;
    m_parentLevel = parent->m_level;
  }
}

// Deleting a node deletes its whole subtree. To free one node alone, clear its child pointers
// first, as LinkNodes does.
VGQuad::~VGQuad() {
  ClearEntries();
  for (VGQuad*& child : m_children) {
    delete child;
    child = nullptr;
  }
  DeleteTile();
}

void VGQuad::ClearEntries() {
  for (IndexEntry* entry : m_entries) delete entry;
  m_entries.clear();
}

// Call after every change to m_entries. The count lets RemoveObject and PushDown skip an empty
// node without loading it, and kChanged is what makes Unload write the tile.
void VGQuad::MarkChanged() {
  m_entryCount = EntryListLength();
  m_flags |= kChanged | kEntriesLoaded;
  m_dataInTile = true;
}

CFRect& VGQuad::GetRect() {
  // An empty rectangle means not computed yet, so the bounds are worked out on first use and kept.
  if (m_rect.IsRectEmpty()) ComputeRect();
  return m_rect;
}

void VGQuad::ComputeRect() {
  if (!m_parent) {
    m_rect = m_tree ? m_tree->m_extent : CFRect(0, 0, 0, 0);
    m_rect.NormalizeRect();
    return;
  }
  const CFRect parent = m_parent->GetRect();
  // m_rect stays empty here, so the next GetRect tries again.
  if (parent.IsRectEmpty() || parent.IsRectNull()) return;
  const CFPoint c = parent.CenterPoint();
  // For a parent of (0, 0, 100, 100), given as left, top, right, bottom, quadrant 0 is (0, 50, 50,
  // 100), 1 is (0, 0, 50, 50), 2 is (50, 50, 100, 100) and 3 is (50, 0, 100, 50). GetQuadrant
  // relies on the same numbering.
  switch (m_quadrant) {
    case 0: m_rect = CFRect(parent.left, c.y, c.x, parent.bottom); break;
    case 1: m_rect = CFRect(parent.left, parent.top, c.x, c.y); break;
    case 2: m_rect = CFRect(c.x, c.y, parent.right, parent.bottom); break;
    default: m_rect = CFRect(c.x, parent.top, parent.right, c.y); break;
  }
  m_rect.NormalizeRect();
}

void VGQuad::SetChild(int index, VGQuad* child) {
  // A child already in the slot is overwritten, not freed; LinkNodes finds such displaced nodes
  // afterwards and deletes them.
  if (index >= 0 && index < 4) m_children[index] = child;
}

void VGQuad::SetParent(VGQuad* parent) {
  if (!parent) {
    m_parent = nullptr;
    return;
  }
  // Only a node exactly one level up is accepted, which also rules out cycles in a tree linked
  // from records. A refused node keeps its old parent pointer and is entered in no child slot.
  if (parent->m_level != m_level - 1) return;
  parent->SetChild(m_quadrant, this);
  m_parent = parent;
}

// Creates the child if it is missing, so null comes back only for an index outside 0 to 3. Code
// that must not grow the tree uses PeekChild.
VGQuad* VGQuad::GetChild(int index) {
  if (index < 0 || index > 3) return nullptr;
  if (!m_children[index]) {
    auto* child = new VGQuad(m_tree, this, index);
    // With kObjectsLoaded set, EnsureLoaded returns at once instead of looking for a tile.
    child->m_flags = kObjectsLoaded | kEntriesLoaded;  // a new node has nothing stored
    child->GetRect();
    m_children[index] = child;
  }
  return m_children[index];
}

// Gives -1 when r is not wholly inside the node or touches a centre line. In a node from 0 to 100,
// a rectangle from 10 to 50 across belongs to no quadrant because 50 is not less than the centre.
// r is normalized in place.
int VGQuad::GetQuadrant(CFRect& r) {
  const CFRect& mine = GetRect();
  r.NormalizeRect();
  if (!(r.left >= mine.left && r.right <= mine.right && r.top >= mine.top && r.bottom <= mine.bottom)) return -1;
  const CFPoint c = mine.CenterPoint();
  if (r.left > c.x) {
    if (r.top > c.y) return 2;
    if (r.bottom < c.y) return 3;
  } else if (r.right < c.x) {
    if (r.top > c.y) return 0;
    if (r.bottom < c.y) return 1;
  }
  return -1;
}

int VGQuad::GetInsertQuadrant(CFRect& r) {
  const int quadrant = GetQuadrant(r);
  if (quadrant < 0) return -1;
  const CFRect& mine = GetRect();
  const double side = std::max(mine.Width(), mine.Height());
  // The limit is 40% of the longer side: in a 100 by 100 node a rectangle 45 wide stays here even
  // if it lies inside one quadrant, while one 39 by 39 may go down.
  const double limit = side / 2 - side / 10;
  if (!(r.Width() < limit && r.Height() < limit)) return -1;
  return quadrant;
}

void VGQuad::AddObject(CBaseObj* obj, CFRect& rect) {
  VGQuad* node = this;
  for (;;) {
    const int quadrant = node->m_level >= kMaxLevel ? -1 : node->GetInsertQuadrant(rect);
    if (quadrant < 0) break;
    node = node->GetChild(quadrant);
  }
  // Stored entries must be in the list before the new one joins them, so that the count and the
  // tile saved later cover both.
  node->EnsureLoaded();
  node->m_entries.push_back(new IndexEntry(static_cast<std::int32_t>(obj->GetObjectID()), obj));
  node->MarkChanged();
}

int VGQuad::RemoveObject(CBaseObj* obj) {
  if (m_entryCount == 0 && m_entries.empty()) return 0;
  EnsureLoaded();
  const auto id = static_cast<std::int32_t>(obj->GetObjectID());
  const OBJECT_SHAPE shape = obj->GetObjectShape();
  bool matched = false;
  for (auto it = m_entries.begin(); it != m_entries.end();) {
    IndexEntry* entry = *it;
    // Id and shape must both match, and the loop runs on after a hit so that duplicate entries go
    // as well.
    if (entry->object && entry->object->GetObjectID() == static_cast<unsigned>(id) &&
        entry->object->GetObjectShape() == shape) {
      // obj goes back to the caller; a loaded copy that is not obj has no other owner.
      if (entry->object == obj) entry->object = nullptr;
      delete entry;
      it = m_entries.erase(it);
      matched = true;
    } else {
      ++it;
    }
  }
  if (matched) {
    MarkChanged();
  } else {
    // Nothing was taken out, so only the count is brought in line with the list; the node is not
    // marked for saving.
    m_entryCount = EntryListLength();
  }
  return 1;
}

void VGQuad::Draw(CDC* dc, CTransDriver* map, CRgn& rgn, short levels, unsigned short minPixels) {
  CFRect client = GetRect();
  if (client.IsRectNull() || !map->MapToClient(&client)) return;
  TRACE("code: %d : id = %d, CFRect(%f, %f, %f, %f)\n", m_level, m_code, m_rect.left, m_rect.top, m_rect.right,
        m_rect.bottom);
  // A node is dropped with its whole subtree only if both sides are too small: at a minimum of 3,
  // one of 2 by 2 pixels is skipped and one of 2 by 40 is drawn.
  if (client.Width() < minPixels && client.Height() < minPixels) return;
  EnsureLoaded();
  CVGLayer* layer = m_tree ? m_tree->m_layer : nullptr;
  for (IndexEntry* entry : m_entries) {
    CBaseObj* obj = entry->object;
    if (!obj) continue;
    // The position is asked for once and kept in the entry for later draws.
    if (entry->rect.IsRectEmpty()) entry->rect = obj->GetPosition(0);
    if (!obj->IsObjectVisible()) continue;
    CFRect world = entry->rect;
    CRect pixels;
    if (!map->MapToClient(&world, &pixels)) continue;
    if (pixels.Width() < minPixels && pixels.Height() < minPixels) continue;
    if (!rgn.RectInRegion(&pixels)) continue;
    if (layer) {
      obj->SetLineStyle(layer->GetLineStyle());
      obj->SetBrushStyle(layer->GetBrushStyle());
    }
    obj->Draw(dc, map);
  }
  if (levels == 0) return;
  short next = static_cast<short>(levels - 1);
  // At the last counted level the children are visited only if this node's longer side exceeds an
  // eighth of the window's: in a window 800 pixels wide and 600 high, more than 100 pixels.
  if (levels == 1) {
    RECT page{};
    map->GetDCRect(&page);
    CRect window(page);
    window.NormalizeRect();
    const double largest = std::max(client.Width(), client.Height());
    if (!(largest > std::max(window.Width(), window.Height()) / 8.0)) return;
    // Passing 1 again keeps the size test in force at each deeper level, so the descent ends when
    // nodes become small on screen and not at a fixed depth.
    next = 1;
  }
  for (VGQuad* child : m_children) {
    if (!child) continue;
    CFRect childWorld = child->GetRect();
    CRect childPixels;
    if (!map->MapToClient(&childWorld, &childPixels)) continue;
    // Bounds are inflated by a pixel: a node that only touches the region may still hold a part of it.
    childPixels.InflateRect(1, 1);
    if (rgn.RectInRegion(&childPixels)) child->Draw(dc, map, rgn, next, minPixels);
  }
}

void VGQuad::EnsureLoaded() {
  if (m_flags & kObjectsLoaded) return;
  const int loaded = (m_flags & kTileOpen) ? LoadObjectsFromTile() : LoadObjects();
  // A loader result of 0 also marks the node as loaded, otherwise each later call would try to
  // load it again.
  if (!loaded) m_flags |= kObjectsLoaded | kEntriesLoaded;
}

void VGQuad::UnloadObjects() {
  for (IndexEntry* entry : m_entries) entry->DropObject();
}

void VGQuad::Unload() {
  if (m_flags & kChanged) {
    // Changes must reach the tile before UnloadObjects drops the objects.
    SaveTile();
    m_flags &= static_cast<std::uint16_t>(~(kChanged | kObjectsLoaded));
  }
  UnloadObjects();
}

// Moves objects that now fit a quadrant out of this node. The child's AddObject carries each one
// on to its final depth, so one call is enough for the objects held here.
int VGQuad::PushDown() {
  if (m_entries.empty() && m_entryCount == 0) return 0;
  EnsureLoaded();
  if (m_level >= kMaxLevel) return 1;
  for (auto it = m_entries.begin(); it != m_entries.end();) {
    IndexEntry* entry = *it;
    // Without an object there is no position to test, so the entry stays where it is.
    if (!entry->object) {
      ++it;
      continue;
    }
    CFRect position = entry->object->GetPosition(1);
    const int quadrant = GetInsertQuadrant(position);
    if (quadrant < 0) {
      ++it;
      continue;
    }
    CBaseObj* obj = entry->object;
    // Detached first, because deleting the entry would otherwise take the object with it while it
    // is being handed to the child.
    entry->object = nullptr;
    delete entry;
    it = m_entries.erase(it);
    GetChild(quadrant)->AddObject(obj, position);
  }
  MarkChanged();
  return 1;
}

std::string VGQuad::TileName() const {
  if (!m_tree) return std::string();
  // Level 2, code 14 gives "_2_14.tm". The level has to be in the name because codes repeat
  // between levels.
  return m_tree->FilePath("_" + std::to_string(m_level) + "_" + std::to_string(m_code) + ".tm");
}

// The tree -------------------------------------------------------------------------------------------

VGQuadTree::VGQuadTree() : m_extent(0, 0, 0, 0) {}

VGQuadTree::VGQuadTree(CFRect& extent) : VGQuadTree() { Init(extent); }

VGQuadTree::~VGQuadTree() {
  delete m_root;
  m_nodes.DelAll(nullptr);
}

void VGQuadTree::Init(CFRect& extent) {
  extent.NormalizeRect();
  delete m_root;
  // The list only points at nodes that went with the old root, so it has to be emptied too.
  m_nodes.DelAll(nullptr);
  m_extent = extent;
  m_root = new VGQuad(this, nullptr, 0);
  m_root->m_flags = VGQuad::kObjectsLoaded | VGQuad::kEntriesLoaded;
  m_root->GetRect();
}

void VGQuadTree::AddObject(CBaseObj* obj, CFRect* rect) {
  if (!obj) return;
  if (!m_root) {
    obj->Delete();  // the tree took it and has nowhere to keep it
    return;
  }
  // Worked on as a copy, since the descent normalizes the rectangle in place and the caller's must
  // stay as it was.
  CFRect position = rect ? *rect : obj->GetPosition(1);
  m_root->AddObject(obj, position);
  m_modified = true;
}

int VGQuadTree::RemoveObject(CBaseObj* obj) {
  if (!obj || !m_root) return 0;
  CFRect r = obj->GetPosition(1);
  VGQuad* node = m_root;
  // No object is ever filed below the deepest level insertion reaches.
  while (node->m_level < VGQuad::kMaxLevel) {
    const int quadrant = node->GetQuadrant(r);
    if (quadrant < 0) break;
    node = node->GetChild(quadrant);
  }
  // The object itself filed in another node (a damaged index put it there, or it moved since it
  // was filed) is not taken out: handed back, it would have two owners. It stays the tree's.
  bool here = false;
  for (IndexEntry* entry : node->m_entries) here = here || entry->object == obj;
  if (!here && HoldsObject(obj)) return 0;
  return node->RemoveObject(obj);
}

int VGQuadTree::MoveObject(CBaseObj*, CFRect&, CFRect&) {
  TRACE("%s\n", "VGQuadTree::MoveObject: 移动对象的程序尚未完成!");
  return 0;
}

void VGQuadTree::Draw(CDC* dc, CTransDriver* map, CRgn& rgn) {
  if (!m_root || !dc || !map) return;
  // With 4 levels, the three generations below the root are reached without the window size test,
  // which first applies on leaving the third. Nodes and objects under 3 pixels both ways are
  // skipped.
  m_root->Draw(dc, map, rgn, 4, 3);
}

CEasyList* VGQuadTree::BoxSelect(CFRect, int) { return nullptr; }
CEasyList* VGQuadTree::PolySelect(CFPoint*, int, int) { return nullptr; }
CEasyList* VGQuadTree::CircleSelect(CFPoint, double, int) { return nullptr; }

namespace {

// Visits a node before its children. The visitor is passed by value, so results have to go out
// through captured references.
template <class Visit>
void Walk(VGQuad* node, Visit visit) {
  if (!node) return;
  visit(node);
  for (int i = 0; i < 4; ++i) Walk(node->PeekChild(i), visit);
}

}  // namespace

int VGQuadTree::GetObjectCount() {
  long long total = 0;
  Walk(m_root, [&](VGQuad* node) { total += node->GetCount(); });
  // Added up in 64 bits and capped, so a huge total cannot turn negative.
  return total > INT32_MAX ? INT32_MAX : static_cast<int>(total);
}

// Compares addresses and loads nothing: an entry whose object is not in memory cannot be pointing
// at obj.
bool VGQuadTree::HoldsObject(CBaseObj* obj) {
  bool found = false;
  Walk(m_root, [&](VGQuad* node) {
    for (IndexEntry* entry : node->m_entries) found = found || (obj && entry->object == obj);
  });
  return found;
}

// Loads every node on the way. The collected pointers still belong to the tree.
void VGQuadTree::CollectObjects(std::vector<CBaseObj*>& out) {
  Walk(m_root, [&](VGQuad* node) {
    node->EnsureLoaded();
    for (IndexEntry* entry : node->m_entries) {
      if (entry->object) out.push_back(entry->object);
    }
  });
}

void VGQuadTree::CollectNodes() {
  m_nodes.DelAll(nullptr);
  if (!m_root) return;
  std::vector<VGQuad*> queue{m_root};
  // Breadth first, so each parent precedes its children. The vector grows during the loop, which
  // is why it is walked by index.
  for (std::size_t i = 0; i < queue.size(); ++i) {
    m_nodes.AddLast(queue[i]);
    for (int q = 0; q < 4; ++q) {
      if (VGQuad* child = queue[i]->PeekChild(q)) queue.push_back(child);
    }
  }
}

// Searches m_nodes and not the tree, so the list must be filled first. Of two records with the
// same code and level, the first is found.
VGQuad* VGQuadTree::FindNodeByCode(int code, short level) {
  for (int i = 0; i < m_nodes.GetListLen(); ++i) {
    auto* node = static_cast<VGQuad*>(m_nodes.GetNth(i));
    if (node && node->m_code == code && node->m_level == level) return node;
  }
  return nullptr;
}

void VGQuadTree::LinkNodes() {
  // The old tree goes first, so m_nodes must not hold any of its nodes at this point.
  delete m_root;
  m_root = nullptr;
  for (int i = 0; i < m_nodes.GetListLen(); ++i) {
    auto* node = static_cast<VGQuad*>(m_nodes.GetNth(i));
    if (!node) continue;
    VGQuad* parent = FindNodeByCode(node->m_parentCode, node->m_parentLevel);
    if (parent && parent != node) {
      node->SetParent(parent);
    } else {
      // A record with no parent in the list, or one that names itself, becomes the root; if there
      // are several, the last one wins.
      m_root = node;
    }
  }
  if (m_root) m_root->m_parent = nullptr;
  // Nodes the root does not reach (earlier parentless records, records whose parent is on no
  // level above them, records displaced by a duplicate) have no owner: free them here.
  std::vector<VGQuad*> reachable;
  Walk(m_root, [&](VGQuad* node) { reachable.push_back(node); });
  std::sort(reachable.begin(), reachable.end());
  std::vector<VGQuad*> orphans;
  // Orphans are gathered before any is deleted, because removing from the list while counting
  // through it would shift the positions.
  for (int i = 0; i < m_nodes.GetListLen(); ++i) {
    auto* node = static_cast<VGQuad*>(m_nodes.GetNth(i));
    if (node && !std::binary_search(reachable.begin(), reachable.end(), node)) orphans.push_back(node);
  }
  for (VGQuad* orphan : orphans) {
    for (VGQuad*& child : orphan->m_children) child = nullptr;  // each is an orphan too, freed on its own
    m_nodes.Del(orphan, nullptr);
    delete orphan;
  }
}

void VGQuadTree::FindNodes(CFRect& rect, CEasyList& out) {
  out.DelAll(nullptr);
  if (!m_root) return;
  rect.NormalizeRect();
  auto ratio = [](double whole, double part) {
    // A side of zero, or a ratio that is not finite, counts as the deepest level searched.
    if (!(part > 0)) return 6.0;
    const double q = whole / part;
    return std::isfinite(q) ? q : 6.0;
  };
  // The larger ratio, cut to a whole number from 0 to 6, is used directly as the level: an extent
  // of 1000 by 1000 and a rectangle 300 wide and 200 high give 3.33 and 5, so level 5.
  double level = std::max(ratio(m_extent.Height(), rect.Height()), ratio(m_extent.Width(), rect.Width()));
  level = std::min(6.0, std::max(0.0, std::trunc(level)));
  const auto wanted = static_cast<short>(level);
  Walk(m_root, [&](VGQuad* node) {
    if (node->m_level == wanted && node->GetRect().Overlaps(&rect)) out.AddLast(node);
  });
  // No overlapping node at that level means the root stands in, so the result is empty only when
  // there is no tree.
  if (out.GetListLen() == 0) out.AddLast(m_root);
}
