// Hot links: construction, texts, comparison and the hit test through the attached object.
#include "graph/HotLink.h"

#include <cstring>
#include <exception>

#include "compat/diag.h"
#include "compat/gbk.h"
#include "graph/BaseObj.h"

// Holds one link record and a pointer to the object it is attached to, which the link uses but
// does not delete. Every constructor starts from InitHotLinkInfo, so fields that are not set
// afterwards keep its defaults. The hit test needs an attached object, while the comparisons work
// on the record alone.
CHotLink::CHotLink() { InitHotLinkInfo(); }

CHotLink::CHotLink(short featureType, unsigned objectId, unsigned char type, const char* target, const char* note) {
  InitHotLinkInfo();
  m_HotLinkInfo.nFeatureID = featureType;
  m_HotLinkInfo.nObjectID = objectId;
  m_HotLinkInfo.nLinkType = type;
  gbk::CopyToField(m_HotLinkInfo.szLinkString, HOTLINK_TEXT_SIZE, target);
  // Without a note the target text doubles as the note.
  gbk::CopyToField(m_HotLinkInfo.szLinkNote, HOTLINK_TEXT_SIZE, note ? note : target);
}

CHotLink::~CHotLink() = default;

void CHotLink::InitHotLinkInfo() {
  // The gaps are written with the record, so they are zeroed rather than left undefined.
  std::memset(&m_HotLinkInfo, 0, sizeof m_HotLinkInfo);
  m_HotLinkInfo.nObjectID = 0xFFFFFFFFu;
  m_HotLinkInfo.nLinkType = 0xFF;
  // Anyone resetting a link that is in use must save the attachment first and put it back.
  m_pAttachObj = nullptr;
}

// The copy starts unattached and belongs to the caller.
CHotLink* CHotLink::Clone() {
  auto* copy = new CHotLink;
  copy->m_HotLinkInfo = m_HotLinkInfo;
  return copy;
}

void CHotLink::SetLinkString(const char* text) {
  ASSERT(text != nullptr);
  if (text) gbk::CopyToField(m_HotLinkInfo.szLinkString, HOTLINK_TEXT_SIZE, text);
}

void CHotLink::SetLinkNote(const char* text) {
  ASSERT(text != nullptr);
  if (text) gbk::CopyToField(m_HotLinkInfo.szLinkNote, HOTLINK_TEXT_SIZE, text);
}

// The note is left out, so two links that differ only in their note count as equal.
int CHotLink::CompareWith(STRUCT_HOTLINKINFO& info) {
  return info.nFeatureID == m_HotLinkInfo.nFeatureID && info.nObjectID == m_HotLinkInfo.nObjectID &&
         info.nLinkType == m_HotLinkInfo.nLinkType &&
         std::strncmp(info.szLinkString, m_HotLinkInfo.szLinkString, HOTLINK_TEXT_SIZE) == 0;
}

int CHotLink::IsAttachWith(short featureType, unsigned objectId) {
  return m_HotLinkInfo.nFeatureID == featureType && m_HotLinkInfo.nObjectID == objectId;
}

int CHotLink::IsActive(CFPoint point) {
  if (!m_pAttachObj) return 0;
  try {
    return m_pAttachObj->PtInObject(point);
  } catch (const std::exception&) {
    return 0;
  }
}
