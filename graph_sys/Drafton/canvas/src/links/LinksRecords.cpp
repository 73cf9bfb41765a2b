// Link records of the power network: both partners of a connection keep a record naming the other.
// The runtime colours the network by walking them, so a record is never left one-sided: every
// change notes the objects it touches first (one undo step gives back both sides).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>
#include <vector>

#include "LinksRoom.h"
#include "graph/BaseLine.h"
#include "graph/BaseObj.h"
#include "graph/FeatureLayer.h"
#include "graph/PointObj.h"
#include "graph/PowerBase.h"
#include "LinkRecordNames.h"
#include "graph/VGGraph.h"

namespace {

using drafton_links::kEmptyPoint;
using drafton_links::RecordNames;

bool IsEmpty(const STRUCT_LINKINFO& record) { return record.nPointIndex == kEmptyPoint; }

STRUCT_LINKINFO EmptyRecord(DWORD id) { return STRUCT_LINKINFO{kEmptyPoint, 0xFFFF, id}; }

}  // namespace

int CViewWnd::IsLinkableShape(int shape) {
  return shape == SHAPE_LINKNODE || shape == SHAPE_LINKLINE || shape == SHAPE_POINTDEVICE || shape == SHAPE_BUSLINE ||
         shape == SHAPE_POWERLINE;
}

static LINKINFO_ARRAY* LinksOf(CBaseObj* obj) {
  if (!obj || !CViewWnd::IsLinkableShape(obj->GetObjectShape())) return nullptr;
  return obj->Link();
}

// The partner a record names. Objects of the kinds below 255 are kept in the work layer whatever
// their feature type, where the document's lookup by feature layer does not reach: those are
// looked for by id and feature type in every feature layer.
static CBaseObj* FindPartner(CVGGraph* graph, const STRUCT_LINKINFO& record) {
  if (!graph) return nullptr;
  if (CBaseObj* found = graph->FindObject(static_cast<short>(record.nFeatureType), record.nObjectID)) return found;
  CEasyList* layers = graph->GetAllFeatureLayers();
  for (int l = 0; layers && l < layers->GetListLen(); ++l) {
    auto* layer = static_cast<CFeatureLayer*>(layers->GetNth(l));
    const CEasyList* objects = layer ? layer->GetObjects() : nullptr;
    for (int i = 0; objects && i < objects->GetListLen(); ++i) {
      auto* obj = static_cast<CBaseObj*>(objects->GetNth(i));
      if (obj && obj->GetObjectID() == record.nObjectID &&
          static_cast<WORD>(obj->GetFeatureType()) == record.nFeatureType) {
        return obj;
      }
    }
  }
  return nullptr;
}

// The objects named by the non-empty records (of one point, or all with point < 0). Records naming
// an object the display lacks (older files) are skipped, never followed.
static int CollectLinked(CVGGraph* graph, CBaseObj* obj, CBaseObj**& out, int point, bool anyPoint) {
  if (!obj) return 0;
  LINKINFO_ARRAY* links = LinksOf(obj);
  if (!links) return -1;
  const int n = static_cast<int>(links->GetSize());
  if (n == 0) return 0;
  auto** found = new CBaseObj*[n]();
  int count = 0;
  for (int i = 0; i < n; ++i) {
    const STRUCT_LINKINFO& record = links->GetAt(i);
    if (IsEmpty(record)) continue;
    if (!anyPoint && record.nPointIndex != static_cast<WORD>(point)) continue;
    CBaseObj* other = FindPartner(graph, record);
    if (other) found[count++] = other;
  }
  out = found;
  return count;
}

int CViewWnd::GetLinkedObjectsAt(CBaseObj* obj, CBaseObj**& out, int point) {
  return CollectLinked(GetWndMap(), obj, out, point, false);
}

int CViewWnd::GetLinkedObjects(CBaseObj* obj, CBaseObj**& out) { return CollectLinked(GetWndMap(), obj, out, 0, true); }

void CViewWnd::AddLinkRecord(CBaseObj* obj, CBaseObj* partner, int point) {
  LINKINFO_ARRAY* links = LinksOf(obj);
  if (!links || !partner || point < 0 || point >= kEmptyPoint) return;
  STRUCT_LINKINFO record{static_cast<WORD>(point), static_cast<WORD>(partner->GetFeatureType()),
                         partner->GetObjectID()};
  const int n = static_cast<int>(links->GetSize());
  for (int i = 0; i < n; ++i) {
    const STRUCT_LINKINFO& old = links->GetAt(i);
    if (old.nPointIndex == record.nPointIndex && RecordNames(old, partner)) return;  // already there
  }
  NoteChange(obj);
  if (obj->GetObjectShape() == SHAPE_LINKLINE) {
    // A link line keeps the record of end e at position e.
    if (point > 1) return;
    STRUCT_LINKINFO empty = EmptyRecord(0xFFFFFFFF);
    while (links->GetSize() <= point) links->Add(empty);
    links->SetAt(point, record);
    return;
  }
  links->Add(record);
}

void CViewWnd::RemoveLinksTo(CBaseObj** objects, int count, CBaseObj* partner) {
  if (!objects || !partner) return;
  for (int i = 0; i < count; ++i) {
    CBaseObj* obj = objects[i];
    LINKINFO_ARRAY* links = LinksOf(obj);
    if (!links) continue;
    const bool inPlace = obj->GetObjectShape() == SHAPE_LINKLINE;
    // Every record naming the partner goes (a line may hold one per end on the same partner).
    for (int k = static_cast<int>(links->GetSize()) - 1; k >= 0; --k) {
      if (!RecordNames(links->GetAt(k), partner)) continue;
      NoteChange(obj);
      if (inPlace) {
        STRUCT_LINKINFO empty = EmptyRecord(65535);
        links->SetAt(k, empty);
      } else {
        links->RemoveAt(k);
      }
    }
  }
}

void CViewWnd::RemoveLinksAtPoint(CBaseObj* obj, int point) {
  LINKINFO_ARRAY* links = LinksOf(obj);
  if (!links || point < 0) return;
  const bool inPlace = obj->GetObjectShape() == SHAPE_LINKLINE;
  for (int k = static_cast<int>(links->GetSize()) - 1; k >= 0; --k) {
    const STRUCT_LINKINFO& record = links->GetAt(k);
    if (IsEmpty(record) || record.nPointIndex != static_cast<WORD>(point)) continue;
    NoteChange(obj);
    if (inPlace) {
      STRUCT_LINKINFO empty = EmptyRecord(0xFFFFFFFF);
      links->SetAt(k, empty);
    } else {
      links->RemoveAt(k);
    }
  }
}

// Where link point `point` of obj lies in world units; false where the kind has no single place
// for it (a bus bar's one point runs along the whole bar).
static bool LinkPointPosition(CBaseObj* obj, int point, CFPoint* at) {
  if (!obj || point < 0) return false;
  switch (obj->GetObjectShape()) {
    case SHAPE_LINKNODE: *at = obj->GetPosition(0).CenterPoint(); return true;
    case SHAPE_LINKLINE:
    case SHAPE_POWERLINE: {
      auto* line = dynamic_cast<CBaseLine*>(obj);
      const int n = line ? line->GetOutlinePtNums() : 0;
      const int v = obj->GetObjectShape() == SHAPE_LINKLINE ? (point == 0 ? 0 : n - 1) : point;
      if (n < 1 || v < 0 || v >= n || (obj->GetObjectShape() == SHAPE_LINKLINE && point > 1)) return false;
      *at = line->GetPointPos(v);
      return true;
    }
    case SHAPE_POINTDEVICE: {
      auto* symbol = dynamic_cast<CPointObj*>(obj);
      if (!symbol || point >= symbol->GetLinkNum()) return false;
      *at = symbol->GetLinkPoint(point);
      return true;
    }
    default: return false;
  }
}

void CViewWnd::RemovePointLinks(CBaseObj* obj, int point) {
  LINKINFO_ARRAY* links = LinksOf(obj);
  if (!links || point < 0) return;
  std::vector<CBaseObj*> partners;
  for (int k = 0; k < links->GetSize(); ++k) {
    const STRUCT_LINKINFO& record = links->GetAt(k);
    if (IsEmpty(record) || record.nPointIndex != static_cast<WORD>(point)) continue;
    CBaseObj* partner = FindLinkPartner(record);
    if (partner && std::find(partners.begin(), partners.end(), partner) == partners.end()) partners.push_back(partner);
  }
  for (CBaseObj* partner : partners) {
    // The partner's points where obj's other connections to it sit keep their records.
    std::set<WORD> kept;
    for (int k = 0; k < links->GetSize(); ++k) {
      const STRUCT_LINKINFO& record = links->GetAt(k);
      if (record.nPointIndex == static_cast<WORD>(point) || !RecordNames(record, partner)) continue;
      CFPoint at;
      if (!LinkPointPosition(obj, record.nPointIndex, &at)) continue;
      const int index = FindLinkIndexAt(&at, partner);
      if (index >= 0) kept.insert(static_cast<WORD>(index));
    }
    LINKINFO_ARRAY* theirs = LinksOf(partner);
    if (!theirs) continue;
    const bool inPlace = partner->GetObjectShape() == SHAPE_LINKLINE;
    for (int k = static_cast<int>(theirs->GetSize()) - 1; k >= 0; --k) {
      const STRUCT_LINKINFO& record = theirs->GetAt(k);
      if (!RecordNames(record, obj) || kept.count(record.nPointIndex) != 0) continue;
      NoteChange(partner);
      if (inPlace) {
        STRUCT_LINKINFO empty = EmptyRecord(65535);
        theirs->SetAt(k, empty);
      } else {
        theirs->RemoveAt(k);
      }
    }
  }
  RemoveLinksAtPoint(obj, point);
}

int CViewWnd::IsLinkPointFree(int point, CBaseObj* obj) {
  LINKINFO_ARRAY* links = LinksOf(obj);
  if (!links || point < 0) return 0;
  if (obj->GetObjectShape() == SHAPE_LINKLINE) {
    // By position: the record of end e is at position e.
    if (point > 1) return 0;
    return point >= links->GetSize() || IsEmpty(links->GetAt(point)) ? 1 : 0;
  }
  for (int i = 0; i < links->GetSize(); ++i) {
    const STRUCT_LINKINFO& record = links->GetAt(i);
    if (!IsEmpty(record) && record.nPointIndex == static_cast<WORD>(point)) return 0;
  }
  return 1;
}

int CViewWnd::AreLineEndsOnSameObject(CBaseObj* line) {
  if (!line || (line->GetObjectShape() != SHAPE_LINKLINE && line->GetObjectShape() != SHAPE_POWERLINE)) return 0;
  LINKINFO_ARRAY* links = line->Link();
  if (!links || links->GetSize() != 2) return 0;
  const STRUCT_LINKINFO& a = links->GetAt(0);
  const STRUCT_LINKINFO& b = links->GetAt(1);
  return !IsEmpty(a) && !IsEmpty(b) && a.nFeatureType == b.nFeatureType && a.nObjectID == b.nObjectID ? 1 : 0;
}

int CViewWnd::IsLinkedToDeviceSymbol(CBaseObj* obj) {
  CBaseObj** linked = nullptr;
  const int n = GetLinkedObjects(obj, linked);
  int result = 0;
  for (int i = 0; i < n; ++i) {
    if (linked[i]->GetObjectShape() == SHAPE_POINTDEVICE) result = 1;
  }
  delete[] linked;
  return result;
}

int CViewWnd::AllLinkedInList(CEasyList* list, CBaseObj* obj) {
  CBaseObj** linked = nullptr;
  const int n = GetLinkedObjects(obj, linked);
  int result = 1;
  for (int i = 0; i < n; ++i) {
    if (!list || list->Find(linked[i]) < 0) result = 0;
  }
  delete[] linked;
  return result;
}

int CViewWnd::HasLinkOutside(CEasyList* list, CBaseObj* obj) {
  if (!list || !obj) return 0;
  const int shape = obj->GetObjectShape();
  if (shape != SHAPE_LINKNODE && shape != SHAPE_POINTDEVICE && shape != SHAPE_BUSLINE && shape != SHAPE_POWERLINE)
    return 0;
  return AllLinkedInList(list, obj) ? 0 : 1;
}

void CViewWnd::InitLinkRecords(CBaseObj* obj) {
  LINKINFO_ARRAY* links = LinksOf(obj);
  if (!links) return;
  int want = 1;
  switch (obj->GetObjectShape()) {
    case SHAPE_LINKLINE:
    case SHAPE_POWERLINE: want = 2; break;
    case SHAPE_POINTDEVICE:
      if (auto* point = dynamic_cast<CPointObj*>(obj)) want = point->GetLinkNum();
      break;
    default: break;
  }
  STRUCT_LINKINFO empty = EmptyRecord(0xFFFFFFFF);
  while (links->GetSize() < want) links->Add(empty);
}

void CViewWnd::RewriteLinks(CBaseObj* obj, const std::vector<STRUCT_LINKINFO>& records) {
  // Any object's records (track edges too, which take part in no power-network connection).
  LINKINFO_ARRAY* links = obj ? obj->Link() : nullptr;
  if (!links) return;
  NoteChange(obj);
  links->RemoveAll();
  for (STRUCT_LINKINFO record : records) links->Add(record);
}

CBaseObj* CViewWnd::FindLinkPartner(const STRUCT_LINKINFO& record) {
  return record.nPointIndex == kEmptyPoint ? nullptr : FindPartner(GetWndMap(), record);
}
