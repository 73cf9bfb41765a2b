// The in-memory quad tree of a feature layer: built in one pass over the layer's objects, never
// changed afterwards, answering rectangle queries with the entries (list positions) of every node
// that overlaps the area. Entries are reported by node, not by their own rectangle: callers test
// each object's rectangle themselves.
//
// A rectangle of positive width and height goes down to the deepest node whose quadrant strictly
// holds it, creating children on the way; points and flat lines go only through children that
// already exist. Nothing limits the depth other than the rectangle's size against the extent.
#pragma once

#include <cstdint>

#include "EasyList.h"
#include "compat/wintypes.h"
#include "graph/FGeometry.h"

class AFX_EXT_CLASS Quad {
 public:
  Quad(Quad* parent, CFRect& rect);
  ~Quad();
  Quad(const Quad&) = delete;
  Quad& operator=(const Quad&) = delete;

  Quad* GetParent() { return m_pParent; }
  CEasyList* GetObjectList() { return &m_Entries; }
  CFRect& GetRect() { return m_Rect; }
  // Closed bounds; both rectangles are normalised in place.
  BOOL Overlaps(CFRect& rect) { return m_Rect.Overlaps(&rect); }
  void AddObject(void* entry) { m_Entries.AddLast(entry); }
  // 0..3 when rect lies inside this node and strictly inside one quadrant, else -1.
  int GetQuadrant(CFRect& rect);
  // The child of that quadrant, created when missing.
  Quad* GetChild(int index);
  // The child of that quadrant, or null; nothing is created.
  Quad* PeekChild(int index) { return index >= 0 && index < 4 ? m_pChildren[index] : nullptr; }
  Quad* LocateNode(CFRect& rect);
  Quad* FindNode(CFRect& rect);
  // Appends the entries of every node that overlaps rect; unless all, nodes smaller than
  // CGlobal::dispMinDistance are left out with everything below them.
  void Search(CFRect& rect, CEasyList* out, int all);
  CEasyList* CollectAll(CEasyList* out);

 private:
  CFRect m_Rect;
  CFPoint m_Center;
  Quad* m_pParent;
  CEasyList m_Entries;
  Quad* m_pChildren[4] = {nullptr, nullptr, nullptr, nullptr};
};

class AFX_EXT_CLASS QuadTree {
 public:
  explicit QuadTree(CFRect& extent);
  ~QuadTree();
  QuadTree(const QuadTree&) = delete;
  QuadTree& operator=(const QuadTree&) = delete;

  // rect is normalised in place after its width and height chose the insertion rule.
  void AddObject(CFRect& rect, void* entry);
  // New lists owned by the caller; never null.
  CEasyList* SearchVisible(CFRect& rect);
  CEasyList* SearchAll(CFRect& rect);
  CEasyList* GetAllObjects();
  Quad* GetRoot() { return m_pRoot; }

 private:
  Quad* m_pRoot;
};

// Entries are list positions carried as pointer-sized values.
inline void* QuadEntry(int position) { return reinterpret_cast<void*>(static_cast<std::intptr_t>(position)); }
inline int QuadPosition(void* entry) { return static_cast<int>(reinterpret_cast<std::intptr_t>(entry)); }
