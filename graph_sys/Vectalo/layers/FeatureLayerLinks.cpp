// The hot links and script links a feature layer keeps for its objects.
#include "graph/BaseObj.h"
#include "graph/FeatureLayer.h"
#include "graph/HotLink.h"
#include "graph/ScriptLink.h"

// Keeps hot links and script links in two lists owned by the layer, matched to objects by feature
// type and id. Adding requires an editable layer and an object with that id in it. Lookups hand
// out pointers that still belong to the layer, so they go stale once the matching remove method
// has deleted the link. Searches run from the end of the list, so among duplicates the one nearest
// the end is found first.
int CFeatureLayer::AddHotLink(short featureType, unsigned int id, unsigned char type, const char* target,
                              const char* note) {
  if (!IsEditable()) return 0;
  // Never attached to another object that happens to have the id in this layer.
  CBaseObj* obj = FindObject(id);
  if (!obj || obj->GetFeatureType() != featureType) return 0;
  // A null target is stored as an empty string, while the note is passed on as it came.
  auto* link = new CHotLink(featureType, id, type, target ? target : "", note);
  link->SetAttachObj(obj);
  m_HotLinkList.AddLast(link);
  return 1;
}

int CFeatureLayer::RemoveHotLink(short featureType, unsigned int id) {
  // Going backwards keeps the loop right while deleting: the entries that shift down have already
  // been visited. Returns 1 even if nothing matched.
  for (int i = m_HotLinkList.GetListLen() - 1; i >= 0; --i) {
    auto* link = static_cast<CHotLink*>(m_HotLinkList.GetNth(i));
    if (!link || !link->IsAttachWith(featureType, id)) continue;
    delete link;
    m_HotLinkList.DeleteNth(i, 1, nullptr);
  }
  return 1;
}

// Removes each link of this type on the object, however many there are, not just the first one
// found.
int CFeatureLayer::RemoveOneHotLink(short featureType, unsigned int id, unsigned char type) {
  for (int i = m_HotLinkList.GetListLen() - 1; i >= 0; --i) {
    auto* link = static_cast<CHotLink*>(m_HotLinkList.GetNth(i));
    if (!link || !link->IsAttachWith(featureType, id) || link->LinkType() != type) continue;
    delete link;
    m_HotLinkList.DeleteNth(i, 1, nullptr);
  }
  return 1;
}

CHotLink* CFeatureLayer::GetOneHotLink(short featureType, unsigned int id, unsigned char type) {
  for (int i = m_HotLinkList.GetListLen() - 1; i >= 0; --i) {
    auto* link = static_cast<CHotLink*>(m_HotLinkList.GetNth(i));
    if (link && link->IsAttachWith(featureType, id) && link->LinkType() == type) return link;
  }
  return nullptr;
}

// Appends to out without emptying it first, in reverse list order. The links remain the layer's,
// so the caller must not delete them.
int CFeatureLayer::GetObjHotLinks(short featureType, unsigned int id, CEasyList& out) {
  for (int i = m_HotLinkList.GetListLen() - 1; i >= 0; --i) {
    auto* link = static_cast<CHotLink*>(m_HotLinkList.GetNth(i));
    if (link && link->IsAttachWith(featureType, id)) out.AddLast(link);
  }
  return 1;
}

int CFeatureLayer::AddScriptLink(CScriptLink& link) {
  // The layer keeps the links of the objects it holds: of its own feature type, or of the object's
  // own type (a device in a layer of another type, a plain shape in a feature layer).
  CBaseObj* obj = IsEditable() ? FindObject(link.GetObjectID()) : nullptr;
  // Returns -1 when the link is refused, 0 when the object already has one under that feature
  // type, and 1 when it was added.
  if (!obj || (link.GetFeatureID() != GetFeatureType() && link.GetFeatureID() != obj->GetFeatureType())) return -1;
  if (GetOneScriptLink(link.GetFeatureID(), link.GetObjectID())) return 0;
  // The layer stores its own copy, with the points and actions appended in their order, so the
  // caller keeps ownership of the link passed in.
  auto* copy = new CScriptLink;
  copy->AttachObject(link.GetFeatureID(), link.GetObjectID());
  for (int i = 0; i < link.GetRPTCount(); ++i) copy->AppendRTPoint(*link.GetOneRTPoint(i));
  for (int i = 0; i < link.GetActCount(); ++i) copy->AppendActInfo(*link.GetOneActInfo(i));
  m_ScriptList.AddLast(copy);
  return 1;
}

// Frees the link before dropping its slot, going backwards as RemoveHotLink does.
int CFeatureLayer::RemoveScriptLink(short featureType, unsigned int id) {
  for (int i = m_ScriptList.GetListLen() - 1; i >= 0; --i) {
    auto* link = static_cast<CScriptLink*>(m_ScriptList.GetNth(i));
    if (!link || link->GetFeatureID() != featureType || link->GetObjectID() != id) continue;
    delete link;
    m_ScriptList.DeleteNth(i, 1, nullptr);
  }
  return 1;
}

CScriptLink* CFeatureLayer::GetOneScriptLink(int index) {
  return static_cast<CScriptLink*>(m_ScriptList.GetNth(index));
}

// AddScriptLink relies on this to keep a single link for each feature type and id.
CScriptLink* CFeatureLayer::GetOneScriptLink(short featureType, unsigned int id) {
  for (int i = m_ScriptList.GetListLen() - 1; i >= 0; --i) {
    auto* link = static_cast<CScriptLink*>(m_ScriptList.GetNth(i));
    if (link && link->GetFeatureID() == featureType && link->GetObjectID() == id) return link;
  }
  return nullptr;
}
