// Script links in display files: the record in column form, then the actions, then the points.
#include <cstring>
#include <vector>

#include "common/LittleEndian.h"
#include "graph/ClassVersion.h"
#include "graph/RecordReader.h"
#include "graph/ScriptLink.h"

// Writes and reads a link as a column-form record followed by its action entries and then its
// point entries, with nothing between them. The two counts in the record are the only guide to
// where the actions end and the points begin, so both directions must keep the same order and
// entry sizes. Reading builds everything in local variables and takes it over at the end, so a
// failed read leaves an empty link that is still attached.
const STRUCT_FILECOLINFO CScriptLink::m_CurFileColInfo[CScriptLink::kColumnCount] = {
    {"关联特征ID", 2, 0, 2},
    {"关联图元ID", 4, 4, 4},
    {"实时点个数", 2, 8, 2},
    {"动作个数", 2, 10, 2},
};

STRUCT_FILECOLBASEINFO CScriptLink::m_FileColBaseInfo = {0, 0};
STRUCT_FILECOLINFO* CScriptLink::m_FileColInfo = nullptr;

int CScriptLink::RWPicColInfo(FILE* file, unsigned char write) {
  const STRUCT_FILECOLBASEINFO current = {kRecordSize, kColumnCount};
  return RWColInfo(file, write, &current, m_CurFileColInfo, &m_FileColBaseInfo, &m_FileColInfo);
}

int CScriptLink::FreeColInfo() { return FreeStoredColInfo(&m_FileColBaseInfo, &m_FileColInfo); }

namespace {

const int g_scriptLinkRegistered = RegisterClassVersion("CScriptLink", &CScriptLink::RWPicColInfo, &CScriptLink::FreeColInfo);

bool WriteAll(FILE* file, const unsigned char* bytes, size_t size) {
  return std::fwrite(bytes, 1, size, file) == size;
}

}  // namespace

int CScriptLink::RWPicFile(FILE* file, unsigned char write) { return write ? Write(file) : Read(file); }

int CScriptLink::Write(FILE* file) {
  // The arrays are the truth and the counts in the record are only refreshed here, so this must
  // come before the record is written.
  m_Info.nRTPCount = GetRPTCount();
  m_Info.nActCount = GetActCount();
  const int r = RWColRecord(file, 1, kRecordSize, kColumnCount, m_CurFileColInfo, m_FileColBaseInfo.nRecordSize,
                            m_FileColBaseInfo.nColCount, m_FileColInfo, &m_Info);
  // Without a file there is nowhere to put the entries, and the result of the record call stands.
  if (!file) return r;
  bool written = true;
  for (const STRUCT_ACTINFO& a : m_Actions) {
    // A fresh zeroed buffer for each entry means that the bytes behind a short expression are
    // written as zeros, not as leftovers.
    unsigned char bytes[ACT_FILE_SIZE] = {};
    vectalo::PutLE32(bytes, static_cast<std::uint32_t>(a.nKind));
    vectalo::PutLE32(bytes + 4, static_cast<std::uint32_t>(a.nSubKind));
    vectalo::PutLE32(bytes + 8, a.crStart);
    vectalo::PutLE32(bytes + 12, a.crEnd);
    std::memcpy(bytes + 16, a.szExpression, strnlen(a.szExpression, ACT_EXPRESSION_SIZE));
    // The write comes first in the expression, so later entries are still written after one has
    // failed, while the failure is remembered.
    written = WriteAll(file, bytes, sizeof bytes) && written;
  }
  for (const STRUCT_RTPINFO& p : m_Points) {
    unsigned char bytes[sizeof(STRUCT_RTPINFO)] = {};
    // The three texts are laid end to end at fixed offsets, which is the order Read takes them in.
    std::memcpy(bytes, p.szTable, strnlen(p.szTable, RTP_TABLE_SIZE));
    std::memcpy(bytes + RTP_TABLE_SIZE, p.szField, strnlen(p.szField, RTP_FIELD_SIZE));
    std::memcpy(bytes + RTP_TABLE_SIZE + RTP_FIELD_SIZE, p.szCode, strnlen(p.szCode, RTP_CODE_SIZE));
    written = WriteAll(file, bytes, sizeof bytes) && written;
  }
  // The comma expression records the fault and then returns 0, even if the record itself was
  // written.
  if (!written) return vectalo::SetRecordFault(vectalo::RecordFault::kWriteFailed, "CScriptLink entries"), 0;
  return r;
}

int CScriptLink::Read(FILE* file) {
  // Resetting clears the attachment as well, so it is carried across the read.
  CBaseObj* attached = m_pAttachObj;
  InitScriptLinkInfo();
  m_pAttachObj = attached;
  // The record is read into a copy, which keeps counts without entries out of the link when a
  // later step fails.
  STRUCT_SCRIPTLINKINFO info = m_Info;
  if (!RWColRecord(file, 0, kRecordSize, kColumnCount, m_CurFileColInfo, m_FileColBaseInfo.nRecordSize,
                   m_FileColBaseInfo.nColCount, m_FileColInfo, &info)) {
    return 0;
  }
  // Both counts are checked against what the file holds before any entry is taken, so a damaged
  // count never allocates and never leaves half a link.
  vectalo::RecordReader reader(file);
  // The products are formed in 64 bits so that large counts cannot overflow the sum.
  const long long bytes = static_cast<long long>(info.nActCount) * ACT_FILE_SIZE +
                          static_cast<long long>(info.nRTPCount) * static_cast<long long>(sizeof(STRUCT_RTPINFO));
  // Each count may fit the file alone while both together do not: with 1000 bytes left, 600 bytes
  // of actions and 600 of points pass singly, but the total of 1200 is refused.
  if (!reader.CheckCount(info.nActCount, 0, 0x7FFF, ACT_FILE_SIZE, "CScriptLink action count") ||
      !reader.CheckCount(info.nRTPCount, 0, 0x7FFF, sizeof(STRUCT_RTPINFO), "CScriptLink point count") ||
      !reader.CheckLength(bytes, bytes, "CScriptLink entries")) {
    return 0;
  }
  std::vector<STRUCT_ACTINFO> actions;
  std::vector<STRUCT_RTPINFO> points;
  for (int i = 0; i < info.nActCount; ++i) {
    // Four 4-byte values come before the expression: kind, sub-kind, start colour and end colour,
    // the same offsets that Write uses.
    unsigned char head[16];
    STRUCT_ACTINFO a;
    std::memset(&a, 0, sizeof a);
    if (!reader.Read(head, sizeof head, "CScriptLink action") ||
        !reader.ReadTextField(a.szExpression, ACT_EXPRESSION_SIZE, "CScriptLink expression")) {
      return 0;
    }
    a.nKind = static_cast<int>(vectalo::GetLE32(head));
    a.nSubKind = static_cast<int>(vectalo::GetLE32(head + 4));
    a.crStart = vectalo::GetLE32(head + 8);
    a.crEnd = vectalo::GetLE32(head + 12);
    actions.push_back(a);
  }
  for (int i = 0; i < info.nRTPCount; ++i) {
    STRUCT_RTPINFO p;
    if (!reader.ReadTextField(p.szTable, RTP_TABLE_SIZE, "CScriptLink point table") ||
        !reader.ReadTextField(p.szField, RTP_FIELD_SIZE, "CScriptLink point field") ||
        !reader.ReadTextField(p.szCode, RTP_CODE_SIZE, "CScriptLink point code")) {
      return 0;
    }
    points.push_back(p);
  }
  // From here on nothing can fail, so the record and both arrays change together and the counts
  // match the arrays.
  m_Info = info;
  m_Actions.swap(actions);
  m_Points.swap(points);
  return 1;
}
