// Hot links in display files: the column table of "CHotLink" and the older fixed layout.
#include <cstring>
#include <string>
#include <string_view>

#include "compat/gbk.h"
#include "common/LittleEndian.h"
#include "graph/ClassVersion.h"
#include "graph/HotLink.h"
#include "graph/RecordReader.h"

// Stores a link as one record described by this column table, and reads either that form or an
// older packed one. The table gives each column's size and offset in the record in memory, so it
// must change together with the structure. RWPicColInfo has to have handled the file's tables
// before RWPicFile reads links, since the loaded mark it leads to chooses the layout.
const STRUCT_FILECOLINFO CHotLink::m_CurFileColInfo[CHotLink::kColumnCount] = {
    {"关联特征ID", 2, 0, 2},
    {"关联图元ID", 4, 4, 4},
    {"热链接类型", 1, 8, 1},
    {"热链接目标", 256, 16, 1},
    {"热链接描述", 256, 272, 1},
};

STRUCT_FILECOLBASEINFO CHotLink::m_FileColBaseInfo = {0, 0};
STRUCT_FILECOLINFO* CHotLink::m_FileColInfo = nullptr;

int CHotLink::RWPicColInfo(FILE* file, unsigned char write) {
  const STRUCT_FILECOLBASEINFO current = {kRecordSize, kColumnCount};
  return RWColInfo(file, write, &current, m_CurFileColInfo, &m_FileColBaseInfo, &m_FileColInfo);
}

int CHotLink::FreeColInfo() { return FreeStoredColInfo(&m_FileColBaseInfo, &m_FileColInfo); }

namespace {

// Registration happens during static initialisation, as a side effect of setting this constant.
const int g_hotLinkRegistered = RegisterClassVersion("CHotLink", &CHotLink::RWPicColInfo, &CHotLink::FreeColInfo);

// A class missing from the table counts as not loaded, which leads to the old layout.
bool FileHeldHotLinkTable() {
  for (const CLASS_VERSION_ENTRY& entry : g_ClassVersionTable) {
    if (std::strcmp(entry.szClassName, "CHotLink") == 0) return entry.bLoaded != 0;
  }
  return false;
}

// Keeps the text a C string without cutting a double-byte character in two.
void TakeOldText(char* field, const unsigned char* stored) {
  const char* text = reinterpret_cast<const char*>(stored);
  std::memset(field, 0, HOTLINK_TEXT_SIZE);
  gbk::CopyToField(field, HOTLINK_OLD_TEXT_SIZE, std::string_view(text, strnlen(text, HOTLINK_OLD_TEXT_SIZE)));
}

// A stored text may fill its whole field; it is kept a C string, cut at a character boundary.
void TerminateText(char* field) {
  if (std::memchr(field, '\0', HOTLINK_TEXT_SIZE)) return;
  // The text is copied out first because the field is both source and destination.
  const std::string text(field, HOTLINK_TEXT_SIZE);
  gbk::CopyToField(field, HOTLINK_TEXT_SIZE, text);
}

}  // namespace

int CHotLink::RWPicFile(FILE* file, unsigned char write) {
  if (write) {
    return RWColRecord(file, 1, kRecordSize, kColumnCount, m_CurFileColInfo, m_FileColBaseInfo.nRecordSize,
                       m_FileColBaseInfo.nColCount, m_FileColInfo, &m_HotLinkInfo);
  }
  // The reset also clears the attachment, which is not part of the stored record and has to
  // survive a read.
  CBaseObj* attached = m_pAttachObj;
  InitHotLinkInfo();
  m_pAttachObj = attached;
  if (!FileHeldHotLinkTable()) return ReadOldLayout(file);
  const int r = RWColRecord(file, 0, kRecordSize, kColumnCount, m_CurFileColInfo, m_FileColBaseInfo.nRecordSize,
                            m_FileColBaseInfo.nColCount, m_FileColInfo, &m_HotLinkInfo);
  if (!r) {
    // A failed read may have filled some columns, so the link goes back to its defaults instead of
    // keeping a mixture.
    InitHotLinkInfo();
    m_pAttachObj = attached;
    return 0;
  }
  TerminateText(m_HotLinkInfo.szLinkString);
  TerminateText(m_HotLinkInfo.szLinkNote);
  return 1;
}

int CHotLink::ReadOldLayout(FILE* file) {
  vectalo::RecordReader reader(file);
  unsigned char bytes[HOTLINK_OLD_RECORD_SIZE];
  // Nothing is decoded until the whole record is in, so a short file leaves the defaults in place.
  if (!reader.Read(bytes, sizeof bytes, "CHotLink (55-byte layout)")) return 0;
  m_HotLinkInfo.nFeatureID = static_cast<short>(vectalo::GetLE16(bytes));
  // The old record is packed: the object ID starts at byte 2, not 4 as in memory, so the fields
  // are taken one by one.
  m_HotLinkInfo.nObjectID = vectalo::GetLE32(bytes + 2);
  m_HotLinkInfo.nLinkType = bytes[6];
  TakeOldText(m_HotLinkInfo.szLinkString, bytes + 7);
  TakeOldText(m_HotLinkInfo.szLinkNote, bytes + 7 + HOTLINK_OLD_TEXT_SIZE);
  return 1;
}
