// Construction, deep copies and destruction of the line base, and its vertex editing operations.
#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "compat/diag.h"
#include "graph/BaseLine.h"
#include "graph/BaseObjPeers.h"
#include "graph/PaintInfo.h"

namespace {

// A new array of capacity vertices, or none when the capacity is impossible or memory is short.
CFPoint* NewVertexArray(int capacity) {
  // The limit lies kGrowBy above the vertex maximum because a full line may still carry spare
  // slots.
  if (capacity < 1 || capacity > LINE_MAX_VERTICES + CBaseLine::kGrowBy) return nullptr;
  return new (std::nothrow) CFPoint[capacity];
}

// The root object's length action reaches a line's vertices through these. An object that is not
// a line has no points to move.
int LinePointCount(CBaseObj* object) {
  auto* line = dynamic_cast<CBaseLine*>(object);
  return line ? static_cast<int>(line->GetPointCount()) : 0;
}

void SetLinePoint(CBaseObj* object, int index, CFPoint& point) {
  if (auto* line = dynamic_cast<CBaseLine*>(object)) line->SetPointPos(index, point);
}

// Entered when the library loads, beside the constructors every line runs, so that any program
// linking the library has them before its first line exists.
const bool g_linePointCallsRegistered = (RegisterLinePointCalls(&LinePointCount, &SetLinePoint), true);

}  // namespace

CBaseLine::CBaseLine() { InitLine(); }

CBaseLine::CBaseLine(const FRECT& r) : CBaseObj(CFRect(r)) { InitLine(); }

// Each constructor runs this before vertices are taken, since TakeVertices deletes whatever
// m_pPoints holds.
void CBaseLine::InitLine() {
  std::memset(&m_LineInfo, 0, sizeof m_LineInfo);
  m_pPoints = nullptr;
  m_nCapacity = 0;
  m_ptSaveStart = GetNoPoint();
  m_ptSaveEnd = GetNoPoint();
}

CBaseLine::CBaseLine(const CBaseLine& other) : CBaseObj(other) {
  InitLine();
  m_LineInfo = other.m_LineInfo;
  // The assignment above also copied the count. Zeroing it means that a failed allocation leaves
  // an empty copy instead of a count without an array.
  m_LineInfo.nPointCount = 0;
  TakeVertices(other.m_pPoints, other.PointCount(), other.m_nCapacity);
  std::memcpy(m_LineInfo.reserved, other.m_LineInfo.reserved, sizeof m_LineInfo.reserved);
  m_ptSaveStart = other.m_ptSaveStart;
  m_ptSaveEnd = other.m_ptSaveEnd;
}

CBaseLine& CBaseLine::operator=(const CBaseLine& other) {
  if (this == &other) return *this;
  CBaseObj::operator=(other);
  // The base part already belongs to other, so when the vertices cannot be copied the old ones are
  // dropped rather than mixed with it.
  if (!TakeVertices(other.m_pPoints, other.PointCount(), other.m_nCapacity)) ReleaseVertices();
  std::memcpy(m_LineInfo.reserved, other.m_LineInfo.reserved, sizeof m_LineInfo.reserved);
  m_ptSaveStart = other.m_ptSaveStart;
  m_ptSaveEnd = other.m_ptSaveEnd;
  return *this;
}

CBaseLine::~CBaseLine() { ReleaseVertices(); }

// Pointer, capacity and count are cleared together, so a second call does no harm.
void CBaseLine::ReleaseVertices() {
  delete[] m_pPoints;
  m_pPoints = nullptr;
  m_nCapacity = 0;
  m_LineInfo.nPointCount = 0;
}

// Replaces the vertices with a deep copy of src, or returns 0 with the line unchanged. The new
// array is filled before the old one is deleted, so src may be this line's own array, as in
// AddPoint. A capacity below n is raised to n; if both are zero, the line ends without an array.
int CBaseLine::TakeVertices(const CFPoint* src, int n, int capacity) {
  if (n < 0 || (n > 0 && !src)) return 0;
  capacity = std::max(capacity, n);
  CFPoint* points = nullptr;
  if (capacity > 0) {
    points = NewVertexArray(capacity);
    if (!points) return 0;
    // Gives the spare slots behind the n vertices a defined value.
    std::fill(points, points + capacity, CFPoint(0, 0));
    std::copy(src, src + n, points);
  }
  delete[] m_pPoints;
  m_pPoints = points;
  m_nCapacity = capacity;
  m_LineInfo.nPointCount = n;
  return 1;
}

void CBaseLine::ParentCalcLayout() {
  if (m_pParent) m_pParent->CalcLayout();
}

CFPoint CBaseLine::GetPointPos(int i) {
  ASSERT(i >= 0 && i < PointCount());
  if (i < 0 || i >= PointCount()) return GetNoPoint();
  return m_pPoints[i];
}

void CBaseLine::SetPointPos(int i, CFPoint& p) {
  ASSERT(i >= 0 && i < PointCount());
  if (i < 0 || i >= PointCount()) return;
  m_pPoints[i] = p;
  // The line's own layout is worked out first, then that of the parent containing it.
  CalcLayout();
  ParentCalcLayout();
}

// Ignores a null array or fewer than two points, leaving the existing vertices in place.
void CBaseLine::SetLineData(FPOINT* pts, int n) {
  if (!pts || n <= 1) return;
  std::vector<CFPoint> copy(pts, pts + n);  // pts may be this line's own array
  if (!TakeVertices(copy.data(), n, n + kGrowBy)) return;
  CalcLayout();
  ParentCalcLayout();
}

// Takes over vertices, position and reserved bytes, but not the line style. Unlike SetPointPos, it
// does not recalculate the parent.
int CBaseLine::CopyFrom(CBaseLine* src) {
  ASSERT(src != nullptr);
  if (!src) return 0;
  if (src == this) return 1;
  if (!TakeVertices(src->m_pPoints, src->PointCount(), src->m_nCapacity)) return 0;
  CFRect position = src->GetObjectRect();
  position.NormalizeRect();
  m_BaseInfo.rcPosition = position;
  std::memcpy(m_LineInfo.reserved, src->m_LineInfo.reserved, sizeof m_LineInfo.reserved);
  CalcLayout();
  return 1;
}

// Inserts before index; an index outside 0 to count - 1, such as -1, appends. The layout is not
// recalculated here, so that is left to the caller, as it is with DelPoint.
int CBaseLine::AddPoint(CFPoint p, int index) {
  const int count = PointCount();
  if (count >= LINE_MAX_VERTICES) return 0;
  if (count >= m_nCapacity || !m_pPoints) {
    // Grows by kGrowBy slots at a time, so not every added point costs a new array.
    if (!TakeVertices(m_pPoints, count, count + kGrowBy)) return 0;
  }
  if (index >= 0 && index < count) {
    // The ranges overlap towards the right, so copying starts at the end. With 3 vertices and
    // index 1, slots 1 and 2 move to 2 and 3.
    std::copy_backward(m_pPoints + index, m_pPoints + count, m_pPoints + count + 1);
    m_pPoints[index] = p;
  } else {
    m_pPoints[count] = p;
  }
  m_LineInfo.nPointCount = count + 1;
  return 1;
}

int CBaseLine::DelPoint(int index) {
  const int count = PointCount();
  if (index < 0 || index >= count) return 0;
  // Closes the gap from the left: deleting index 1 of 4 moves slots 2 and 3 to 1 and 2. The
  // capacity stays.
  std::copy(m_pPoints + index + 1, m_pPoints + count, m_pPoints + index);
  m_LineInfo.nPointCount = count - 1;
  return 1;
}

// With no vertices, last is left untouched and 0 is returned.
int CBaseLine::CancelLastPoint(CFPoint& last) {
  if (PointCount() < 1) return 0;
  last = m_pPoints[PointCount() - 1];
  m_LineInfo.nPointCount -= 1;
  return 1;
}

CFPoint CBaseLine::GetLastPoint() { return PointCount() > 0 ? m_pPoints[PointCount() - 1] : GetNoPoint(); }

void CBaseLine::ReversePointOrder() {
  if (PointCount() > 1) std::reverse(m_pPoints, m_pPoints + PointCount());
}

int CBaseLine::SetObjectProp(CBaseObj* src) {
  auto* line = dynamic_cast<CBaseLine*>(src);
  // The cast is checked first, so a source that is not a line changes nothing.
  if (!line || !CBaseObj::SetObjectProp(src)) return 0;
  if (line == this) return 1;
  TakeVertices(line->m_pPoints, line->PointCount(), line->m_nCapacity);
  std::memcpy(m_LineInfo.reserved, line->m_LineInfo.reserved, sizeof m_LineInfo.reserved);
  return 1;
}

void CBaseLine::BasLineClone(CBaseLine* dst) { LineCloneInto(dst); }

// After false the caller must no longer use dst, because a failed vertex copy has already called
// Delete() on it.
bool CBaseLine::LineCloneInto(CBaseLine* dst) {
  if (!dst || dst == this) return false;
  BaseClone(dst);
  if (!dst->TakeVertices(m_pPoints, PointCount(), m_nCapacity)) {
    dst->Delete();
    return false;
  }
  std::memcpy(dst->m_LineInfo.reserved, m_LineInfo.reserved, sizeof m_LineInfo.reserved);
  dst->m_LineStyle = m_LineStyle;
  return true;
}

// The caller owns the result and frees it with delete[]. An empty line still gets one slot, so
// null means failure and not a lack of vertices.
CFPoint* CBaseLine::NewRotatedCopy() {
  const int count = PointCount();
  if (count > LINE_MAX_VERTICES) return nullptr;
  CFPoint* copy = new (std::nothrow) CFPoint[count > 0 ? count : 1];
  if (!copy) return nullptr;
  if (count > 0) CalcRotatePointArray(m_pPoints, copy, count);
  return copy;
}
