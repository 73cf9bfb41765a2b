// Track edges and nodes: their records in files, the edge's connections and nodes, their drawing.
#include "graph/AtsEdge.h"

#include <cmath>
#include <cstring>

#include "afxgdi.h"
#include "compat/diag.h"
#include "graph/ClassVersion.h"
#include "graph/RecordReader.h"
#include "graph/TransDriver.h"
#include "trains/TrainIcons.h"

// Stores, clones and draws track edges and nodes. Both classes describe their record in a column
// table and register callbacks that read or write column info for a file; RWColRecord then gets
// the current table together with the one from the file. An edge also owns an optional picture and
// carries connections, whose number is held in its record, while its node list merely points at
// objects owned elsewhere.
const STRUCT_FILECOLINFO CAtsEdge::m_CurFileColInfo[CAtsEdge::kColumnCount] = {
    {"连接点数", 1, 0, 1}, {"边线ID号", 4, 4, 4}, {"边长", 4, 8, 4},      {"方向", 1, 12, 1},
    {"分段标志", 4, 16, 4}, {"键值", 1, 20, 1},   {"边线名称", 24, 21, 1},
};
// Shared by the class's objects: RWPicColInfo hands these two to RWColInfo, and FreeColInfo hands
// them to FreeStoredColInfo.
STRUCT_FILECOLBASEINFO CAtsEdge::m_FileColBaseInfo = {0, 0};
STRUCT_FILECOLINFO* CAtsEdge::m_FileColInfo = nullptr;

int CAtsEdge::RWPicColInfo(FILE* file, unsigned char write) {
  const STRUCT_FILECOLBASEINFO current = {kRecordSize, kColumnCount};
  return RWColInfo(file, write, &current, m_CurFileColInfo, &m_FileColBaseInfo, &m_FileColInfo);
}

int CAtsEdge::FreeColInfo() { return FreeStoredColInfo(&m_FileColBaseInfo, &m_FileColInfo); }

const STRUCT_FILECOLINFO CAtsNode::m_CurFileColInfo[CAtsNode::kColumnCount] = {
    {"点号ID号", 4, 0, 4},
    {"测链距离", 4, 4, 4},
};
STRUCT_FILECOLBASEINFO CAtsNode::m_FileColBaseInfo = {0, 0};
STRUCT_FILECOLINFO* CAtsNode::m_FileColInfo = nullptr;

int CAtsNode::RWPicColInfo(FILE* file, unsigned char write) {
  const STRUCT_FILECOLBASEINFO current = {kRecordSize, kColumnCount};
  return RWColInfo(file, write, &current, m_CurFileColInfo, &m_FileColBaseInfo, &m_FileColInfo);
}

int CAtsNode::FreeColInfo() { return FreeStoredColInfo(&m_FileColBaseInfo, &m_FileColInfo); }

namespace {
// Initialising the constant performs the registration at program start, so no other code has to
// call it.
const int g_edgeRegistered = RegisterClassVersion("CAtsEdge", &CAtsEdge::RWPicColInfo, &CAtsEdge::FreeColInfo);
const int g_nodeRegistered = RegisterClassVersion("CAtsNode", &CAtsNode::RWPicColInfo, &CAtsNode::FreeColInfo);
}  // namespace

// ---- edge

CAtsEdge::CAtsEdge() : m_nDrawType(1), m_hPicture(nullptr) { InitAtsEdge(); }

// m_hPicture must be null before InitAtsEdge runs, because that method deletes a handle that is
// not null.
CAtsEdge::CAtsEdge(const CFRect& rect) : CBaseLine(rect), m_nDrawType(1), m_hPicture(nullptr) { InitAtsEdge(); }

// The null deleter drops the node pointers without deleting the nodes, which the edge does not
// own.
CAtsEdge::~CAtsEdge() {
  if (m_hPicture) ::DeleteObject(m_hPicture);
  m_Nodes.DelAll(nullptr);
  m_LinkArray.RemoveAll();
}

// Serves the constructors and the reading of a record, so an object that is read again loses its
// old connections, picture and draw type.
void CAtsEdge::InitAtsEdge() {
  m_nDrawType = 1;
  m_nObjectShape = SHAPE_ATSEDGE;
  std::memset(&m_EdgeInfo, 0, sizeof m_EdgeInfo);
  m_LinkArray.RemoveAll();
  // The picture is loaded again when draw type 0 asks for it.
  if (m_hPicture) ::DeleteObject(m_hPicture);
  // Cleared so that the destructor does not delete the same handle again.
  m_hPicture = nullptr;
}

// Type 1 draws the line, type 0 the picture, and type 2 makes Draw show nothing. Other values are
// ignored. If loading the picture fails, the next call with type 0 tries again.
void CAtsEdge::SetDrawType(int type) {
  if (type < 0 || type > 2) return;
  m_nDrawType = static_cast<short>(type);
  if (m_nDrawType == 0 && !m_hPicture) m_hPicture = vectalo::LoadTrainPicture(kPictureId);
}

// The parts follow in a fixed order: base line, record, connection entries. The record must come
// before the entries because it holds their number.
int CAtsEdge::RWPicFile(FILE* file, unsigned char write) {
  if (write) {
    // The count is one byte: more entries cannot be stored.
    if (m_LinkArray.GetSize() > 0xFF) {
      return vectalo::SetRecordFault(vectalo::RecordFault::kCountOutOfRange, "CAtsEdge connections"), 0;
    }
  }
  if (!CBaseLine::RWPicFile(file, write)) return 0;
  if (write) {
    // Taken from the array on each write. 255 entries still fit; 256 would become 0 in one byte,
    // which the check above rules out.
    m_EdgeInfo.nLinkNum = static_cast<BYTE>(m_LinkArray.GetSize());
  } else {
    InitAtsEdge();
  }
  if (!RWColRecord(file, write, kRecordSize, kColumnCount, m_CurFileColInfo, m_FileColBaseInfo.nRecordSize,
                   m_FileColBaseInfo.nColCount, m_FileColInfo, &m_EdgeInfo)) {
    return 0;
  }
  // A name read from a file may fill the field without a terminator, so the last byte is forced to
  // zero.
  m_EdgeInfo.szName[sizeof m_EdgeInfo.szName - 1] = '\0';
  if (write) return vectalo::WriteLinkEntries(file, m_LinkArray);
  // A count beyond what the file holds is refused before any entry is taken.
  if (!vectalo::ReadLinkEntries(file, m_EdgeInfo.nLinkNum, m_LinkArray)) {
    // Keeps the count in line with the array after a failed read.
    m_EdgeInfo.nLinkNum = 0;
    return 0;
  }
  return 1;
}

void CAtsEdge::Draw(CDC* dc, CTransDriver* driver) {
  if (!CanDrawNow() || !dc || !driver) return;
  if (m_nDrawType == 1) {
    CBaseLine::Draw(dc, driver);
    return;
  }
  if (m_nDrawType != 0 || !m_hPicture) return;
  CFRect position = GetPosition(0);
  CRect client;
  driver->MapToClient(&position, &client);
  BITMAP info{};
  // GetObject returns 0 for a bad handle, and a bitmap without width or height has nothing to
  // stretch.
  if (!::GetObject(m_hPicture, sizeof info, &info) || info.bmWidth <= 0 || info.bmHeight <= 0) return;
  const HDC memory = ::CreateCompatibleDC(dc->m_hDC);
  if (!memory) return;
  // The earlier object is kept so it can be selected back before the memory context is deleted;
  // the bitmap belongs to the edge and must not stay selected.
  const HGDIOBJ old = ::SelectObject(memory, m_hPicture);
  ::StretchBlt(dc->m_hDC, client.left, client.top, client.Width(), client.Height(), memory, 0, 0, info.bmWidth,
               info.bmHeight, SRCCOPY);
  ::SelectObject(memory, old);
  ::DeleteDC(memory);
}

// Connections are not carried over: the record is copied whole, then its count is set to 0 to
// agree with the empty array.
CBaseObj* CAtsEdge::Clone() {
  auto* clone = new CAtsEdge(GetObjectRect());
  BasLineClone(clone);
  clone->m_EdgeInfo = m_EdgeInfo;
  clone->m_EdgeInfo.nLinkNum = 0;
  clone->m_LinkArray.RemoveAll();
  return clone;
}

// Rebuilds the list from the given objects and borrows their pointers, so it has to be called
// again before the list is used once those objects are gone.
void CAtsEdge::WndNodes(CEasyList& objects) {
  m_Nodes.DelAll(nullptr);
  for (int i = 0; i < objects.GetListLen(); ++i) {
    auto* obj = static_cast<CBaseObj*>(objects.GetNth(i));
    if (obj && obj->GetObjectShape() == SHAPE_ATSNODE) m_Nodes.AddLast(obj);
  }
}

// ---- node

CAtsNode::CAtsNode() {
  m_nObjectShape = SHAPE_ATSNODE;
  InitAtsNode();
}

CAtsNode::CAtsNode(const CFRect& rect) : CEllipse(rect) {
  m_nObjectShape = SHAPE_ATSNODE;
  InitAtsNode();
}

CAtsNode::~CAtsNode() = default;

// Called after the base part is read, so the fixed blue brush replaces the brush that part may
// have set.
void CAtsNode::InitAtsNode() {
  std::memset(&m_NodeInfo, 0, sizeof m_NodeInfo);
  m_BrushStyle.m_color = RGB(0, 0, 255);
  m_BrushStyle.m_style = -1;
  m_BrushStyle.m_hollowFlag = 1;
}

int CAtsNode::RWPicFile(FILE* file, unsigned char write) {
  if (!CEllipse::RWPicFile(file, write)) return 0;
  if (!write) InitAtsNode();
  return RWColRecord(file, write, kRecordSize, kColumnCount, m_CurFileColInfo, m_FileColBaseInfo.nRecordSize,
                     m_FileColBaseInfo.nColCount, m_FileColInfo, &m_NodeInfo);
}

// Drawing changes the object: its rectangle becomes a square of kDrawSize around the old centre. A
// width from 10 to 30 has its centre at 20 and becomes 20 - half to 20 + half. Repeated drawing
// keeps the centre in place.
void CAtsNode::Draw(CDC* dc, CTransDriver* driver) {
  if (!CanDrawNow()) return;
  const CFRect rect = GetObjectRect();
  const double cx = (rect.left + rect.right) / 2;
  const double cy = (rect.top + rect.bottom) / 2;
  const double half = kDrawSize / 2;
  SetObjectRect(CFRect(cx - half, cy - half, cx + half, cy + half));
  CEllipse::Draw(dc, driver);
}

CBaseObj* CAtsNode::Clone() {
  auto* clone = new CAtsNode(GetObjectRect());
  BaseClone(clone);
  clone->m_NodeInfo = m_NodeInfo;
  return clone;
}
