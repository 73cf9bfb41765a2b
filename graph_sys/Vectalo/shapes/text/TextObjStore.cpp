// The text level in display files (the text record in column form, then the text and its zero byte) and in data blocks
// (the record as in memory, then the text and its zero byte).
#include <cstring>
#include <vector>

#include "compat/diag.h"
#include "graph/ClassVersion.h"
#include "graph/RecordReader.h"
#include "graph/TextObj.h"

const STRUCT_FILECOLINFO CTextObj::m_CurFileColInfo[CTextObj::kColumnCount] = {
    {"格式", 4, 0, 4},      {"文字颜色", 4, 4, 4},      {"翻转标志", 1, 8, 1},  {"字个数", 2, 10, 2},
    {"字体", 60, 16, 1},    {"文字阴影颜色", 4, 80, 4}, {"阴影宽度", 4, 84, 4}, {"文字单双向", 4, 88, 4},
    {"阴影方向", 4, 92, 4}, {"文本式样", 4, 96, 4},
};

STRUCT_FILECOLBASEINFO CTextObj::m_FileColBaseInfo = {0, 0};
STRUCT_FILECOLINFO* CTextObj::m_FileColInfo = nullptr;

int CTextObj::RWPicColInfo(FILE* file, unsigned char write) {
  const STRUCT_FILECOLBASEINFO current = {kRecordSize, kColumnCount};
  return RWColInfo(file, write, &current, m_CurFileColInfo, &m_FileColBaseInfo, &m_FileColInfo);
}

int CTextObj::FreeColInfo() { return FreeStoredColInfo(&m_FileColBaseInfo, &m_FileColInfo); }

namespace {
const int g_textObjRegistered = RegisterClassVersion("CTextObj", &CTextObj::RWPicColInfo, &CTextObj::FreeColInfo);
}  // namespace

void CTextObj::ResetLevelsAfterFailedRead() {
  CRectObj::ResetLevelsAfterFailedRead();
  InitTextInfo();
  m_strText.Empty();
  m_TextInfo.nCharCount = 1;
}

int CTextObj::RWPicFile(FILE* file, unsigned char write) {
  auto fail = [&]() {
    if (!write) ResetLevelsAfterFailedRead();
    return 0;
  };
  // A level that failed leaves the stream out of step: nothing after it can be trusted.
  if (!CRectObj::RWPicFile(file, write)) return fail();
  if (write) {
    m_TextInfo.nCharCount = static_cast<unsigned short>(m_strText.GetLength() + 1);
  } else {
    // Columns an older file lacks keep their defaults. A frame stored with the object's own line style is kept; without
    // one the text has no frame, as a new one.
    ResetTextRecord();
    if (!IsSelfDispMode()) m_LineStyle.m_width = 0;
  }
  if (!RWColRecord(file, write, kRecordSize, kColumnCount, m_CurFileColInfo, m_FileColBaseInfo.nRecordSize,
                   m_FileColBaseInfo.nColCount, m_FileColInfo, &m_TextInfo)) {
    return fail();
  }

  if (write) {
    const size_t bytes = static_cast<size_t>(m_strText.GetLength()) + 1;  // with the zero byte
    if (std::fwrite(static_cast<const char*>(m_strText), 1, bytes, file) != bytes) {
      vectalo::SetRecordFault(vectalo::RecordFault::kWriteFailed, "CTextObj text");
      return 0;
    }
    return 1;
  }

  // A damaged count of 0 holds not even the zero byte: the text is empty.
  const unsigned count = m_TextInfo.nCharCount;
  vectalo::RecordReader reader(file);
  if (!reader.CheckLength(count, vectalo::kMaxStoredTextBytes, "CTextObj text")) return fail();
  std::vector<char> bytes(count + 1, '\0');
  if (count > 0 && !reader.Read(bytes.data(), count, "CTextObj text")) return fail();
  if (count > 0) bytes[count - 1] = '\0';
  m_strText = CString(bytes.data());
  m_TextInfo.nCharCount = static_cast<unsigned short>(m_strText.GetLength() + 1);
  return 1;
}

int CTextObj::GetObjLength() { return CRectObj::GetObjLength() + kRecordSize + m_strText.GetLength() + 1; }

int CTextObj::GetObjectData(char** data) {
  ASSERT(data != nullptr && *data != nullptr);
  m_TextInfo.nCharCount = static_cast<unsigned short>(m_strText.GetLength() + 1);
  CRectObj::GetObjectData(data);
  char* at = *data + CRectObj::GetObjLength();
  std::memcpy(at, &m_TextInfo, kRecordSize);
  std::memcpy(at + kRecordSize, static_cast<const char*>(m_strText), m_TextInfo.nCharCount);
  return 1;
}

int CTextObj::SetObjectData(char* data, int& used) {
  ASSERT(data != nullptr);
  int rectUsed = 0;
  if (!CRectObj::SetObjectData(data, rectUsed)) return 0;
  std::memcpy(&m_TextInfo, data + rectUsed, kRecordSize);
  const int count = m_TextInfo.nCharCount;
  const char* text = data + rectUsed + kRecordSize;
  // The text ends at its zero byte or at the last of its count, whichever comes first; a damaged count of 0 gives an
  // empty text and never reaches before the text.
  const size_t length = count > 0 ? strnlen(text, static_cast<size_t>(count - 1)) : 0;
  m_strText = CString(text, static_cast<int>(length));
  m_TextInfo.nCharCount = static_cast<unsigned short>(length + 1);
  used = rectUsed + kRecordSize + count;
  return 1;
}
