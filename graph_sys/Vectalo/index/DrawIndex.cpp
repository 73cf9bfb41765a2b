// The objects of a feature layer filed by drawn extent, for redrawing by region.
#include "graph/DrawIndex.h"

#include <algorithm>

#include "EasyList.h"
#include "graph/BaseObj.h"
#include "graph/QuadTree.h"

namespace {

// Objects with this style bit are drawn whatever region is redrawn.
constexpr unsigned kDrawnEverywhere = 0x10;

CFRect DrawnExtent(CBaseObj* obj) {
  CFRect extent = obj->GetPosition(0);
  extent.NormalizeRect();
  return extent;
}

// Edges that touch count as meeting: answers may hold spare candidates, never miss one.
bool Meets(const CFRect& a, const CFRect& b) {
  return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

bool SameRect(const CFRect& a, const CFRect& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

}  // namespace

DrawIndex::DrawIndex(CEasyList& objects) : m_Objects(objects) { Rebuild(); }

DrawIndex::~DrawIndex() = default;

void DrawIndex::Rebuild() {
  const int count = m_Objects.GetListLen();
  m_Filed.assign(static_cast<size_t>(count), CFRect(0, 0, 0, 0));
  m_Seen.assign(static_cast<size_t>(count), 0);
  m_Query = 0;
  m_Moved.clear();
  m_Marked.clear();
  m_Labelled.clear();
  m_IsLabelled.assign(static_cast<size_t>(count), 0);
  bool any = false;
  for (int i = 0; i < count; ++i) {
    auto* obj = static_cast<CBaseObj*>(m_Objects.GetNth(i));
    if (!obj) continue;
    const CFRect extent = DrawnExtent(obj);
    m_Filed[static_cast<size_t>(i)] = extent;
    if (static_cast<unsigned>(obj->GetStyle()) & kDrawnEverywhere) m_Marked.push_back(i);
    NoteLabel(i, obj);
    if (!any) {
      m_Bounds = extent;
      any = true;
      continue;
    }
    m_Bounds.left = std::min(m_Bounds.left, extent.left);
    m_Bounds.top = std::min(m_Bounds.top, extent.top);
    m_Bounds.right = std::max(m_Bounds.right, extent.right);
    m_Bounds.bottom = std::max(m_Bounds.bottom, extent.bottom);
  }
  m_Tree.reset();
  if (!any) return;
  m_Tree = std::make_unique<QuadTree>(m_Bounds);
  for (int i = 0; i < count; ++i) {
    if (!m_Objects.GetNth(i)) continue;
    CFRect extent = m_Filed[static_cast<size_t>(i)];
    m_Tree->AddObject(extent, QuadEntry(i));
  }
}

bool DrawIndex::Covers(const CFRect& area) const {
  if (!m_Tree) return true;
  return area.left <= m_Bounds.left && area.top <= m_Bounds.top && area.right >= m_Bounds.right &&
         area.bottom >= m_Bounds.bottom && m_Moved.empty();
}

std::vector<int> DrawIndex::Candidates(const CFRect& area, bool withMarked) {
  std::vector<int> out;
  if (++m_Query == 0) {
    std::fill(m_Seen.begin(), m_Seen.end(), 0u);
    m_Query = 1;
  }
  const int count = static_cast<int>(m_Filed.size());
  auto take = [&](int position) {
    if (position < 0 || position >= count || m_Seen[static_cast<size_t>(position)] == m_Query) return;
    m_Seen[static_cast<size_t>(position)] = m_Query;
    out.push_back(position);
  };
  if (m_Tree) {
    CFRect query = area;
    std::unique_ptr<CEasyList> entries(m_Tree->SearchAll(query));
    CFRect wanted = area;
    wanted.NormalizeRect();
    // The tree answers by its cells, which hold many objects beside the area: the extents filed
    // last narrow that down without reading the objects.
    for (int i = 0; i < entries->GetListLen(); ++i) {
      const int position = QuadPosition(entries->GetNth(i));
      if (position >= 0 && position < count && Meets(m_Filed[static_cast<size_t>(position)], wanted)) take(position);
    }
  }
  for (int position : m_Moved) take(position);
  if (withMarked) {
    for (int position : m_Marked) take(position);
  }
  std::sort(out.begin(), out.end());
  return out;
}

void DrawIndex::NoteLabel(int position, CBaseObj* obj) {
  char& noted = m_IsLabelled[static_cast<size_t>(position)];
  if (noted || !obj->HasDynaLabel()) return;
  noted = 1;
  m_Labelled.push_back(position);
}

std::vector<int> DrawIndex::Labelled() {
  std::sort(m_Labelled.begin(), m_Labelled.end());
  return m_Labelled;
}

void DrawIndex::Refile(int position, CBaseObj* obj) {
  if (!obj || position < 0 || position >= static_cast<int>(m_Filed.size())) return;
  NoteLabel(position, obj);
  const CFRect extent = DrawnExtent(obj);
  CFRect& filed = m_Filed[static_cast<size_t>(position)];
  if (SameRect(filed, extent)) return;
  filed = extent;
  // The tree keeps its entry at the old place (a spare candidate); the moved list answers for the
  // new one until there are enough of them to make the tree again.
  if (std::find(m_Moved.begin(), m_Moved.end(), position) == m_Moved.end()) m_Moved.push_back(position);
  if (static_cast<int>(m_Moved.size()) > kMostMoved) Rebuild();
}
