// The feeder line: the chain of segments, lead ids, its own connection entries, storage and copies.
#include "graph/DevLine.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "compat/gbk.h"
#include "graph/BaseObjPeers.h"
#include "graph/DevPowerLine.h"
#include "graph/GraphUtil.h"
#include "graph/Global.h"
#include "graph/PathLabel.h"
#include "graph/RecordReader.h"
#include "graph/TransDriver.h"

namespace {

// Two points count as one joint up to and including a distance of dbExt.
bool Near(const CFPoint& a, const CFPoint& b) { return std::hypot(a.x - b.x, a.y - b.y) <= CGlobal::dbExt; }

// Passes on the 1, 2 or 0 of IsPointAtTheEnd; an object that is not a feeder line gives 0.
int FeederEndTest(CBaseObj* feeder, CFPoint point) {
  auto* line = dynamic_cast<CDevLine*>(feeder);
  return line ? line->IsPointAtTheEnd(point) : 0;
}

// The constant exists for its initializer, which registers the test during static initialization.
// The order of such initializers across source files is not fixed, so the lambda must not lean on
// globals set up elsewhere.
const bool g_endTestEntered = [] {
  RegisterFeederEndTest(FeederEndTest);
  return true;
}();

// Has the shape DelAll expects. The list holds untyped pointers, so each entry is cast back to
// CBaseObj, the type used for it throughout this class.
void DeleteObject(void* entry) {
  if (entry) static_cast<CBaseObj*>(entry)->Delete();
}

}  // namespace

CDevLine::CDevLine() {
  m_nObjectShape = SHAPE_DEVLINE;
  SetDeviceType(14);
  std::memset(m_szLineName, 0, sizeof m_szLineName);
}

CDevLine::CDevLine(const CFRect& rect) : CObjContainer(rect) {
  m_nObjectShape = SHAPE_DEVLINE;
  SetDeviceType(14);
  std::memset(m_szLineName, 0, sizeof m_szLineName);
}

CDevLine::~CDevLine() = default;

void CDevLine::InitDevLine() {
  // A line about to be read starts with type 1, not the 14 that the constructors set.
  SetDeviceType(1);
  std::memset(m_szLineName, 0, sizeof m_szLineName);
}

void CDevLine::ResetAfterFailedRead() {
  ResetLevelsAfterFailedRead();
  std::memset(&m_DevInfo, 0, sizeof m_DevInfo);
  m_LinkArray.RemoveAll();
  // Runs last, so that clearing m_DevInfo cannot undo the device type set here.
  InitDevLine();
}

CDevPowerLine* CDevLine::SegmentAt(int index) {
  // The untyped entry has to become a CBaseObj first; only from there can the dynamic cast find
  // the segment. A child of another kind gives null, which callers check.
  return dynamic_cast<CDevPowerLine*>(static_cast<CBaseObj*>(m_ObjectList.GetNth(index)));
}

void CDevLine::SetLineName(const char* name) {
  // A null name keeps the stored one.
  if (!name) return;
  gbk::CopyToField(m_szLineName, DEVLINE_NAME_SIZE, name);
}

int CDevLine::RWPicFile(FILE* file, unsigned char write) {
  // Done before the first byte is read, so a read that fails in the container part has no earlier
  // line name left over.
  if (!write) InitDevLine();
  if (!CObjContainer::RWPicFile(file, write)) return 0;
  // A part that failed leaves the stream out of step: nothing after it is read or written, and a
  // failed read keeps nothing of the damaged record.
  if (!CPowerBase::RWPicFile(file, write)) {
    if (!write) ResetAfterFailedRead();
    return 0;
  }
  if (write) {
    // The name takes its full DEVLINE_NAME_SIZE bytes however short it is, because the read below
    // takes the same fixed number.
    if (std::fwrite(m_szLineName, 1, DEVLINE_NAME_SIZE, file) != static_cast<size_t>(DEVLINE_NAME_SIZE)) {
      return vectalo::SetRecordFault(vectalo::RecordFault::kWriteFailed, "CDevLine name"), 0;
    }
    return 1;
  }
  vectalo::RecordReader reader(file);
  if (!reader.ReadTextField(m_szLineName, DEVLINE_NAME_SIZE, "CDevLine name")) {
    ResetAfterFailedRead();
    return 0;
  }
  return 1;
}

// The line name is in the file record only: neither this length nor the data block includes it.
int CDevLine::GetObjLength() { return CObjContainer::GetObjLength() + CPowerBase::GetObjLength(); }

int CDevLine::GetObjectData(char** data) {
  CObjContainer::GetObjectData(data);
  char* at = *data + CObjContainer::GetObjLength();
  return CPowerBase::GetObjectData(&at);
}

int CDevLine::SetObjectData(char* data, int& used) {
  int groupUsed = 0;
  if (!CObjContainer::SetObjectData(data, groupUsed)) {
    used = groupUsed;
    return 0;
  }
  int powerUsed = 0;
  const int r = CPowerBase::SetObjectData(data + groupUsed, powerUsed);
  // On failure of the power part, used still covers both parts, while the result is 0.
  used = groupUsed + powerUsed;
  return r;
}

void CDevLine::Draw(CDC* dc, CTransDriver* td) {
  if (!CanDrawNow()) return;
  for (int i = 0; i < m_ObjectList.GetListLen(); ++i) {
    if (auto* child = static_cast<CBaseObj*>(m_ObjectList.GetNth(i))) child->Draw(dc, td);
  }
}

OBJECT_STATUS CDevLine::SetObjectStatus(OBJECT_STATUS status) {
  // The caller gets the feeder's own former status; what the children had before is not reported.
  const OBJECT_STATUS previous = CObjContainer::SetObjectStatus(status);
  for (int i = 0; i < m_ObjectList.GetListLen(); ++i) {
    if (auto* child = static_cast<CBaseObj*>(m_ObjectList.GetNth(i))) child->SetObjectStatus(status);
  }
  return previous;
}

void CDevLine::SetDevUGrade(int level) {
  CPowerBase::SetDevUGrade(level);
  for (int i = 0; i < m_ObjectList.GetListLen(); ++i) {
    // The grade is passed down to segments only; other children are skipped.
    if (CDevPowerLine* segment = SegmentAt(i)) segment->SetDevUGrade(level);
  }
}

void CDevLine::SetLineStyle(CLineStyle style) {
  for (int i = 0; i < m_ObjectList.GetListLen(); ++i) {
    auto* child = static_cast<CBaseObj*>(m_ObjectList.GetNth(i));
    // Children in their own display mode keep their style untouched. The others take over just
    // colour and width, so the rest of each child's style survives.
    if (!child || child->IsSelfDispMode()) continue;
    CLineStyle own = child->GetLineStyle();
    own.m_color = style.m_color;
    own.m_width = style.m_width;
    child->SetLineStyle(own);
  }
  // The feeder itself stores the whole style, through the CBaseObj version named explicitly.
  CBaseObj::SetLineStyle(style);
}

// One child that is hit makes the whole feeder hit, and the search stops there. An empty feeder is
// never hit. The circle and polygon searches work the same way.
int CDevLine::SearchByBox(CFRect box, int mode) {
  for (int i = 0; i < m_ObjectList.GetListLen(); ++i) {
    auto* child = static_cast<CBaseObj*>(m_ObjectList.GetNth(i));
    if (child && child->SearchByBox(box, mode)) return 1;
  }
  return 0;
}

int CDevLine::SearchByCircle(CFPoint centre, double radius, int mode) {
  for (int i = 0; i < m_ObjectList.GetListLen(); ++i) {
    auto* child = static_cast<CBaseObj*>(m_ObjectList.GetNth(i));
    if (child && child->SearchByCircle(centre, radius, mode)) return 1;
  }
  return 0;
}

int CDevLine::SearchByPolygon(int count, CFPoint* points, int mode) {
  for (int i = 0; i < m_ObjectList.GetListLen(); ++i) {
    auto* child = static_cast<CBaseObj*>(m_ObjectList.GetNth(i));
    if (child && child->SearchByPolygon(count, points, mode)) return 1;
  }
  return 0;
}

// Returns 1 for the start of the chain, 2 for its end and 0 otherwise. This relies on the list
// being in chain order with every segment pointing the same way, which AddObj sets up. When the
// chain is closed, both tests would match and the start wins.
int CDevLine::IsPointAtTheEnd(CFPoint p) {
  const int n = m_ObjectList.GetListLen();
  if (n == 0) return 0;
  CDevPowerLine* first = SegmentAt(0);
  CDevPowerLine* last = SegmentAt(n - 1);
  if (first && first->GetPointCount() > 0 && Near(p, first->GetPointPos(0))) return 1;
  if (last && last->GetPointCount() > 0 && Near(p, last->GetPointPos(static_cast<int>(last->GetPointCount()) - 1))) {
    return 2;
  }
  return 0;
}

// Takes the number after the highest terminal in use, so gaps stay unused while higher numbers are
// left: terminals 1, 2 and 5 give 6, not 3. The id is built on the feeder's own object id, so that
// must be set before leads are made. A result of 0 means no lead is available, and callers have to
// test for it.
unsigned CDevLine::GenLeadID() {
  // One slot more than the maximum, so a terminal number is its own index; slot 0 is not used.
  bool used[DEVLINE_MAX_TERMINAL + 1] = {};
  int highest = 0;
  for (int i = 0; i < m_ObjectList.GetListLen(); ++i) {
    auto* child = static_cast<CBaseObj*>(m_ObjectList.GetNth(i));
    if (!child) continue;
    unsigned id = 0;
    short terminal = 0;
    DecodeLeadID(child->GetObjectID(), id, terminal);
    if (terminal > 0 && terminal <= DEVLINE_MAX_TERMINAL) used[terminal] = true;
    if (terminal > highest) highest = terminal;
  }
  int next = highest + 1;
  // Terminals live in 8 bits: past 255 a gap is reused, and with none left there is no lead id.
  if (next > DEVLINE_MAX_TERMINAL) {
    next = 0;
    for (int t = 1; t <= DEVLINE_MAX_TERMINAL && next == 0; ++t) {
      if (!used[t]) next = t;
    }
    if (next == 0) return 0;
  }
  return MakeLeadID(GetObjectID(), static_cast<short>(next));
}

CBaseObj* CDevLine::FindLead(unsigned id) {
  for (int i = 0; i < m_ObjectList.GetListLen(); ++i) {
    auto* child = static_cast<CBaseObj*>(m_ObjectList.GetNth(i));
    if (child && child->GetObjectID() == id) return child;
  }
  return nullptr;
}

// Both the list order and the vertex order of each segment must turn, or neighbours would no
// longer meet end to start. Segments 0-1 and 1-2 become 2-1 and 1-0.
void CDevLine::ReverseChain() {
  CEasyList reversed;
  for (int i = m_ObjectList.GetListLen() - 1; i >= 0; --i) {
    auto* child = static_cast<CBaseObj*>(m_ObjectList.GetNth(i));
    if (auto* segment = dynamic_cast<CDevPowerLine*>(child)) segment->ReversePointOrder();
    reversed.AddLast(child);
  }
  m_ObjectList = reversed;
}

// Appends a segment at the chain's end, turning the chain or the segment where needed. On 0 the
// object has not been adopted and still belongs to the caller, which is why Clone and
// SetObjectProp delete a refused copy.
int CDevLine::AddObj(CBaseObj* obj) {
  if (!obj || obj->GetObjectShape() != SHAPE_POWERLINE) return 0;
  auto* segment = dynamic_cast<CDevPowerLine*>(obj);
  if (!segment) return 0;
  const unsigned lead = GenLeadID();
  if (lead == 0) return 0;
  segment->SetObjectID(lead);

  // The first segment is accepted wherever it lies; each later one needs two vertices and an end
  // that touches the chain.
  if (m_ObjectList.GetListLen() > 0) {
    const int n = static_cast<int>(segment->GetPointCount());
    if (n < 2) return 0;
    const CFPoint first = segment->GetPointPos(0);
    const CFPoint last = segment->GetPointPos(n - 1);
    // With a chain from (0,0) to (10,0), a segment (10,0)-(20,0) gives 2 here and is appended as
    // it is. The segment's first vertex is tested before its last, so it decides when both touch.
    const int firstEnd = IsPointAtTheEnd(first);
    if (firstEnd == 0) {
      const int lastEnd = IsPointAtTheEnd(last);
      if (lastEnd == 0) return 0;
      // A segment (-10,0)-(0,0) touches the chain's start with its last vertex. The chain is
      // turned to end at (0,0), then the segment is turned to run on from there. For (20,0)-(10,0)
      // only the segment turns.
      if (lastEnd == 1) ReverseChain();
      segment->ReversePointOrder();
    } else if (firstEnd == 1) {
      // The segment already leads away from the chain's start, so turning the chain is enough.
      ReverseChain();
    }
  }
  AdoptChild(segment);
  CalcLayout();
  return 1;
}

// Rebuilds the feeder's entries from those of its segments. The first value of each entry tells
// start, branch or end instead of a vertex number. Poles do not appear, because
// GetLinksAtThisPoint leaves them out.
void CDevLine::BuildLinkInfo() {
  m_LinkArray.RemoveAll();
  const int count = m_ObjectList.GetListLen();
  for (int i = 0; i < count; ++i) {
    CDevPowerLine* segment = SegmentAt(i);
    if (!segment) continue;
    const int points = static_cast<int>(segment->GetPointCount());
    LINKINFO_ARRAY links;
    // Only the first segment is asked about its first vertex. For the others it is the joint
    // already covered by the previous segment's last vertex, and asking again would enter
    // connections twice.
    if (i == 0) {
      segment->GetLinksAtThisPoint(0, links);
      for (INT_PTR j = 0; j < links.GetSize(); ++j) {
        STRUCT_LINKINFO entry{DEVLINE_LINK_START, links[j].nFeatureType, links[j].nObjectID};
        m_LinkArray.Add(entry);
      }
    }
    // The call empties links first, so the start entries do not return here. A segment without
    // vertices passes -1 and gets an empty array.
    segment->GetLinksAtThisPoint(points - 1, links);
    auto* next = i + 1 < count ? static_cast<CBaseObj*>(m_ObjectList.GetNth(i + 1)) : nullptr;
    for (INT_PTR j = 0; j < links.GetSize(); ++j) {
      // A lone segment is both first and last, so it supplies start and end entries.
      if (i == count - 1) {
        STRUCT_LINKINFO entry{DEVLINE_LINK_END, links[j].nFeatureType, links[j].nObjectID};
        // The link to the following segment is the chain itself and no branch.
        m_LinkArray.Add(entry);
      } else if (!next || links[j].nObjectID != next->GetObjectID()) {
        STRUCT_LINKINFO entry{DEVLINE_LINK_BRANCH, links[j].nFeatureType, links[j].nObjectID};
        m_LinkArray.Add(entry);
      }
    }
  }
}

void CDevLine::DrawDynaLabel(CDC* dc, CTransDriver* td, int clip) {
  if (!dc || !td || !m_bDrawLabel || !m_pLabelText || !*m_pLabelText || !td->IsValidWnd()) return;
  std::vector<CFPoint> path;
  for (int i = 0; i < m_ObjectList.GetListLen(); ++i) {
    CDevPowerLine* segment = SegmentAt(i);
    if (!segment) continue;
    const int n = static_cast<int>(segment->GetPointCount());
    // Later segments skip their first vertex, which repeats the joint: segments of 3 and 4
    // vertices give a path of 6 points.
    for (int j = path.empty() ? 0 : 1; j < n; ++j) path.push_back(segment->GetPointPos(j));
  }
  if (path.size() < 2) return;
  if (!m_pLabelFont) InitLabelFont();
  if (!m_pLabelFont) return;
  vectalo::DrawPathLabel(dc, td, path.data(), static_cast<int>(path.size()), clip, GetPosition(1), m_pLabelText,
                         m_pLabelFont, m_LabelColor);
}

CBaseObj* CDevLine::Clone() {
  auto* clone = new CDevLine(GetObjectRect());
  RectClone(clone);
  for (int i = 0; i < m_ObjectList.GetListLen(); ++i) {
    auto* child = static_cast<CBaseObj*>(m_ObjectList.GetNth(i));
    CBaseObj* copy = child ? child->Clone() : nullptr;
    // AddObj gives every copied segment a new lead id built on the clone's own id, not the
    // original's.
    if (copy && !clone->AddObj(copy)) copy->Delete();
  }
  PowerClone(clone);
  // The copy starts with a link count of 0, whatever PowerClone carried over.
  clone->m_DevInfo.nLinkNum = 0;
  std::memcpy(clone->m_szLineName, m_szLineName, sizeof m_szLineName);
  return clone;
}

int CDevLine::SetObjectProp(CBaseObj* source) {
  const int r = CObjContainer::SetObjectProp(source);
  if (!r) return r;
  auto* other = dynamic_cast<CDevLine*>(source);
  // Copying from itself must stop here, since the next step deletes the children that would be the
  // source.
  if (!other || other == this) return r;
  // The old chain has to go first, because AddObj would try to join the copies to whatever is
  // still in the list.
  m_ObjectList.DelAll(DeleteObject);
  for (int i = 0; i < other->m_ObjectList.GetListLen(); ++i) {
    auto* child = static_cast<CBaseObj*>(other->m_ObjectList.GetNth(i));
    CBaseObj* copy = child ? child->Clone() : nullptr;
    if (copy && !AddObj(copy)) copy->Delete();
  }
  FinishAdd();
  STRUCT_DEVBASEINFO info;
  other->GetDevInfo(info);
  info.nLinkNum = m_DevInfo.nLinkNum;
  SetDevInfo(info);
  return r;
}
