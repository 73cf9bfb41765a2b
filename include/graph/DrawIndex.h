// The objects of a feature layer filed by their drawn extent, so that redrawing a small region
// visits only the objects near it. The layer's own quad tree files objects by position and only
// while the layer is locked; this index is kept by the layer's drawing alone and follows objects
// that change their extent while the list stays as it is.
//
// Answers are candidates: a superset of the objects whose extent, as last filed, meets the area,
// in list order. The caller makes its own exact test on each, then files the extent the object has
// afterwards (Refile), so an object that moved or grew while it was redrawn is found at its new
// place next time.
#pragma once

#include <memory>
#include <vector>

#include "graph/FGeometry.h"

class CBaseObj;
class CEasyList;
class QuadTree;

class DrawIndex {
 public:
  // Files every object of the list (null entries are left out) by GetPosition(0).
  explicit DrawIndex(CEasyList& objects);
  ~DrawIndex();
  DrawIndex(const DrawIndex&) = delete;
  DrawIndex& operator=(const DrawIndex&) = delete;

  // Whether the index was made for a list of that many entries.
  bool Fits(int entries) const { return static_cast<int>(m_Filed.size()) == entries; }
  // Whether area holds every filed extent: then walking the list costs less than asking.
  bool Covers(const CFRect& area) const;
  // List positions, ascending and unique, of every object whose filed extent may meet area.
  // withMarked adds the positions marked at filing (objects drawn wherever the region is).
  std::vector<int> Candidates(const CFRect& area, bool withMarked);
  // Files the object at position with the extent it has now, when that differs from the filed one,
  // and notes it among the labelled ones when it has come to carry a label.
  void Refile(int position, CBaseObj* obj);
  // List positions, ascending, of every object that carried a dynamic label when it was filed or
  // drawn since. A label is given or taken only through its layer, which drops the index then.
  std::vector<int> Labelled();

 private:
  static constexpr int kMostMoved = 64;
  void Rebuild();
  void NoteLabel(int position, CBaseObj* obj);

  CEasyList& m_Objects;
  std::unique_ptr<QuadTree> m_Tree;
  CFRect m_Bounds;
  std::vector<CFRect> m_Filed;        // by list position
  std::vector<int> m_Moved;           // positions filed outside the tree since it was made
  std::vector<int> m_Marked;          // positions of objects drawn outside the region too
  std::vector<int> m_Labelled;        // positions of objects with a dynamic label, unordered
  std::vector<char> m_IsLabelled;     // by list position
  std::vector<unsigned> m_Seen;       // by list position: the query that last took it
  unsigned m_Query = 0;
};
