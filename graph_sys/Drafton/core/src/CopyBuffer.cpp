// The copy buffer. Buffered objects keep the copied objects' feature types and ids, so their hot
// links, script links and connection records can be matched to them; pasted copies get new ids
// from the display, and RelinkPasted turns the buffered records into records between the copies.
#include "Drafton/CopyBuffer.h"

#include <cstdint>

#include "graph/BaseObj.h"
#include "graph/HotLink.h"
#include "graph/PowerBase.h"
#include "graph/ScriptLink.h"
#include "graph/VGGraph.h"

// Holds clones of the selected objects together with copies of their hot links and script links,
// and hands out fresh clones on each paste. Copy fills the buffer, Paste clones from it without
// changing it, and RelinkPasted then rebuilds the connections between the pasted objects.
// Relinking must come after the pasted objects have their final ids, because it writes those ids
// into the records. Originals and copies are paired by their position in the two lists, so neither
// list may be reordered in between.
CCopyBuffer g_CopyBuffer;

namespace {

bool CarriesLinkRecords(int shape) {
  return shape == SHAPE_LINKNODE || shape == SHAPE_LINKLINE || shape == SHAPE_POINTDEVICE ||
         shape == SHAPE_BUSLINE || shape == SHAPE_POWERLINE;
}

// T must be the type the entries were stored as, since the delete goes through this cast. The list
// is emptied afterwards so that no freed pointer stays in it.
template <typename T>
void DeleteAll(CEasyList& list) {
  for (int i = 0; i < list.GetListLen(); ++i) delete static_cast<T*>(list.GetNth(i));
  list.DelAll(nullptr);
}

// Takes the link's content from one object's link and its owner from the other object, as the ids
// stand at this moment. The caller owns the result.
CHotLink* CopyHotLink(CHotLink* from, CBaseObj* to) {
  return new CHotLink(to->GetFeatureType(), to->GetObjectID(), from->LinkType(), from->LinkString(),
                      from->LinkNote());
}

}  // namespace

CCopyBuffer::~CCopyBuffer() { Clear(); }

void CCopyBuffer::Clear() {
  DeleteAll<CBaseObj>(m_ObjList);
  DeleteAll<CHotLink>(m_HotLinkList);
  DeleteAll<CScriptLink>(m_ScriptLinkList);
}

// Without a graph the objects are still copied, but without hot links or script links. The result
// is the length of the selection, including entries that were null or couldn't be cloned.
int CCopyBuffer::Copy(CEasyList& selection, CVGGraph* graph) {
  Clear();
  for (int i = 0; i < selection.GetListLen(); ++i) {
    auto* object = static_cast<CBaseObj*>(selection.GetNth(i));
    if (object == nullptr) continue;
    CBaseObj* clone = object->Clone();
    if (clone == nullptr) continue;
    if (graph != nullptr) {
      if (CScriptLink* script = graph->GetOneScriptLink(object->GetFeatureType(), object->GetObjectID())) {
        auto* copy = new CScriptLink;
        CopyScriptLinkEntries(script, copy);
        copy->AttachObject(clone->GetFeatureType(), clone->GetObjectID());
        m_ScriptLinkList.AddLast(copy);
      }
      CEasyList links;  // the display's own links, borrowed
      graph->GetObjHotLinks(object, links);
      for (int j = 0; j < links.GetListLen(); ++j)
        if (auto* link = static_cast<CHotLink*>(links.GetNth(j))) m_HotLinkList.AddLast(CopyHotLink(link, clone));
    }
    // The records still name the partners by their original ids; RelinkCopies later looks those
    // ids up among the buffered objects.
    if (CarriesLinkRecords(object->GetObjectShape())) CopyLinkRecords(object, clone);
    m_ObjList.AddLast(clone);
  }
  return selection.GetListLen();
}

// Replaces the actions and points in dst but doesn't set its owner; callers do that with
// AttachObject.
void CCopyBuffer::CopyScriptLinkEntries(CScriptLink* src, CScriptLink* dst) {
  if (src == nullptr || dst == nullptr) return;
  dst->InitScriptLinkInfo();
  for (int i = 0; i < src->GetActCount(); ++i)
    if (STRUCT_ACTINFO* action = src->GetOneActInfo(i)) dst->AppendActInfo(*action);
  for (int i = 0; i < src->GetRPTCount(); ++i)
    if (STRUCT_RTPINFO* point = src->GetOneRTPoint(i)) dst->AppendRTPoint(*point);
}

void CCopyBuffer::CopyLinkRecords(CBaseObj* src, CBaseObj* dst) {
  if (src == nullptr || dst == nullptr) return;
  LINKINFO_ARRAY* from = src->Link();
  LINKINFO_ARRAY* to = dst->Link();
  // If both objects shared one array, the RemoveAll below would empty the source before it was
  // copied.
  if (from == nullptr || to == nullptr || from == to) return;
  to->RemoveAll();
  for (INT_PTR i = 0; i < from->GetSize(); ++i) to->Add((*from)[i]);
}

// Deletes what the three lists held, so they must own their entries; the new objects and links
// belong to the caller. Links get the pasted object's id as it is now, which matters if the id is
// changed later.
int CCopyBuffer::Paste(CEasyList& objects, CEasyList& hotLinks, CEasyList& scriptLinks) {
  DeleteObjList(objects);
  DeleteAll<CHotLink>(hotLinks);
  DeleteAll<CScriptLink>(scriptLinks);
  for (int i = 0; i < m_ObjList.GetListLen(); ++i) {
    auto* buffered = static_cast<CBaseObj*>(m_ObjList.GetNth(i));
    if (buffered == nullptr) continue;
    CBaseObj* pasted = buffered->Clone();
    if (pasted == nullptr) continue;
    objects.AddLast(pasted);
    for (int j = 0; j < m_HotLinkList.GetListLen(); ++j) {
      auto* link = static_cast<CHotLink*>(m_HotLinkList.GetNth(j));
      // Id and feature type must both match, so an object doesn't receive the link of another
      // type's object with the same id.
      if (link != nullptr && link->GetObjectID() == buffered->GetObjectID() &&
          link->GetFeatureID() == buffered->GetFeatureType())
        hotLinks.AddLast(CopyHotLink(link, pasted));
    }
    for (int j = 0; j < m_ScriptLinkList.GetListLen(); ++j) {
      auto* script = static_cast<CScriptLink*>(m_ScriptLinkList.GetNth(j));
      if (script != nullptr && script->GetObjectID() == buffered->GetObjectID() &&
          script->GetFeatureID() == buffered->GetFeatureType()) {
        auto* copy = new CScriptLink;
        CopyScriptLinkEntries(script, copy);
        copy->AttachObject(pasted->GetFeatureType(), pasted->GetObjectID());
        scriptLinks.AddLast(copy);
      }
    }
  }
  return m_ObjList.GetListLen();
}

void CCopyBuffer::RelinkPasted(CEasyList& pasted) {
  // Paste leaves out an object that can't be cloned, which shifts the positions after it. Pairing
  // by index would then connect the wrong objects, so nothing is relinked.
  if (pasted.GetListLen() != m_ObjList.GetListLen()) return;
  RelinkCopies(m_ObjList, pasted);
}

// Originals with ids 10, 11 and 12 and copies with 40, 41 and 42: a record of object 10 that names
// 12 is found at index 2, so the record of copy 40 names 42. If 12 wasn't copied, the record is
// dropped.
void CCopyBuffer::RelinkCopies(CEasyList& originals, CEasyList& copies) {
  for (int i = 0; i < originals.GetListLen() && i < copies.GetListLen(); ++i) {
    auto* original = static_cast<CBaseObj*>(originals.GetNth(i));
    auto* copy = static_cast<CBaseObj*>(copies.GetNth(i));
    if (original == nullptr || copy == nullptr) continue;
    const int shape = original->GetObjectShape();
    if (!CarriesLinkRecords(shape)) continue;
    LINKINFO_ARRAY* from = original->Link();
    LINKINFO_ARRAY* to = copy->Link();
    if (from == nullptr || to == nullptr || from == to) continue;
    // A copy starts unconnected: records naming objects outside the copied set never survive.
    to->RemoveAll();
    if (shape == SHAPE_LINKLINE) {
      // A link line has two fixed slots, filled here as unconnected. The id 0xFFFFFFFF is negative
      // as a signed number, so FindObjectIndex rejects it and an open end stays open when the line
      // is copied again.
      STRUCT_LINKINFO none{0xFFFF, 0xFFFF, 0xFFFFFFFFu};
      to->Add(none);
      to->Add(none);
    }
    for (INT_PTR k = 0; k < from->GetSize(); ++k) {
      STRUCT_LINKINFO entry = (*from)[k];
      int j = FindObjectIndex(entry.nFeatureType, entry.nObjectID, originals);
      if (j < 0 || j >= copies.GetListLen()) continue;
      auto* partner = static_cast<CBaseObj*>(copies.GetNth(j));
      if (partner == nullptr) continue;
      entry.nObjectID = partner->GetObjectID();
      if (shape == SHAPE_LINKLINE) {
        // The point index selects the slot, so a record for point 1 lands in the second slot even
        // when the first end has no copied partner.
        if (entry.nPointIndex < 2) (*to)[entry.nPointIndex] = entry;
      } else {
        to->Add(entry);
      }
    }
  }
}

int CCopyBuffer::FindObjectIndex(int featureType, unsigned objectId, CEasyList& list) {
  if (static_cast<std::int32_t>(objectId) < 0 || list.GetListLen() == 0) return -1;
  // Narrowed to 16 bits to compare like with like: a stored 0xFFFF becomes -1 as a short.
  const short type = static_cast<short>(featureType & 0xFFFF);
  for (int i = 0; i < list.GetListLen(); ++i) {
    auto* object = static_cast<CBaseObj*>(list.GetNth(i));
    if (object != nullptr && object->GetFeatureType() == type && object->GetObjectID() == objectId) return i;
  }
  return -1;
}

void CCopyBuffer::DeleteObjList(CEasyList& list) { DeleteAll<CBaseObj>(list); }

// dst must own its objects, as they are deleted first. Objects that can't be cloned are left out,
// so dst can end up shorter than src.
void CCopyBuffer::CloneObjList(CEasyList& src, CEasyList& dst) {
  if (&src == &dst) return;  // freeing dst would free what is to be cloned
  DeleteObjList(dst);
  for (int i = 0; i < src.GetListLen(); ++i)
    if (auto* object = static_cast<CBaseObj*>(src.GetNth(i)))
      if (CBaseObj* clone = object->Clone()) dst.AddLast(clone);
}

// Copies pointers, not objects: afterwards both lists name the same objects, and only one of them
// may delete them. Earlier entries of dst are dropped without being deleted.
void CCopyBuffer::CopyObjList(CEasyList& src, CEasyList& dst) {
  if (&src == &dst) return;
  dst.DelAll(nullptr);
  for (int i = 0; i < src.GetListLen(); ++i) dst.AddLast(src.GetNth(i));
}

void CCopyBuffer::RemoveFromList(CEasyList& list, CEasyList& removals) {
  // With one list in both roles, each removal would shift the entries still to be visited.
  if (list.GetListLen() == 0 || &list == &removals) return;
  for (int i = 0; i < removals.GetListLen(); ++i) list.Del(removals.GetNth(i), nullptr);
}
