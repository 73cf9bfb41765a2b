// Selecting a feature layer's objects by box, polygon and circle; lookups by code and road name.
#include <string_view>

#include "compat/diag.h"
#include "compat/gbk.h"
#include "graph/BaseObj.h"
#include "graph/FeatureLayer.h"
#include "graph/Grid.h"
#include "graph/LiveDataText.h"
#include "graph/ObjContainer.h"
#include "graph/QuadTree.h"
#include "graph/VGQuadTree.h"

namespace {

// Finds a layer's objects by area, by code or by road name. The box, polygon and circle methods
// each work out a bounding rectangle and pass Select a test for the exact shape; Select narrows
// the candidates by extent, then applies the test. The result is a new list that the caller
// deletes, holding objects that still belong to the layer, or null when nothing was found.
// Searches by code and name walk the whole object list instead.
constexpr FT_TYPE kSelectableRoadFeature = 102;

// The group objects whose children a selection may return. Groups answer IsContainer with the
// root object's 0, so their shape code marks them as well.
CObjContainer* AsGroup(CBaseObj* obj) {
  if (!obj->IsContainer() && obj->GetObjectShape() != SHAPE_CONTAINER) return nullptr;
  return dynamic_cast<CObjContainer*>(obj);
}

}  // namespace

// Candidates come from the quad tree (sorted positions) or the whole list; each must have a drawn
// extent that meets the bounds before it is offered to its own test.
template <class Test>
CEasyList* CFeatureLayer::Select(CFRect bounds, int mode, int intoGroups, bool topFirst, Test test) {
  // File-indexed layers are not searched here; BoxSelect sends them to their own index before this
  // point.
  if (m_nIndexType != 0) return nullptr;
  CEasyList* entries = Candidates(bounds, false);
  const int count = entries ? entries->GetListLen() : m_ObjectList.GetListLen();
  if (count == 0) {
    delete entries;
    return nullptr;
  }
  auto* result = new CEasyList;
  // With a mode other than 0 or 1 nothing is tested, and the result is null.
  if (mode == 0 || mode == 1) {
    for (int k = 0; k < count; ++k) {
      // Later objects lie on top when drawn, so counting down returns the topmost first: 5
      // candidates are visited as 4, 3, 2, 1, 0.
      const int at = topFirst ? count - 1 - k : k;
      const int position = entries ? QuadPosition(entries->GetNth(at)) : at;
      CBaseObj* obj = ObjectAt(position);
      if (!obj) continue;
      CFRect extent = obj->GetPosition(0);
      CFRect area = bounds;
      if (!extent.Overlaps(&area) || !test(obj)) continue;
      // A group must pass the test itself, and then its passing children are returned in its
      // stead. If none of them pass, it adds nothing. The search goes one level deep, so a group
      // inside a group is returned as a child.
      auto* group = intoGroups ? AsGroup(obj) : nullptr;
      if (group) {
        CEasyList* children = group->GetObjectList();
        for (int c = 0; c < children->GetListLen(); ++c) {
          auto* child = static_cast<CBaseObj*>(children->GetNth(c));
          if (child && test(child)) result->AddLast(child);
        }
      } else {
        result->AddLast(obj);
      }
    }
  }
  delete entries;
  // An empty result becomes null, so callers have one case to test for.
  if (result->GetListLen() == 0) {
    delete result;
    return nullptr;
  }
  return result;
}

CEasyList* CFeatureLayer::BoxSelect(CFRect box, int mode, int intoGroups) {
  if (m_nIndexType == 1) return m_pGrid ? m_pGrid->BoxSelect(box, mode) : nullptr;
  if (m_nIndexType == 2) return m_pVGQuadTree ? m_pVGQuadTree->BoxSelect(box, mode) : nullptr;
  // Lets the box be given from any corner. The lambda captures box by reference, so the objects'
  // tests see the normalized one too.
  box.NormalizeRect();
  return Select(box, mode, intoGroups, false, [&](CBaseObj* obj) { return obj->SearchByBox(box, mode) != 0; });
}

CEasyList* CFeatureLayer::PolySelect(CFPoint* points, int count, int mode, int intoGroups) {
  ASSERT(points != nullptr && count >= 1);
  if (!points || count < 1) return nullptr;
  // Starting from the first point, not from zero, keeps the origin out of the bounds. Points
  // (3,4), (7,1) and (5,9) give left 3, top 1, right 7, bottom 9.
  CFRect bounds(points[0].x, points[0].y, points[0].x, points[0].y);
  for (int i = 1; i < count; ++i) {
    if (points[i].x < bounds.left) bounds.left = points[i].x;
    if (points[i].y < bounds.top) bounds.top = points[i].y;
    if (points[i].x > bounds.right) bounds.right = points[i].x;
    if (points[i].y > bounds.bottom) bounds.bottom = points[i].y;
  }
  return Select(bounds, mode, intoGroups, true,
                [&](CBaseObj* obj) { return obj->SearchByPolygon(count, points, mode) != 0; });
}

CEasyList* CFeatureLayer::CircleSelect(CFPoint centre, double radius, int mode, int intoGroups) {
  // Centre (10,10) with radius 3 gives 7 to 13 both ways. An object in a corner of that square
  // passes the extent test and is left to SearchByCircle.
  const CFRect bounds(centre.x - radius, centre.y - radius, centre.x + radius, centre.y + radius);
  return Select(bounds, mode, intoGroups, true,
                [&](CBaseObj* obj) { return obj->SearchByCircle(centre, radius, mode) != 0; });
}

CBaseObj* CFeatureLayer::FindObject(const char* code) {
  ASSERT(code != nullptr);
  if (!code) return nullptr;
  const FT_TYPE type = GetFeatureType();
  // Codes are looked up only in power layers and in layers of these three feature types.
  if (!IsPower() && type != 53 && type != 252 && type != 253) return nullptr;
  for (int i = 0; i < m_ObjectList.GetListLen(); ++i) {
    CBaseObj* obj = ObjectAt(i);
    CString objectCode;
    // The first object in list order wins if several share the code.
    if (obj && vectalo::ReadObjectCode(obj, objectCode) && objectCode == code) return obj;
  }
  return nullptr;
}

void CFeatureLayer::SearchByName(const char* text, CEasyList& positions, CStringArray& names) {
  ASSERT(text != nullptr);
  // Both outputs are emptied before any early return, so old results never remain.
  positions.DelAll(nullptr);
  names.RemoveAll();
  if (!text || GetFeatureType() != kSelectableRoadFeature || m_ObjectList.GetListLen() == 0) return;
  for (int i = 0; i < m_ObjectList.GetListLen(); ++i) {
    CBaseObj* obj = ObjectAt(i);
    CString name;
    if (!obj || obj->GetObjectShape() != SHAPE_ROADSECT ||
        !vectalo::ReadLiveText(vectalo::LiveText::kRoadName, obj, name)) {
      continue;
    }
    // By characters: a match must begin on a character boundary of the road name.
    if (gbk::Find(std::string_view(name), std::string_view(text)) < 0) continue;
    // The two outputs are filled in step: entry k of one belongs to entry k of the other.
    // Positions are stored in the tree's entry form, to be read back with QuadPosition.
    positions.AddLast(QuadEntry(i));
    names.Add(name);
  }
}

// Returns 0 and leaves rect unchanged when there is no object at the index.
int CFeatureLayer::GetObjectPos(int index, CFRect& rect) {
  CBaseObj* obj = ObjectAt(index);
  if (!obj) return 0;
  rect = obj->GetPosition(0);
  return 1;
}
