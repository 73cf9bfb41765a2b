// Script links: the entry arrays and the actions carried out on the attached object.
#include "graph/ScriptLink.h"

#include <cstring>
#include <string_view>

#include "compat/diag.h"
#include "compat/gbk.h"
#include "graph/BaseObj.h"

namespace {

// Keeps two arrays, data points and actions, beside the link record, and passes animation values
// on to the attached object. Points are unique by table, field and code, and actions by kind and
// sub-kind, as long as they are added through the append methods. Each ACT_ method serves one kind
// and does nothing unless an object is attached and a matching action is in the array. The
// attached object is not owned by the link.
bool SameText(const char* a, const char* b, size_t size) { return std::strncmp(a, b, size) == 0; }

}  // namespace

CScriptLink::CScriptLink() { InitScriptLinkInfo(); }

CScriptLink::~CScriptLink() = default;

void CScriptLink::InitScriptLinkInfo() {
  // The padding is written with the record, so it is zeroed rather than left undefined.
  std::memset(&m_Info, 0, sizeof m_Info);
  m_Info.nObjectID = 0xFFFFFFFFu;
  m_Points.clear();
  m_Actions.clear();
  m_pAttachObj = nullptr;
}

// The copy gets its own arrays but no attachment, so its actions have no effect until one is set.
// The caller owns it.
CScriptLink* CScriptLink::Clone() {
  auto* copy = new CScriptLink;
  copy->m_Info = m_Info;
  copy->m_Points = m_Points;
  copy->m_Actions = m_Actions;
  return copy;
}

// The pointer leads into the array, so appending or removing points can invalidate it.
STRUCT_RTPINFO* CScriptLink::GetOneRTPoint(int i) {
  return i >= 0 && i < static_cast<int>(m_Points.size()) ? &m_Points[static_cast<size_t>(i)] : nullptr;
}

STRUCT_ACTINFO* CScriptLink::GetOneActInfo(int i) {
  return i >= 0 && i < static_cast<int>(m_Actions.size()) ? &m_Actions[static_cast<size_t>(i)] : nullptr;
}

int CScriptLink::AppendRTPoint(STRUCT_RTPINFO point) {
  for (size_t i = 0; i < m_Points.size(); ++i) {
    const STRUCT_RTPINFO& p = m_Points[i];
    if (SameText(p.szTable, point.szTable, RTP_TABLE_SIZE) && SameText(p.szField, point.szField, RTP_FIELD_SIZE) &&
        SameText(p.szCode, point.szCode, RTP_CODE_SIZE)) {
      // A point already present keeps its place and its index is returned, so the count may stay
      // the same after an append.
      return static_cast<int>(i);
    }
  }
  m_Points.push_back(point);
  return static_cast<int>(m_Points.size()) - 1;
}

int CScriptLink::AppendRTPoint(STRUCT_RTPINFO* point) {
  ASSERT(point != nullptr);
  if (!point) return -1;
  STRUCT_RTPINFO copy;
  // The length is bounded by the field size, so a source field without a closing zero is not read
  // past its end.
  gbk::CopyToField(copy.szTable, RTP_TABLE_SIZE, std::string_view(point->szTable, strnlen(point->szTable, RTP_TABLE_SIZE)));
  gbk::CopyToField(copy.szField, RTP_FIELD_SIZE, std::string_view(point->szField, strnlen(point->szField, RTP_FIELD_SIZE)));
  gbk::CopyToField(copy.szCode, RTP_CODE_SIZE, std::string_view(point->szCode, strnlen(point->szCode, RTP_CODE_SIZE)));
  return AppendRTPoint(copy);
}

int CScriptLink::AppendActInfo(STRUCT_ACTINFO action) {
  for (size_t i = 0; i < m_Actions.size(); ++i) {
    STRUCT_ACTINFO& a = m_Actions[i];
    // An action of the same kind and sub-kind is overwritten where it stands, so indexes already
    // handed out stay valid.
    if (a.nKind == action.nKind && a.nSubKind == action.nSubKind) {
      std::memcpy(a.szExpression, action.szExpression, ACT_EXPRESSION_SIZE);
      a.crStart = action.crStart;
      a.crEnd = action.crEnd;
      return static_cast<int>(i);
    }
  }
  m_Actions.push_back(action);
  return static_cast<int>(m_Actions.size()) - 1;
}

int CScriptLink::AppendActInfo(STRUCT_ACTINFO* action) {
  ASSERT(action != nullptr);
  return action ? AppendActInfo(*action) : -1;
}

void CScriptLink::RemoveRTPoint(int i) {
  // Later points move down by one, so indexes above i change.
  if (i >= 0 && i < static_cast<int>(m_Points.size())) m_Points.erase(m_Points.begin() + i);
}

void CScriptLink::RemoveActInfo(int i) {
  if (i >= 0 && i < static_cast<int>(m_Actions.size())) m_Actions.erase(m_Actions.begin() + i);
}

void CScriptLink::RemoveActInfo(int kind, int subKind) {
  // Going from the end, an erase shifts only entries that have already been looked at, so none is
  // skipped.
  for (size_t i = m_Actions.size(); i-- > 0;) {
    if (m_Actions[i].nKind == kind && m_Actions[i].nSubKind == subKind) m_Actions.erase(m_Actions.begin() + static_cast<long>(i));
  }
}

// Returns the first match, or null. The pointer is valid only until the array changes.
STRUCT_ACTINFO* CScriptLink::FindAction(int kind, int subKind) {
  for (STRUCT_ACTINFO& a : m_Actions) {
    if (a.nKind == kind && a.nSubKind == subKind) return &a;
  }
  return nullptr;
}

CFRect CScriptLink::GetPosition() { return m_pAttachObj ? m_pAttachObj->GetPosition(0) : CFRect(0, 0, 0, 0); }

void CScriptLink::RestoreObject() {
  if (m_pAttachObj) m_pAttachObj->RestoreObjectInfo();
}

void CScriptLink::ACT_ChangeColor(int kind, int subKind, double t) {
  if (!m_pAttachObj || kind != 0) return;
  const STRUCT_ACTINFO* action = FindAction(kind, subKind);
  if (!action) return;
  ASSERT(t >= 0 && t <= 1);
  // Each channel moves from start to end by the fraction t, with the step cut towards zero. From
  // 200 to 100 at t = 0.25 the step is -25 and the result 175; from 10 to 20 at 0.55 the step of
  // 5.5 becomes 5, giving 15. The mask keeps the low byte, so a t outside 0 to 1 can wrap round.
  auto channel = [t](int start, int end) { return static_cast<BYTE>((start + static_cast<int>((end - start) * t)) & 0xFF); };
  const COLORREF colour = RGB(channel(GetRValue(action->crStart), GetRValue(action->crEnd)),
                              channel(GetGValue(action->crStart), GetGValue(action->crEnd)),
                              channel(GetBValue(action->crStart), GetBValue(action->crEnd)));
  m_pAttachObj->ACT_ChangeColor(subKind, colour);
}

// Here d has no range check, unlike the fractions taken by the colour, length and size actions.
// The action found serves only as permission; its colours and expression are not used.
void CScriptLink::ACT_ChangePos(int kind, int subKind, double d) {
  if (!m_pAttachObj || kind != 1 || !FindAction(kind, subKind)) return;
  m_pAttachObj->ACT_ChangePos(subKind, d);
}

void CScriptLink::ACT_ChangeLength(int kind, int subKind, double t) {
  if (!m_pAttachObj || kind != 2 || !FindAction(kind, subKind)) return;
  ASSERT(t >= 0 && t <= 1);
  m_pAttachObj->ACT_ChangeLength(subKind, t);
}

void CScriptLink::ACT_ChangeSize(int kind, int subKind, double t) {
  if (!m_pAttachObj || kind != 3 || !FindAction(kind, subKind)) return;
  ASSERT(t >= 0 && t <= 1);
  m_pAttachObj->ACT_ChangeSize(subKind, t);
}

// The angle goes to the object unchanged.
void CScriptLink::ACT_ChangeAngle(int kind, int subKind, short angle) {
  if (!m_pAttachObj || kind != 4 || !FindAction(kind, subKind)) return;
  m_pAttachObj->ACT_ChangeAngle(subKind, angle);
}
