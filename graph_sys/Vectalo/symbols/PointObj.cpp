// The symbol object's record and blocks: construction, copies, display files and data blocks.
#include "graph/PointObj.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "compat/diag.h"
#include "graph/ClassVersion.h"
#include "graph/RecordReader.h"

// Each row gives a column's name, size and offset in m_PointInfo, so it has to change together
// with the struct. The last flag ends at 18, and two unused bytes bring the first length to offset
// 20.
const STRUCT_FILECOLINFO CPointObj::m_CurFileColInfo[CPointObj::kColumnCount] = {
    {"大类", 2, 0, 2},           {"小类", 2, 2, 2},           {"当前状态", 1, 4, 1},
    {"锁定高宽比", 1, 5, 1},     {"横向反转标志", 1, 6, 1},   {"纵向反转标志", 1, 7, 1},
    {"是否是动画图元", 2, 8, 2}, {"动画图元类型", 2, 10, 2}, {"动态库类型", 2, 12, 2},
    {"控制类型", 2, 14, 2},      {"闪烁类型", 1, 16, 1},      {"闪烁状态", 1, 17, 1},
    {"表达式长度", 4, 20, 4},    {"订阅数据长度", 4, 24, 4},
};

// One file's column layout, shared by all symbol objects: RWPicColInfo hands it to RWColInfo to
// fill, RWPicFile passes it on with the record, and FreeColInfo releases it.
STRUCT_FILECOLBASEINFO CPointObj::m_FileColBaseInfo = {0, 0};
STRUCT_FILECOLINFO* CPointObj::m_FileColInfo = nullptr;

int CPointObj::RWPicColInfo(FILE* file, unsigned char write) {
  const STRUCT_FILECOLBASEINFO current = {kRecordSize, kColumnCount};
  return RWColInfo(file, write, &current, m_CurFileColInfo, &m_FileColBaseInfo, &m_FileColInfo);
}

int CPointObj::FreeColInfo() { return FreeStoredColInfo(&m_FileColBaseInfo, &m_FileColInfo); }

namespace {

// The initialiser matters, not the value: it registers the layout functions under the class name.
const int g_pointObjRegistered = RegisterClassVersion("CPointObj", &CPointObj::RWPicColInfo, &CPointObj::FreeColInfo);

// A copy of length bytes of source, or null for none.
char* CopyBlock(const char* source, int length) {
  // Running out of memory gives null too, so callers test the result before they rely on the
  // length.
  if (!source || length <= 0) return nullptr;
  auto* block = static_cast<char*>(std::malloc(static_cast<std::size_t>(length)));
  if (block) std::memcpy(block, source, static_cast<std::size_t>(length));
  return block;
}

}  // namespace

// Both pointers must be null before InitPointInfo, because it starts by freeing them.
CPointObj::CPointObj() : m_pParamData(nullptr), m_pExprData(nullptr) {
  m_nObjectShape = SHAPE_POINT;
  InitPointInfo();
}

CPointObj::CPointObj(const CFRect& rect) : CRectObj(rect), m_pParamData(nullptr), m_pExprData(nullptr) {
  m_nObjectShape = SHAPE_POINT;
  InitPointInfo();
}

CPointObj::~CPointObj() { FreeBlocks(); }

void CPointObj::InitPointInfo() {
  FreeBlocks();
  std::memset(&m_PointInfo, 0, sizeof m_PointInfo);
  // The one default that is not zero: a new object keeps its picture's proportions.
  m_PointInfo.bLockHW = 1;
  m_nTick = 0;
  m_nRunState = 0;
  m_nFrames = 0;
  m_nExprStatus = 0;
}

// Pointers and lengths are cleared together, since other methods take a length above 0 as a
// promise that the block exists. A repeated call does nothing more.
void CPointObj::FreeBlocks() {
  std::free(m_pParamData);
  std::free(m_pExprData);
  m_pParamData = nullptr;
  m_pExprData = nullptr;
  m_PointInfo.nParamLen = 0;
  m_PointInfo.nExprLen = 0;
}

void CPointObj::CopyBlocksFrom(const CPointObj& source) {
  // Freeing first would destroy the source when an object is copied to itself.
  if (&source == this) return;
  FreeBlocks();
  m_pParamData = CopyBlock(source.m_pParamData, source.m_PointInfo.nParamLen);
  // The length follows the block: if the allocation failed, it is 0 and not the source's value.
  m_PointInfo.nParamLen = m_pParamData ? source.m_PointInfo.nParamLen : 0;
  m_pExprData = CopyBlock(source.m_pExprData, source.m_PointInfo.nExprLen);
  m_PointInfo.nExprLen = m_pExprData ? source.m_PointInfo.nExprLen : 0;
}

// Takes over everything but the two lengths, which describe the blocks this object holds. If info
// says 40 parameter bytes and the object has 12, it stays at 12. PointClone, SetObjectProp and
// SetObjectData rely on this when they pass in another object's record.
void CPointObj::SetPointInfo(STRUCT_POINTOBJINFO info) {
  info.nParamLen = m_PointInfo.nParamLen;
  info.nExprLen = m_PointInfo.nExprLen;
  m_PointInfo = info;
}

void CPointObj::SetSymbolInfo(short classId, short symbolId, short status) {
  m_PointInfo.nClassID = classId;
  m_PointInfo.nSymbolID = symbolId;
  m_PointInfo.nCurStatus = static_cast<BYTE>(status);
}

void CPointObj::GetSymbolInfo(short& classId, short& symbolId, short& status) {
  classId = m_PointInfo.nClassID;
  symbolId = m_PointInfo.nSymbolID;
  status = m_PointInfo.nCurStatus;
}

// Resizes the block and keeps its start. Going from 4 to 10 bytes copies 4 and leaves 6 zeros;
// going from 10 to 4 keeps the first 4. If memory runs out, the old block and length stay.
void CPointObj::SetParamLen(short length) {
  if (length <= 0) {
    std::free(m_pParamData);
    m_pParamData = nullptr;
    m_PointInfo.nParamLen = 0;
    return;
  }
  auto* block = static_cast<char*>(std::calloc(static_cast<std::size_t>(length), 1));
  if (!block) return;
  if (m_pParamData) std::memcpy(block, m_pParamData, static_cast<std::size_t>(std::min<int>(length, m_PointInfo.nParamLen)));
  std::free(m_pParamData);
  m_pParamData = block;
  m_PointInfo.nParamLen = length;
}

// Reads as many bytes from source as nParamLen says, so SetParamLen has to be called first and
// source must be at least that long. A null source or a length of 0 drops the block.
void CPointObj::SetParamData(const char* source) {
  if (!source || m_PointInfo.nParamLen <= 0) {
    SetParamLen(0);
    return;
  }
  // Copying before freeing keeps the old data if memory runs out, and lets source point into the
  // old block.
  char* block = CopyBlock(source, m_PointInfo.nParamLen);
  if (!block) return;
  std::free(m_pParamData);
  m_pParamData = block;
}

// size counts bytes and no zero byte is added, so a caller who wants one includes it. On a return
// of 0 the old expression is unchanged.
int CPointObj::SetExprData(const char* text, unsigned size) {
  if (!text || size == 0 || size > vectalo::kMaxStoredTextBytes) return 0;
  char* block = CopyBlock(text, static_cast<int>(size));
  if (!block) return 0;
  std::free(m_pExprData);
  m_pExprData = block;
  m_PointInfo.nExprLen = static_cast<int>(size);
  return 1;
}

// The target gets its own copies of both blocks. The animation's tick, run state and frame count
// are not copied here.
void CPointObj::PointClone(CPointObj* target) {
  ASSERT(target != nullptr);
  RectClone(target);
  target->CopyBlocksFrom(*this);
  STRUCT_POINTOBJINFO info = m_PointInfo;
  target->SetPointInfo(info);
}

CBaseObj* CPointObj::Clone() {
  auto* clone = new CPointObj(GetObjectRect());
  PointClone(clone);
  return clone;
}

int CPointObj::SetObjectProp(CBaseObj* source) {
  auto* from = dynamic_cast<CPointObj*>(source);
  // The type test comes before the base class call, so a source of another class changes nothing.
  if (!from || !CRectObj::SetObjectProp(source)) return 0;
  CopyBlocksFrom(*from);
  SetPointInfo(from->m_PointInfo);
  return 1;
}

namespace {

// A block of a stored length: bounded by what the file holds, read whole or not at all.
bool ReadBlock(vectalo::RecordReader& reader, int length, char*& block, const char* what) {
  // A length of 0 is a success with a null block. On failure block is null as well, so the caller
  // has nothing to free.
  block = nullptr;
  if (length == 0) return true;
  if (!reader.CheckLength(length, vectalo::kMaxStoredTextBytes, what)) return false;
  block = static_cast<char*>(std::malloc(static_cast<std::size_t>(length)));
  if (!block) return vectalo::SetRecordFault(vectalo::RecordFault::kNoMemory, what);
  if (reader.Read(block, static_cast<std::size_t>(length), what)) return true;
  std::free(block);
  block = nullptr;
  return false;
}

}  // namespace

int CPointObj::RWPicFile(FILE* file, unsigned char write) {
  if (!CRectObj::RWPicFile(file, write)) return 0;
  if (write) {
    if (!RWColRecord(file, 1, kRecordSize, kColumnCount, m_CurFileColInfo, m_FileColBaseInfo.nRecordSize,
                     m_FileColBaseInfo.nColCount, m_FileColInfo, &m_PointInfo)) {
      return 0;
    }
    const auto put = [file](const char* block, int length) {
      return length <= 0 || std::fwrite(block, 1, static_cast<std::size_t>(length), file) == static_cast<std::size_t>(length);
    };
    // The expression goes before the parameter data; the reading half below must keep the same
    // order.
    if (!put(m_pExprData, m_PointInfo.nExprLen) || !put(m_pParamData, m_PointInfo.nParamLen)) {
      return vectalo::SetRecordFault(vectalo::RecordFault::kWriteFailed, "CPointObj blocks"), 0;
    }
    return 1;
  }
  // Frees the old blocks and sets the defaults first, so a column missing from an older file keeps
  // its default.
  InitPointInfo();
  if (!RWColRecord(file, 0, kRecordSize, kColumnCount, m_CurFileColInfo, m_FileColBaseInfo.nRecordSize,
                   m_FileColBaseInfo.nColCount, m_FileColInfo, &m_PointInfo)) {
    // The record may be partly filled by now, and its lengths would claim blocks that were never
    // read.
    m_PointInfo.nExprLen = m_PointInfo.nParamLen = 0;
    return 0;
  }
  vectalo::RecordReader reader(file);
  const int exprLength = m_PointInfo.nExprLen;
  const int paramLength = m_PointInfo.nParamLen;
  // The lengths are held aside until both blocks are in. A failure on the way leaves an object
  // without blocks and with lengths of 0, not a length beside a null pointer.
  m_PointInfo.nExprLen = m_PointInfo.nParamLen = 0;
  char* expr = nullptr;
  char* param = nullptr;
  if (!ReadBlock(reader, exprLength, expr, "CPointObj expression")) return 0;
  if (!ReadBlock(reader, paramLength, param, "CPointObj subscription data")) {
    std::free(expr);
    return 0;
  }
  m_pExprData = expr;
  m_PointInfo.nExprLen = exprLength;
  m_pParamData = param;
  m_PointInfo.nParamLen = paramLength;
  return 1;
}

// Counts the base part and the record only; the expression and parameter blocks are not part of a
// data block.
int CPointObj::GetObjLength() { return CRectObj::GetObjLength() + kRecordSize; }

int CPointObj::GetObjectData(char** data) {
  ASSERT(data != nullptr && *data != nullptr);
  CRectObj::GetObjectData(data);
  // The record goes out with its two lengths although the blocks do not; SetObjectData ignores
  // them on the way back.
  std::memcpy(*data + CRectObj::GetObjLength(), &m_PointInfo, kRecordSize);
  return 1;
}

int CPointObj::SetObjectData(char* data, int& used) {
  ASSERT(data != nullptr);
  int rectUsed = 0;
  const int r = CRectObj::SetObjectData(data, rectUsed);
  // Set before the test, so used has the base part's count even when 0 is returned.
  used = rectUsed;
  if (!r) return 0;
  STRUCT_POINTOBJINFO info;
  std::memcpy(&info, data + rectUsed, kRecordSize);
  // Through SetPointInfo, so the lengths in the data cannot replace those of the blocks this
  // object holds.
  SetPointInfo(info);
  used += kRecordSize;
  return 1;
}
