// Deleting objects of the power network with the network kept whole: partners release their
// records, a node between two link lines gives way to one merged line, lines hanging on a deleted
// device go with it or meet again at a new node. Every removal goes to the pending removals and
// every new object to the pending adds, so the caller's step gives back both sides. What can
// refuse (removal outside the work layer, an add the work layer refuses) is asked before any
// record changes: a refused delete changes nothing.
#include <algorithm>
#include <map>
#include <vector>

#include "Drafton/NewObjectDefaults.h"
#include "LinksRoom.h"
#include "graph/BaseLine.h"
#include "graph/BaseObj.h"
#include "graph/FeatureLayer.h"
#include "graph/LinkLine.h"
#include "graph/LinkNode.h"
#include "graph/VGGraph.h"
#include "LinkRecordNames.h"

namespace {

using drafton_links::RecordNames;

// Copies the array from GetLinkedObjects into a vector, each partner once in first-found order,
// and frees it. The single entries matter: DeleteLinkNode and DetachDevice decide by the number of
// partners.
std::vector<CBaseObj*> Linked(CViewWnd* canvas, CBaseObj* obj) {
  CBaseObj** array = nullptr;
  const int n = canvas->GetLinkedObjects(obj, array);
  std::vector<CBaseObj*> out;
  for (int i = 0; i < n; ++i) {
    if (std::find(out.begin(), out.end(), array[i]) == out.end()) out.push_back(array[i]);
  }
  delete[] array;
  return out;
}

// A link line's end e is taken by a record naming something other than ignore.
bool EndTaken(CBaseObj* line, int e, CBaseObj* ignore) {
  LINKINFO_ARRAY* links = line->Link();
  // A line with too few records counts as free at that end, so a missing slot and an empty one
  // read alike.
  if (!links || e >= links->GetSize()) return false;
  const STRUCT_LINKINFO& r = links->GetAt(e);
  // The index 0xFFFF marks an empty slot. Passing the object about to go as ignore asks how the
  // end will stand once that object's records are released.
  return r.nPointIndex != 0xFFFF && !(ignore && RecordNames(r, ignore));
}

// True only when the object is in the work layer and that layer is editable. A null graph or
// object gives false, so the callers refuse.
bool InWorkLayer(CVGGraph* graph, CBaseObj* obj) {
  CFeatureLayer* work = graph ? graph->GetWorkLayer() : nullptr;
  return work && obj && work->GetObjects()->Find(obj) >= 0 && work->IsEditable();
}

}  // namespace

void CViewWnd::ReversePoints(CFPoint* points, int count) {
  if (!points || count < 2) return;
  std::reverse(points, points + count);
}

// Hands the connection at one end of a line over to another line: the partner's record is
// rewritten to name the new line, and the new line gets a record of its own. The old line's record
// stays, so the old line is meant to be deleted afterwards, as MergeLinkLines does.
void CViewWnd::CarryEndLink(CBaseObj* from, int fromEnd, CBaseObj* to, int toEnd, bool copyMissing) {
  LINKINFO_ARRAY* links = from ? from->Link() : nullptr;
  if (!links || !to || fromEnd < 0 || fromEnd >= links->GetSize()) return;
  const STRUCT_LINKINFO record = links->GetAt(fromEnd);
  if (record.nPointIndex == 0xFFFF) return;
  CBaseObj** linked = nullptr;
  const int n = GetLinkedObjectsAt(from, linked, record.nPointIndex);
  CBaseObj* partner = nullptr;
  for (int i = 0; i < n; ++i) {
    // Object ID and feature type must both match, the same pair a record stores.
    if (linked[i]->GetObjectID() == record.nObjectID &&
        static_cast<WORD>(linked[i]->GetFeatureType()) == record.nFeatureType) {
      partner = linked[i];
    }
  }
  delete[] linked;
  if (!partner) {
    if (!copyMissing) return;
    // Kept as it was, so that nothing of an older file is lost.
    NoteChange(to);
    LINKINFO_ARRAY* mine = to->Link();
    STRUCT_LINKINFO copy = record;
    copy.nPointIndex = static_cast<WORD>(toEnd);
    // Empty records pad the array up to toEnd, since SetAt needs an existing slot. With toEnd 1
    // and no records yet, two are added and the second is overwritten.
    STRUCT_LINKINFO empty{0xFFFF, 0xFFFF, 0xFFFFFFFF};
    while (mine->GetSize() <= toEnd) mine->Add(empty);
    mine->SetAt(toEnd, copy);
    return;
  }
  LINKINFO_ARRAY* theirs = partner->Link();
  for (int k = 0; k < theirs->GetSize(); ++k) {
    STRUCT_LINKINFO r = theirs->GetAt(k);
    if (!RecordNames(r, from)) continue;
    // Noted before SetAt, so that the step holds the partner's old record. Only the type and ID
    // change; the partner's own point index stays, and so does its connection point.
    NoteChange(partner);
    r.nFeatureType = static_cast<WORD>(to->GetFeatureType());
    r.nObjectID = to->GetObjectID();
    theirs->SetAt(k, r);
    break;
  }
  AddLinkRecord(to, partner, toEnd);
  RedrawObject(partner, FALSE);
}

// Returns 0 with nothing changed when the object may not be removed. Otherwise the partners
// release their records, the object leaves the selection and its layer, and the place it covered
// is redrawn.
BYTE CViewWnd::DeleteObjectWithLinks(CBaseObj* obj, BOOL keep, BOOL tidyNodes) {
  if (!obj || !CanRemoveObject(obj)) return 0;
  // Collected before the records go, because the tidying below still needs to know which nodes
  // were connected.
  const std::vector<CBaseObj*> linked = Linked(this, obj);
  std::vector<CBaseObj*> copy = linked;
  if (!copy.empty()) RemoveLinksTo(copy.data(), static_cast<int>(copy.size()), obj);
  // The bound is taken while the object is still in place; it is the area to repaint after the
  // removal.
  CRect area = GetObjectBound(obj);
  RemoveFromSelection(obj);
  RemoveObject(obj, keep);
  if (!area.IsRectEmpty()) RedrawRect(&area, FALSE);
  if (tidyNodes) {
    for (CBaseObj* other : linked) {
      // A node that had three lines now has two and is merged away; one with three or more left
      // refuses and stays. DeleteLinkNode makes its own deletions without tidying, so the effect
      // does not run on through the network.
      if (other->GetObjectShape() == SHAPE_LINKNODE) DeleteLinkNode(other);
    }
  }
  return 1;
}

// Builds one line from two that meet at a's end ia and b's end ib. In the result, end 0 is a's far
// end and end 1 is b's far end, which MergeLinkLines relies on when it carries the connections.
CBaseObj* CViewWnd::JoinLinkLinePoints(CBaseObj* a, int ia, CBaseObj* b, int ib) {
  if (!a || !b) return nullptr;
  const int na = a->GetOutlinePtNums();
  const int nb = b->GetOutlinePtNums();
  // The shared point counts once, so lines of 3 and 2 points give 3 + 2 - 1 = 4. A result of two
  // points or fewer is refused.
  if (na < 1 || nb < 1 || na + nb - 1 <= 2) return nullptr;
  std::vector<CFPoint> pa(static_cast<size_t>(na)), pb(static_cast<size_t>(nb));
  a->GetOutlinePts(pa.data());
  b->GetOutlinePts(pb.data());
  // After these two turns a runs towards the meeting point and b away from it, whichever ends met.
  if (ia == 0) ReversePoints(pa.data(), na);
  if (ib == 1) ReversePoints(pb.data(), nb);
  std::vector<FPOINT> pts;
  // The last point of a is left out, since b's first point stands for the meeting place.
  for (int i = 0; i + 1 < na; ++i) pts.push_back(FPOINT{pa[i].x, pa[i].y});
  for (const CFPoint& p : pb) pts.push_back(FPOINT{p.x, p.y});
  auto* line = new CLinkLine();
  line->SetLineData(pts.data(), static_cast<int>(pts.size()));
  line->SetFeatureType(static_cast<FT_TYPE>(GetShapeFeatureType(SHAPE_LINKLINE, 0)));
  SetNewObjectDefaults(&m_GraphGUI, line);
  if (!AddNewObject(line)) {
    line->Delete();
    return nullptr;
  }
  // Exactly two empty slots, one for each end, so that later records can be placed by end number.
  line->Link()->RemoveAll();
  STRUCT_LINKINFO empty{0xFFFF, 0xFFFF, 0xFFFFFFFF};
  line->Link()->Add(empty);
  line->Link()->Add(empty);
  return line;
}

// Both lines must already be free at the ends nearest to the point, so a caller releases the
// node's or device's records first. Returns 1 when the merged line has taken over.
int CViewWnd::MergeLinkLines(CBaseObj* a, CFPoint* point, CBaseObj* b, CBaseObj** out) {
  if (!a || !b || !point || a == b) return 0;
  const int ia = GetNearerLineEnd(point, a);
  const int ib = GetNearerLineEnd(point, b);
  if (ia < 0 || ib < 0 || !IsLinkPointFree(ia, a) || !IsLinkPointFree(ib, b)) return 0;
  // Asked for both lines before either changes, because the results of the two deletions at the
  // end are not read.
  if (!CanRemoveObject(a) || !CanRemoveObject(b)) return 0;
  auto* base = dynamic_cast<CBaseLine*>(b);
  if (!base) return 0;
  CFPoint meet = base->GetPointPos(ib == 0 ? 0 : b->GetOutlinePtNums() - 1);
  MoveLineEnd(a, &meet, ia, FALSE);
  CBaseObj* line = JoinLinkLinePoints(a, ia, b, ib);
  if (out) *out = line;
  if (!line) return 0;
  // The far end is 1 minus the meeting end: with ia 1, a's end 0 goes to the merged line's end 0.
  // Records whose partner cannot be found are copied too.
  CarryEndLink(a, 1 - ia, line, 0, true);
  CarryEndLink(b, 1 - ib, line, 1, true);
  // The old lines go only after the carrying. Deleted earlier, they would have made their partners
  // drop the very records that CarryEndLink rewrites.
  DeleteObjectWithLinks(a, TRUE, FALSE);
  DeleteObjectWithLinks(b, TRUE, FALSE);
  return 1;
}

// Returns 0 with the node untouched when it still has work to do: three or more partners, or two
// that are not both link lines. With no partner the node simply goes.
int CViewWnd::DeleteLinkNode(CBaseObj* node) {
  if (!node || node->GetObjectShape() != SHAPE_LINKNODE) return 0;
  const std::vector<CBaseObj*> linked = Linked(this, node);
  const size_t n = linked.size();
  const bool twoLines =
      n == 2 && linked[0]->GetObjectShape() == SHAPE_LINKLINE && linked[1]->GetObjectShape() == SHAPE_LINKLINE;
  if (n >= 3 || (n == 2 && !twoLines)) return 0;
  CVGGraph* graph = GetWndMap();
  if (!InWorkLayer(graph, node)) return 0;
  for (CBaseObj* other : linked) {
    if (other->GetObjectShape() == SHAPE_LINKLINE && !InWorkLayer(graph, other)) return 0;
  }
  if (twoLines) {
    // The merged line must be accepted and both lines must meet the merge's conditions.
    CFPoint centre = node->GetPosition(0).CenterPoint();
    for (CBaseObj* line : linked) {
      const int e = GetNearerLineEnd(&centre, line);
      // The node's own record is ignored since it is released anyway; any other record on that end
      // would make MergeLinkLines refuse.
      if (e < 0 || EndTaken(line, e, node)) return 0;
    }
    // The same limit as in JoinLinkLinePoints, asked here while refusing still costs nothing.
    if (linked[0]->GetOutlinePtNums() + linked[1]->GetOutlinePtNums() - 1 <= 2) return 0;
  }
  std::vector<CBaseObj*> partners = linked;
  // Must come before the merge, which needs both meeting ends free.
  if (n > 0) RemoveLinksTo(partners.data(), static_cast<int>(n), node);
  // A single link line left on the node goes with it, its far partner releasing its record.
  if (n == 1 && linked[0]->GetObjectShape() == SHAPE_LINKLINE) DeleteObjectWithLinks(linked[0], TRUE, FALSE);
  if (twoLines) {
    CFPoint centre = node->GetPosition(0).CenterPoint();
    MergeLinkLines(linked[0], &centre, linked[1], nullptr);
  }
  DeleteObjectWithLinks(node, TRUE, FALSE);
  return 1;
}

// Returns 1 when the device was removed here, and 0 when nothing changed and the caller has to
// deal with it. The partners are split into lines to drop and objects to keep; the number kept
// decides between dropping, merging and a new node.
int CViewWnd::DetachDevice(CBaseObj* dev) {
  if (!dev) return 0;
  const int shape = dev->GetObjectShape();
  if (shape != SHAPE_POINTDEVICE && shape != SHAPE_BUSLINE && shape != SHAPE_POWERLINE) return 0;
  std::vector<CBaseObj*> partners = Linked(this, dev);
  if (partners.empty()) return 0;
  CVGGraph* graph = GetWndMap();
  if (!InWorkLayer(graph, dev)) return 0;
  // The plan first, from the records as they are, the device's own left out.
  const bool lineDevice = shape == SHAPE_BUSLINE || shape == SHAPE_POWERLINE;
  std::vector<CBaseObj*> drop, rest;
  for (CBaseObj* p : partners) {
    // A link line is loose when neither end holds anything but this device.
    const bool loose = p->GetObjectShape() == SHAPE_LINKLINE && !EndTaken(p, 0, dev) && !EndTaken(p, 1, dev);
    // A bus bar or power line takes all its link lines along, even those joined elsewhere at the
    // other end.
    if (p->GetObjectShape() == SHAPE_LINKLINE && (loose || lineDevice)) {
      drop.push_back(p);
    } else {
      rest.push_back(p);
    }
  }
  // Tells whether a line also reaches a point device other than the one being deleted.
  const auto linkedToSymbol = [&](CBaseObj* line) {
    for (CBaseObj* o : Linked(this, line)) {
      if (o != dev && o->GetObjectShape() == SHAPE_POINTDEVICE) return true;
    }
    return false;
  };
  CFPoint centre = dev->GetPosition(0).CenterPoint();
  bool merge = false;
  // One remaining link line is dropped as well. A device with three link lines, two of them loose,
  // thus loses all three.
  if (rest.size() == 1 && rest[0]->GetObjectShape() == SHAPE_LINKLINE) {
    drop.push_back(rest[0]);
    rest.clear();
  } else if (rest.size() == 2 && rest[0]->GetObjectShape() == SHAPE_LINKLINE &&
             rest[1]->GetObjectShape() == SHAPE_LINKLINE) {
    // Two lines are worth merging only if at least one still leads to another point device;
    // otherwise both go.
    if (!linkedToSymbol(rest[0]) && !linkedToSymbol(rest[1])) {
      drop.insert(drop.end(), rest.begin(), rest.end());
      rest.clear();
    } else {
      merge = true;
      for (CBaseObj* line : rest) {
        const int e = GetNearerLineEnd(&centre, line);
        // The conditions of MergeLinkLines are checked ahead, because its result is not read once
        // the records are gone.
        if (e < 0 || EndTaken(line, e, dev)) return 0;
      }
      if (rest[0]->GetOutlinePtNums() + rest[1]->GetOutlinePtNums() - 1 <= 2) return 0;
    }
  } else if (rest.size() == 2) {
    return 0;  // kept: the caller removes it the ordinary way
  }
  for (CBaseObj* line : drop) {
    if (!InWorkLayer(graph, line)) return 0;
  }
  if (merge) {
    for (CBaseObj* line : rest) {
      if (!InWorkLayer(graph, line)) return 0;
    }
  }
  CLinkNode* node = nullptr;
  // Three or more remaining partners meet again at a node centred where the device was, reaching
  // m_SnapHalf to each side.
  if (rest.size() >= 3) {
    const double r = m_SnapHalf;
    node = new CLinkNode(CFRect(centre.x - r, centre.y - r, centre.x + r, centre.y + r));
    node->SetFeatureType(static_cast<FT_TYPE>(GetShapeFeatureType(SHAPE_LINKNODE, 0)));
    SetNewObjectDefaults(&m_GraphGUI, node);
    if (!CanAddObject(node)) {
      node->Delete();
      return 0;
    }
  }
  // Decided: from here on nothing refuses. Where each power line was joined to the device:
  std::map<CBaseObj*, int> joinedAt;
  // Read before RemoveLinksTo, which takes away the records that hold these vertex numbers.
  for (CBaseObj* p : rest) {
    LINKINFO_ARRAY* links = p->GetObjectShape() == SHAPE_POWERLINE ? p->Link() : nullptr;
    for (int k = 0; links && k < links->GetSize(); ++k) {
      if (RecordNames(links->GetAt(k), dev)) joinedAt[p] = links->GetAt(k).nPointIndex;
    }
  }
  RemoveLinksTo(partners.data(), static_cast<int>(partners.size()), dev);
  for (CBaseObj* line : drop) DeleteObjectWithLinks(line, TRUE, FALSE);
  if (merge) MergeLinkLines(rest[0], &centre, rest[1], nullptr);
  if (node) {
    AddNewObject(node);
    for (CBaseObj* p : rest) {
      // A fresh copy for each partner, since the joins write the final position back through the
      // pointer.
      CFPoint at = centre;
      if (p->GetObjectShape() == SHAPE_LINKLINE) {
        LinkLinkLineToObject(p, &at, node, TRUE);
      } else if (p->GetObjectShape() == SHAPE_POWERLINE) {
        // The vertex that was joined to the device moves onto the centre, then joins the node.
        const auto found = joinedAt.find(p);
        const int vertex = found == joinedAt.end() ? -1 : found->second;
        if (vertex < 0) continue;
        // Moved first because LinkPowerLineTo finds the vertex by a handle hit at the point.
        MoveLineEnd(p, &at, vertex, FALSE);
        LinkPowerLineTo(p, &at, node, TRUE);
      }
    }
  }
  DeleteObjectWithLinks(dev, TRUE, FALSE);
  return 1;
}

// Returns 1 when the object has been dealt with here and 0 when the caller should delete it the
// ordinary way.
int CViewWnd::DetachForDelete(CBaseObj* obj, CEasyList* list) {
  if (!obj) return 0;
  switch (obj->GetObjectShape()) {
    case SHAPE_LINKNODE:
      if (!DeleteLinkNode(obj)) {
        // A node that has to stay leaves the list and the selection, so that a deletion running
        // over the list passes it by.
        if (list) list->Del(obj, nullptr);
        RemoveFromSelection(obj);
        obj->SetObjectStatus(static_cast<OBJECT_STATUS>(1));
      }
      return 1;
    case SHAPE_LINKLINE:
      DeleteObjectWithLinks(obj, TRUE, TRUE);
      return 1;
    case SHAPE_POINTDEVICE:
    case SHAPE_BUSLINE:
    case SHAPE_POWERLINE: return DetachDevice(obj);
    default: return 0;
  }
}

void CViewWnd::DeselectDanglingLinkLines(CEasyList* list) {
  if (!list) return;
  // Collected first and removed afterwards: taking entries out during the walk would shift the
  // positions it counts by.
  std::vector<CBaseObj*> dangling;
  for (int i = 0; i < list->GetListLen(); ++i) {
    auto* obj = static_cast<CBaseObj*>(list->GetNth(i));
    if (!obj || obj->GetObjectShape() != SHAPE_LINKLINE) continue;
    // A line with a free end stays selected; only lines joined at both ends are tested for
    // partners outside the list.
    if (IsLinkPointFree(0, obj) || IsLinkPointFree(1, obj)) continue;
    if (!AllLinkedInList(list, obj)) dangling.push_back(obj);
  }
  for (CBaseObj* obj : dangling) {
    list->Del(obj, nullptr);
    RemoveFromSelection(obj);
    obj->SetObjectStatus(static_cast<OBJECT_STATUS>(1));
  }
}
