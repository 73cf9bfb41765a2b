// The power line segment: storage, data blocks, copies, connection entries through vertex edits,
// and the split at a point.
#include <cmath>
#include <cstring>

#include "graph/DevLine.h"
#include "graph/DevPowerLine.h"
#include "graph/FeatureManage.h"
#include "graph/GeoFunctions.h"
#include "graph/Global.h"
#include "graph/RecordReader.h"

namespace {
// GetPoleArray picks this device type and GetTPLinkArray leaves it out.
constexpr short kPoleDevType = 13;

double Distance(const CFPoint& a, const CFPoint& b) { return std::hypot(a.x - b.x, a.y - b.y); }
}  // namespace

CDevPowerLine::CDevPowerLine(unsigned char mode) : m_nLayMode(mode) {
  m_nObjectShape = SHAPE_POWERLINE;
  SetDeviceType(1);
}

CDevPowerLine::CDevPowerLine(const CFRect& rect, unsigned char mode) : CSpecialLine(rect), m_nLayMode(mode) {
  m_nObjectShape = SHAPE_POWERLINE;
  SetDeviceType(1);
}

CDevPowerLine::~CDevPowerLine() = default;

void CDevPowerLine::ResetAfterFailedRead() {
  CSpecialLine::ResetLevelsAfterFailedRead();
  std::memset(&m_DevInfo, 0, sizeof m_DevInfo);
  m_LinkArray.RemoveAll();
  // Must follow the clearing of m_DevInfo, so that the type set here stands.
  SetDeviceType(1);
  m_nLayMode = LAYMODE_MARKER;
}

int CDevPowerLine::RWPicFile(FILE* file, unsigned char write) {
  if (!write) SetDeviceType(1);
  if (!CSpecialLine::RWPicFile(file, write)) return 0;
  // A part that failed leaves the stream out of step: nothing after it is read or written, and a
  // failed read keeps nothing of the damaged record.
  if (!CPowerBase::RWPicFile(file, write)) {
    if (!write) ResetAfterFailedRead();
    return 0;
  }
  if (write) {
    // The laying mode is the last byte of the record, behind both parts; the read below depends on
    // that place.
    if (std::fwrite(&m_nLayMode, 1, 1, file) != 1) {
      return vectalo::SetRecordFault(vectalo::RecordFault::kWriteFailed, "CDevPowerLine laying mode"), 0;
    }
    return 1;
  }
  // Read into a local first, so m_nLayMode changes only once the byte has arrived.
  unsigned char mode = 0;
  vectalo::RecordReader reader(file);
  if (!reader.Read(&mode, 1, "CDevPowerLine laying mode")) {
    ResetAfterFailedRead();
    return 0;
  }
  m_nLayMode = mode;
  return 1;
}

// The laying mode is not part of the data block, so it is not counted here.
int CDevPowerLine::GetObjLength() { return CSpecialLine::GetObjLength() + CPowerBase::GetObjLength(); }

int CDevPowerLine::GetObjectData(char** data) {
  CSpecialLine::GetObjectData(data);
  char* at = *data + CSpecialLine::GetObjLength();
  return CPowerBase::GetObjectData(&at);
}

int CDevPowerLine::SetObjectData(char* data, int& used) {
  int lineUsed = 0;
  if (!CSpecialLine::SetObjectData(data, lineUsed)) {
    used = lineUsed;
    return 0;
  }
  int powerUsed = 0;
  const int r = CPowerBase::SetObjectData(data + lineUsed, powerUsed);
  used = lineUsed + powerUsed;
  return r;
}

// The laying mode goes with the copy: a half of a split cable stays a cable.
CBaseObj* CDevPowerLine::Clone() {
  auto* clone = new CDevPowerLine(GetObjectRect(), m_nLayMode);
  SpecialClone(clone);
  PowerClone(clone);
  // The copy reports no links of its own; CleaveAtPoint hands over the entries separately.
  clone->m_DevInfo.nLinkNum = 0;
  return clone;
}

int CDevPowerLine::SetObjectProp(CBaseObj* source) {
  const int r = CSpecialLine::SetObjectProp(source);
  if (!r) return r;
  if (auto* device = dynamic_cast<CPowerBase*>(source)) {
    STRUCT_DEVBASEINFO info;
    device->GetDevInfo(info);
    // Keeps the count in line with this segment's own entries, which are not replaced here.
    info.nLinkNum = m_DevInfo.nLinkNum;
    SetDevInfo(info);
  }
  return 1;
}

int CDevPowerLine::AddPoint(CFPoint p, int index) {
  // Worked out before the insertion changes the vertex count. An index outside the present
  // vertices leaves all entries where they are.
  const bool inside = index >= 0 && index < PointCount();
  const int r = CSpecialLine::AddPoint(p, index);
  // Entries move only when the vertex went in.
  if (r && inside) {
    for (INT_PTR i = 0; i < m_LinkArray.GetSize(); ++i) {
      // Entries at the insertion place move up with their vertex: inserting at 2 turns indexes 1,
      // 2 and 4 into 1, 3 and 5.
      if (m_LinkArray[i].nPointIndex >= index) ++m_LinkArray[i].nPointIndex;
    }
  }
  return r;
}

int CDevPowerLine::DelPoint(int index) {
  if (index >= 0 && index < PointCount()) {
    // Runs backwards because RemoveAt shifts the later entries down, and a forward loop would skip
    // one. Deleting vertex 2 turns entries at 1, 2 and 4 into 1 and 3.
    for (INT_PTR i = m_LinkArray.GetSize() - 1; i >= 0; --i) {
      if (m_LinkArray[i].nPointIndex > index) {
        --m_LinkArray[i].nPointIndex;
      } else if (m_LinkArray[i].nPointIndex == index) {
        m_LinkArray.RemoveAt(i);
      }
    }
  }
  return CSpecialLine::DelPoint(index);
}

void CDevPowerLine::ReversePointOrder() {
  const int count = PointCount();
  if (count <= 1) return;
  CSpecialLine::ReversePointOrder();
  for (INT_PTR i = 0; i < m_LinkArray.GetSize(); ++i) {
    // With 4 vertices, index 0 becomes 3 and index 1 becomes 2, so each entry stays with its
    // vertex.
    const int p = m_LinkArray[i].nPointIndex;
    // An entry past the vertices (a damaged file) keeps its index rather than wrap.
    if (p < count) m_LinkArray[i].nPointIndex = static_cast<WORD>(count - 1 - p);
  }
}

int CDevPowerLine::IsLinkIDAtThisPoint(int point, unsigned id) {
  if (point < 0 || point >= PointCount()) return 0;
  for (INT_PTR i = 0; i < m_LinkArray.GetSize(); ++i) {
    if (m_LinkArray[i].nPointIndex == point && m_LinkArray[i].nObjectID == id) return 1;
  }
  return 0;
}

void CDevPowerLine::GetPoleArray(LINKINFO_ARRAY& out) {
  out.RemoveAll();
  for (INT_PTR i = 0; i < m_LinkArray.GetSize(); ++i) {
    // An entry does not hold the device type itself; it is looked up from the feature type each
    // time.
    if (g_FeatureMan.GetDevType(static_cast<short>(m_LinkArray[i].nFeatureType)) == kPoleDevType) {
      out.Add(m_LinkArray[i]);
    }
  }
}

void CDevPowerLine::GetTPLinkArray(LINKINFO_ARRAY& out) {
  out.RemoveAll();
  for (INT_PTR i = 0; i < m_LinkArray.GetSize(); ++i) {
    const short type = g_FeatureMan.GetDevType(static_cast<short>(m_LinkArray[i].nFeatureType));
    // Entries whose lookup gives 0 appear neither here nor among the poles.
    if (type != 0 && type != kPoleDevType) out.Add(m_LinkArray[i]);
  }
}

void CDevPowerLine::GetLinksAtThisPoint(int point, LINKINFO_ARRAY& out) {
  out.RemoveAll();
  // The array is emptied before this test, so a point out of range yields no entries rather than
  // old ones.
  if (point < 0 || point >= PointCount()) return;
  LINKINFO_ARRAY links;
  GetTPLinkArray(links);
  for (INT_PTR i = 0; i < links.GetSize(); ++i) {
    if (links[i].nPointIndex == point) out.Add(links[i]);
  }
}

// Splits the line at p: this object keeps vertices 0 to k, the new one gets k to the end, and
// vertex k is in both. Every return of 0 leaves the line with its former vertices. Outside a
// feeder, the new half reaches the caller only through out.
int CDevPowerLine::CleaveAtPoint(CFPoint p, CDevPowerLine** out) {
  if (out) *out = nullptr;
  if (!PtInObject(p)) return 0;
  const int n = PointCount();
  int k = -1;
  bool insertFoot = false;
  CFPoint foot;
  for (int i = 0; i + 1 < n; ++i) {
    CFPoint a = m_pPoints[i];
    CFPoint b = m_pPoints[i + 1];
    // The first stretch close enough to p decides, even if a later one is nearer.
    if (distancePointLine(p, a, b) >= CGlobal::dbExt) continue;
    if (Distance(p, a) < CGlobal::dbExt) {
      k = i;
    } else if (Distance(p, b) < CGlobal::dbExt) {
      k = i + 1;
    } else {
      foot = GetVerticalFootToLine(a, b, p);
      insertFoot = true;
      // The foot goes in between vertices i and i + 1, so it takes index i + 1.
      k = i + 1;
    }
    break;
  }
  if (k < 0) return 0;
  // Splitting at an end vertex would leave one half with a single point. An inserted foot lies
  // between two vertices and cannot be an end.
  if (!insertFoot && (k == 0 || k == n - 1)) return 0;

  // A half inside a feeder line needs a terminal number of its own: checked before anything changes.
  auto* feeder = m_pParent && m_pParent->GetObjectShape() == SHAPE_DEVLINE ? dynamic_cast<CDevLine*>(m_pParent)
                                                                           : nullptr;
  if (feeder && feeder->GenLeadID() == 0) return 0;

  // The foot goes in before cloning, so that both halves own the shared vertex.
  if (insertFoot && !AddPoint(foot, k)) return 0;
  auto* clone = static_cast<CDevPowerLine*>(Clone());
  if (!clone) {
    if (insertFoot) DelPoint(k);
    return 0;
  }
  // Copied while both objects still have all vertices, because the deletions below also sort the
  // entries.
  clone->m_LinkArray = m_LinkArray;

  const int count = PointCount();
  // With 5 vertices and k = 2, this line deletes index 3 twice and the clone deletes index 0
  // twice. An entry at 3 disappears here and ends at 1 in the clone; one at 2 stays in both.
  for (int i = 0; i < count - 1 - k; ++i) DelPoint(k + 1);
  for (int i = 0; i < k; ++i) clone->DelPoint(0);
  CalcLayout();
  clone->CalcLayout();

  if (feeder) {
    CEasyList* list = feeder->GetObjectList();
    const int at = list->Find(this);
    if (at >= 0) {
      clone->SetObjectID(feeder->GenLeadID());
      // The new half goes directly behind this one, which keeps the chain in order for
      // IsPointAtTheEnd and BuildLinkInfo.
      list->AddNth(at + 1, clone);
      clone->SetParent(feeder);
      feeder->CalcLayout();
    }
  }
  if (out) *out = clone;
  return 1;
}
