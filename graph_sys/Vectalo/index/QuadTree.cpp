// The in-memory quad tree of a feature layer.
#include "graph/QuadTree.h"

#include <algorithm>

#include "graph/Global.h"

// The centre is taken after normalizing, as GetQuadrant compares against ordered edges.
Quad::Quad(Quad* parent, CFRect& rect) : m_Rect(rect), m_pParent(parent) {
  m_Rect.NormalizeRect();
  m_Center = CFPoint((m_Rect.left + m_Rect.right) / 2, (m_Rect.top + m_Rect.bottom) / 2);
}

Quad::~Quad() {
  m_Entries.DelAll(nullptr);
  for (Quad*& child : m_pChildren) {
    delete child;
    child = nullptr;
  }
}

// Bit 0 of the result means right of the centre, bit 1 beyond it in y. In a quad from 0 to 100, x
// 10 to 20 with y 60 to 70 gives 2. A rectangle that leaves the quad, or touches a centre line,
// gives -1 and belongs to this node. The caller's rectangle is normalized in place.
int Quad::GetQuadrant(CFRect& r) {
  r.NormalizeRect();
  if (r.left < m_Rect.left || r.top < m_Rect.top || r.right > m_Rect.right || r.bottom > m_Rect.bottom) return -1;
  if (r.left > m_Center.x) {
    if (r.top > m_Center.y) return 3;
    if (r.bottom < m_Center.y) return 1;
  } else if (r.right < m_Center.x) {
    if (r.top > m_Center.y) return 2;
    if (r.bottom < m_Center.y) return 0;
  }
  return -1;
}

Quad* Quad::GetChild(int index) {
  if (index < 0 || index > 3) return nullptr;
  if (!m_pChildren[index]) {
    const double cx = m_Center.x;
    const double cy = m_Center.y;
    CFRect r = m_Rect;
    switch (index) {
      case 0: r.SetRect(m_Rect.left, m_Rect.top, cx, cy); break;
      case 1: r.SetRect(cx, m_Rect.top, m_Rect.right, cy); break;
      case 2: r.SetRect(m_Rect.left, cy, cx, m_Rect.bottom); break;
      default: r.SetRect(cx, cy, m_Rect.right, m_Rect.bottom); break;
    }
    m_pChildren[index] = new Quad(this, r);
  }
  return m_pChildren[index];
}

// Creates children on the way down, until the rectangle no longer fits into one quadrant.
Quad* Quad::LocateNode(CFRect& rect) {
  Quad* node = this;
  for (;;) {
    const int quadrant = node->GetQuadrant(rect);
    if (quadrant < 0) return node;
    node = node->GetChild(quadrant);
  }
}

// Descends through existing children only and stops at the last one found.
Quad* Quad::FindNode(CFRect& rect) {
  Quad* node = this;
  for (;;) {
    const int quadrant = node->GetQuadrant(rect);
    Quad* child = node->PeekChild(quadrant);
    if (!child) return node;
    node = child;
  }
}

// Adds whole nodes without testing single entries, so the list holds candidates. Unless all is
// set, a node whose longer side is below dispMinDistance is left out with its subtree.
void Quad::Search(CFRect& rect, CEasyList* out, int all) {
  if (!Overlaps(rect)) return;
  if (!all && std::max(m_Rect.Width(), m_Rect.Height()) < CGlobal::dispMinDistance) return;
  out->AddList(&m_Entries);
  for (Quad* child : m_pChildren) {
    if (child) child->Search(rect, out, all);
  }
}

CEasyList* Quad::CollectAll(CEasyList* out) {
  out->AddList(&m_Entries);
  for (Quad* child : m_pChildren) {
    if (child) child->CollectAll(out);
  }
  return out;
}

QuadTree::QuadTree(CFRect& extent) {
  CFRect normal = extent;
  normal.NormalizeRect();
  m_pRoot = new Quad(nullptr, normal);
}

QuadTree::~QuadTree() { delete m_pRoot; }

void QuadTree::AddObject(CFRect& rect, void* entry) {
  // Only a rectangle with room inside it may create nodes: points and flat lines would otherwise
  // send the descent down until the halving runs out of precision.
  const bool hasArea = rect.Width() > 0 && rect.Height() > 0;
  Quad* node = hasArea ? m_pRoot->LocateNode(rect) : m_pRoot->FindNode(rect);
  node->AddObject(entry);
}

// The caller owns the new list, which may be empty; the same goes for SearchAll and GetAllObjects.
CEasyList* QuadTree::SearchVisible(CFRect& rect) {
  auto* out = new CEasyList;
  m_pRoot->Search(rect, out, 0);
  return out;
}

CEasyList* QuadTree::SearchAll(CFRect& rect) {
  auto* out = new CEasyList;
  m_pRoot->Search(rect, out, 1);
  return out;
}

CEasyList* QuadTree::GetAllObjects() { return m_pRoot->CollectAll(new CEasyList); }
