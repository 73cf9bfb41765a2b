// Taking an object out of its feature layer and putting it back at the same place, so that an
// editor can take a change back without the document noticing: same id, same list positions,
// same hot links and script links.
#include <cstdint>

#include "graph/BaseObj.h"
#include "graph/FeatureLayer.h"
#include "graph/HotLink.h"
#include "graph/ObjectPlace.h"
#include "graph/ScriptLink.h"
#include "graph/VGGraph.h"

namespace {

// Moves an object out of a layer and back, with a CObjectPlace carrying what is needed to undo the
// removal: the layer, the list position and the links. While the object is out, the place owns
// those links and frees them if they are never put back; the object itself is not the place's to
// free. The graph methods find or check the layer and leave the work to it. Both directions free
// the quad tree, whose entries are list positions that the change shifts.
void* PlacedIdEntry(unsigned id) { return reinterpret_cast<void*>(static_cast<std::uintptr_t>(id)); }

// Anything out of range goes to the end. For length 5, positions 7 and -1 both give 5, which is
// itself valid and appends.
int Clamped(int position, int length) { return position < 0 || position > length ? length : position; }

}  // namespace

CObjectPlace::~CObjectPlace() { Reset(); }

CObjectPlace::CObjectPlace(CObjectPlace&& other) noexcept
    : m_pLayer(other.m_pLayer),
      m_nPosition(other.m_nPosition),
      m_HotLinks(std::move(other.m_HotLinks)),
      m_ScriptLinks(std::move(other.m_ScriptLinks)) {
  // The source gives up its links, so that they are not deleted twice when both places are
  // destroyed.
  other.m_pLayer = nullptr;
  other.m_nPosition = -1;
  other.m_HotLinks.clear();
  other.m_ScriptLinks.clear();
}

CObjectPlace& CObjectPlace::operator=(CObjectPlace&& other) noexcept {
  if (this != &other) {
    // Links already held here are freed before the new ones arrive; the self test above keeps a
    // place from freeing its own links in a self-assignment.
    Reset();
    m_pLayer = other.m_pLayer;
    m_nPosition = other.m_nPosition;
    m_HotLinks = std::move(other.m_HotLinks);
    m_ScriptLinks = std::move(other.m_ScriptLinks);
    other.m_pLayer = nullptr;
    other.m_nPosition = -1;
    other.m_HotLinks.clear();
    other.m_ScriptLinks.clear();
  }
  return *this;
}

void CObjectPlace::Reset() {
  for (auto& held : m_HotLinks) delete held.second;
  for (auto& held : m_ScriptLinks) delete held.second;
  m_HotLinks.clear();
  m_ScriptLinks.clear();
  m_pLayer = nullptr;
  m_nPosition = -1;
}

// The place is emptied in any case. A return of 0 leaves the layer as it was: the object is null
// or not in the list, or the layer has a file-backed index.
int CFeatureLayer::TakeOutObject(CBaseObj* obj, CObjectPlace& place) {
  place.Reset();
  if (!obj || m_nIndexType != 0) return 0;
  const int position = m_ObjectList.Find(obj);
  if (position < 0) return 0;
  const FT_TYPE featureType = obj->GetFeatureType();
  const unsigned id = obj->GetObjectID();
  // Another object of the same id (older files repeat ids) keeps the links: they are its too.
  for (int i = 0; i < m_ObjectList.GetListLen(); ++i) {
    auto* other = static_cast<CBaseObj*>(m_ObjectList.GetNth(i));
    if (other && other != obj && other->GetObjectID() == id) {
      // The object list and the id list run in parallel, so both lose the same position.
      m_ObjectList.DeleteNth(position, 1, nullptr);
      m_IdList.DeleteNth(position, 1, nullptr);
      FreeQuadTree();
      place.m_pLayer = this;
      place.m_nPosition = position;
      return 1;
    }
  }
  for (int i = 0; i < m_HotLinkList.GetListLen();) {
    auto* link = static_cast<CHotLink*>(m_HotLinkList.GetNth(i));
    if (link && link->IsAttachWith(featureType, id)) {
      place.m_HotLinks.emplace_back(i, link);
      // The index stays put after a removal, because the next link has moved into this slot.
      // Matching links at 2 and 3 are therefore both recorded as 2.
      m_HotLinkList.DeleteNth(i, 1, nullptr);
    } else {
      ++i;
    }
  }
  for (int i = 0; i < m_ScriptList.GetListLen();) {
    auto* link = static_cast<CScriptLink*>(m_ScriptList.GetNth(i));
    if (link && link->GetFeatureID() == featureType && link->GetObjectID() == id) {
      place.m_ScriptLinks.emplace_back(i, link);
      m_ScriptList.DeleteNth(i, 1, nullptr);
    } else {
      ++i;
    }
  }
  m_ObjectList.DeleteNth(position, 1, nullptr);
  m_IdList.DeleteNth(position, 1, nullptr);
  FreeQuadTree();
  place.m_pLayer = this;
  place.m_nPosition = position;
  return 1;
}

int CFeatureLayer::PutBackObject(CBaseObj* obj, CObjectPlace& place) {
  // A refusal leaves the place untouched, still holding its links.
  if (!obj || place.m_pLayer != this || m_nIndexType != 0) return 0;
  if (m_ObjectList.Find(obj) >= 0) return 0;
  const int position = Clamped(place.m_nPosition, m_ObjectList.GetListLen());
  m_ObjectList.AddNth(position, obj);
  m_IdList.AddNth(position, PlacedIdEntry(obj->GetObjectID()));
  // Links were taken front to back, each position counted after the earlier ones left.
  for (auto it = place.m_HotLinks.rbegin(); it != place.m_HotLinks.rend(); ++it) {
    it->second->SetAttachObj(obj);
    // Going in reverse undoes the removals. From A, X, Y, B, both X and Y were recorded at 1; Y
    // goes back to 1 first, then X to 1, which restores the order.
    m_HotLinkList.AddNth(Clamped(it->first, m_HotLinkList.GetListLen()), it->second);
  }
  for (auto it = place.m_ScriptLinks.rbegin(); it != place.m_ScriptLinks.rend(); ++it) {
    it->second->SetAttachObj(obj);
    m_ScriptList.AddNth(Clamped(it->first, m_ScriptList.GetListLen()), it->second);
  }
  // The layer owns the links again; left here, they would be deleted by the place's destructor.
  place.m_HotLinks.clear();
  place.m_ScriptLinks.clear();
  // Keeps the next id above this one: with id 12 and a maximum of 12, the maximum becomes 13.
  if (GetMaxID() <= obj->GetObjectID()) SetMaxID(obj->GetObjectID() + 1);
  FreeQuadTree();
  place.m_pLayer = nullptr;
  place.m_nPosition = -1;
  return 1;
}

// Returns the first layer in the list that holds the object, or null when none does.
CFeatureLayer* CVGGraph::FindObjectLayer(CBaseObj* obj) {
  CEasyList* layers = obj ? GetAllFeatureLayers() : nullptr;
  if (!layers) return nullptr;
  for (int i = 0; i < layers->GetListLen(); ++i) {
    auto* layer = static_cast<CFeatureLayer*>(layers->GetNth(i));
    if (layer && layer->IsObjectExist(obj)) return layer;
  }
  return nullptr;
}

int CVGGraph::TakeOutObject(CBaseObj* obj, CObjectPlace& place) {
  CFeatureLayer* layer = FindObjectLayer(obj);
  if (!layer) {
    // Empties the place as the layer's own method does, so that a failed call never leaves an
    // older removal in it.
    place.Reset();
    return 0;
  }
  return layer->TakeOutObject(obj, place);
}

int CVGGraph::PutBackObject(CBaseObj* obj, CObjectPlace& place) {
  CEasyList* layers = GetAllFeatureLayers();
  // The layer must still be in the graph's list. Its pointer is only compared here, not followed,
  // until that is known.
  if (!obj || !place.Layer() || !layers || layers->Find(place.Layer()) < 0) return 0;
  return place.Layer()->PutBackObject(obj, place);
}
