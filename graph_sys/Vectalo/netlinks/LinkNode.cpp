// The link node: its record and connections in files and data blocks, and its drawing.
#include "graph/LinkNode.h"

#include <cstring>

#include "compat/diag.h"
#include "graph/ClassVersion.h"
#include "graph/Global.h"
#include "graph/RecordReader.h"

// The connection count is the one column of the record. The connections themselves follow the
// record as separate entries, so a change to an entry does not touch this table.
const STRUCT_FILECOLINFO CLinkNode::m_CurFileColInfo[CLinkNode::kColumnCount] = {
    {"连接图素个数", 2, 0, 2},
};

STRUCT_FILECOLBASEINFO CLinkNode::m_FileColBaseInfo = {0, 0};
STRUCT_FILECOLINFO* CLinkNode::m_FileColInfo = nullptr;

// Two tables are in play: `current` with m_CurFileColInfo describes the record in memory, while
// the m_FileCol fields hold the table stored in a file. RWPicFile hands both to RWColRecord.
int CLinkNode::RWPicColInfo(FILE* file, unsigned char write) {
  const STRUCT_FILECOLBASEINFO current = {kRecordSize, kColumnCount};
  return RWColInfo(file, write, &current, m_CurFileColInfo, &m_FileColBaseInfo, &m_FileColInfo);
}

int CLinkNode::FreeColInfo() { return FreeStoredColInfo(&m_FileColBaseInfo, &m_FileColInfo); }

namespace {
// The constant exists for its initializer, which registers the class before main runs.
const int g_linkNodeRegistered = RegisterClassVersion("CLinkNode", &CLinkNode::RWPicColInfo, &CLinkNode::FreeColInfo);
}  // namespace

CLinkNode::CLinkNode() {
  m_nObjectShape = SHAPE_LINKNODE;
  std::memset(&m_LinkInfo, 0, sizeof m_LinkInfo);
}

CLinkNode::CLinkNode(const CFRect& rect) : CEllipse(rect) {
  m_nObjectShape = SHAPE_LINKNODE;
  std::memset(&m_LinkInfo, 0, sizeof m_LinkInfo);
  m_ShadowInfo.nType = 0;
}

CLinkNode::~CLinkNode() { m_LinkArray.RemoveAll(); }

void CLinkNode::InitLinkNode() {
  m_LinkInfo.nLinkNum = 0;
  m_LinkArray.RemoveAll();
}

// The order in a file is ellipse part, record, connection entries. Writing refreshes the count
// from the array first, since the record goes out before the entries; reading empties the node
// first, so a failed ellipse part leaves no old connections.
int CLinkNode::RWPicFile(FILE* file, unsigned char write) {
  if (write) {
    // Checked before the first byte is written, so a node with too many connections adds nothing
    // to the file.
    if (m_LinkArray.GetSize() > LINKINFO_MAX_COUNT) {
      return vectalo::SetRecordFault(vectalo::RecordFault::kCountOutOfRange, "CLinkNode connections"), 0;
    }
    m_LinkInfo.nLinkNum = vectalo::StoredLinkCount(m_LinkArray);
  } else {
    InitLinkNode();
  }
  // A part that failed leaves the stream out of step: what follows it would be garbage.
  if (!CEllipse::RWPicFile(file, write)) return 0;
  if (!RWColRecord(file, write, kRecordSize, kColumnCount, m_CurFileColInfo, m_FileColBaseInfo.nRecordSize,
                   m_FileColBaseInfo.nColCount, m_FileColInfo, &m_LinkInfo)) {
    return 0;
  }
  if (write) return vectalo::WriteLinkEntries(file, m_LinkArray);
  if (!vectalo::ReadLinkEntries(file, m_LinkInfo.nLinkNum, m_LinkArray)) {
    // The record was read with a count whose entries did not arrive; zero keeps the count from
    // promising them.
    m_LinkInfo.nLinkNum = 0;
    return 0;
  }
  return 1;
}

void CLinkNode::Draw(CDC* dc, CTransDriver* driver) {
  if (!CGlobal::m_IsPaintFlag) return;
  // Set again at each draw, so another brush style or hollow flag given to the node does not last.
  m_BrushStyle.m_style = -1;
  m_BrushStyle.m_hollowFlag = 0;
  CEllipse::Draw(dc, driver);
}

CBaseObj* CLinkNode::Clone() {
  auto* clone = new CLinkNode(GetObjectRect());
  RectClone(clone);
  // Must come after RectClone: the copy starts without connections, whatever was copied before.
  clone->InitLinkNode();
  return clone;
}

// Must agree with what GetObjectData writes: rectangle block, record, then entries. Three
// connections add 3 * LINKINFO_SIZE bytes.
int CLinkNode::GetObjLength() {
  return CRectObj::GetObjLength() + kRecordSize + LINKINFO_SIZE * vectalo::StoredLinkCount(m_LinkArray);
}

int CLinkNode::GetObjectData(char** data) {
  ASSERT(data != nullptr && *data != nullptr);
  CRectObj::GetObjectData(data);
  m_LinkInfo.nLinkNum = vectalo::StoredLinkCount(m_LinkArray);
  char* at = *data + CRectObj::GetObjLength();
  std::memcpy(at, &m_LinkInfo, kRecordSize);
  vectalo::PutLinkEntries(at + kRecordSize, m_LinkArray);
  return 1;
}

int CLinkNode::SetObjectData(char* data, int& used) {
  ASSERT(data != nullptr);
  int rectUsed = 0;
  CRectObj::SetObjectData(data, rectUsed);
  // The record lies where this object's own rectangle block ends.
  const char* at = data + CRectObj::GetObjLength();
  std::memcpy(&m_LinkInfo, at, kRecordSize);
  vectalo::TakeLinkEntries(at + kRecordSize, m_LinkInfo.nLinkNum, m_LinkArray);
  // The base part is longer for an object with its own line style, so the length is asked for
  // again only after that part has been read.
  used = CRectObj::GetObjLength() + kRecordSize + LINKINFO_SIZE * m_LinkInfo.nLinkNum;
  return 1;
}
