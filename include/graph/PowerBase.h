// The power-network side of a device object: the device record (type, voltage level, codes and
// the associated display) and the connection array that says which objects of the same display
// are joined to which of the object's points. A device class derives from its display base first
// and from CPowerBase second; its overrides of the destructor, RWPicFile, GetObjLength,
// SetObjectData, GetObjectData and Link serve both bases.
//
// The connection count in the record is only a stored copy: the array is the authority, and every
// write (file or data block) stores the count of the entries it writes. Connection entries are
// 8 bytes little-endian (point index, feature type, object id) and follow the record directly.
#pragma once

#include <cstddef>
#include <cstdio>

#include "compat/collections.h"
#include "compat/cstring.h"
#include "compat/wintypes.h"
#include "graph/ColRecord.h"

constexpr int DEV_CODE_SIZE = 24;
constexpr int DEV_ATTACH_SIZE = 256;

// The device record, 312 bytes; a column-table record.
struct STRUCT_DEVBASEINFO {
  short nDevType;                    // "设备类型"
  short nUGrade;                     // "电压等级": a code the library only stores and hands on
  WORD nLinkNum;                     // "连接图素个数": entries stored after the record
  BYTE reserved[2];                  // no column; zero unless a caller's record brings others
  char szDevCode[DEV_CODE_SIZE];     // "设备代码", GBK, at most 23 bytes
  char szYxCode[DEV_CODE_SIZE];      // "遥信代码", GBK, at most 23 bytes
  char szAttchCode[DEV_ATTACH_SIZE]; // "关联图形", GBK, at most 255 bytes
};
static_assert(sizeof(STRUCT_DEVBASEINFO) == 312, "the device record is stored whole");
static_assert(offsetof(STRUCT_DEVBASEINFO, nUGrade) == 2 && offsetof(STRUCT_DEVBASEINFO, nLinkNum) == 4 &&
                  offsetof(STRUCT_DEVBASEINFO, szDevCode) == 8 && offsetof(STRUCT_DEVBASEINFO, szYxCode) == 32 &&
                  offsetof(STRUCT_DEVBASEINFO, szAttchCode) == 56,
              "files rely on the offsets of the device record");

// One connection entry, 8 bytes.
struct STRUCT_LINKINFO {
  WORD nPointIndex;    // point of the holder (vertex or connection point); a feeder line keeps its link kind here
  WORD nFeatureType;   // feature type of the linked object
  DWORD nObjectID;     // id of the linked object within the display (or a lead id)
};
static_assert(sizeof(STRUCT_LINKINFO) == 8 && offsetof(STRUCT_LINKINFO, nFeatureType) == 2 &&
                  offsetof(STRUCT_LINKINFO, nObjectID) == 4,
              "connection entries are stored whole");

typedef CArray<STRUCT_LINKINFO, STRUCT_LINKINFO&> LINKINFO_ARRAY;

constexpr int LINKINFO_SIZE = 8;
// The stored count is 16-bit: no holder keeps more entries than this in a file or a block.
constexpr int LINKINFO_MAX_COUNT = 0xFFFF;

namespace vectalo {

// count entries read from the file's position into links (emptied first). A count the file cannot
// hold fails before anything is read; on failure links stays empty. 1 or 0.
AFX_EXT_API int ReadLinkEntries(FILE* file, int count, LINKINFO_ARRAY& links);
// Every entry of links, little-endian. 0 for more than LINKINFO_MAX_COUNT entries or a failed write.
AFX_EXT_API int WriteLinkEntries(FILE* file, const LINKINFO_ARRAY& links);
// Data blocks: the entries at at (8 bytes each), and back.
AFX_EXT_API void PutLinkEntries(char* at, const LINKINFO_ARRAY& links);
AFX_EXT_API void TakeLinkEntries(const char* at, int count, LINKINFO_ARRAY& links);
// The count a write stores for links (what WriteLinkEntries and PutLinkEntries write).
inline WORD StoredLinkCount(const LINKINFO_ARRAY& links) {
  return static_cast<WORD>(links.GetSize() > LINKINFO_MAX_COUNT ? LINKINFO_MAX_COUNT : links.GetSize());
}

}  // namespace vectalo

class AFX_EXT_CLASS CPowerBase {
 public:
  static constexpr int kRecordSize = 312;
  static constexpr int kColumnCount = 6;

  // An empty record (device type and voltage level 0 until the device class sets them), no links.
  CPowerBase();
  CPowerBase(const CPowerBase&) = default;
  CPowerBase& operator=(const CPowerBase&) = default;

  /* 0 */ virtual ~CPowerBase();
  // The record in column form, then the entries. Reading starts from an emptied record and array;
  // a record that cannot be read, or a count the file cannot hold, gives 0 and no entries.
  /* 1 */ virtual int RWPicFile(FILE* file, unsigned char write);
  // 312 plus 8 per entry.
  /* 2 */ virtual int GetObjLength();
  // The 312 bytes, then as many entries as their count says; used = 312 + 8 x count.
  /* 3 */ virtual int SetObjectData(char* data, int& used);
  // The record with the count of the array, then the entries, at *data (not advanced).
  /* 4 */ virtual int GetObjectData(char** data);
  /* 5 */ virtual int GetDevInfo(STRUCT_DEVBASEINFO& info);
  // The whole record, the count included; the array is not touched.
  /* 6 */ virtual void SetDevInfo(STRUCT_DEVBASEINFO& info);
  /* 7 */ virtual short GetDeviceType() { return m_DevInfo.nDevType; }
  /* 8 */ virtual void SetDeviceType(int type) { m_DevInfo.nDevType = static_cast<short>(type); }
  /* 9 */ virtual CString GetDevCode();
  /* 10 */ virtual int GetDevUGrade() { return m_DevInfo.nUGrade; }
  /* 11 */ virtual void SetDevUGrade(int level) { m_DevInfo.nUGrade = static_cast<short>(level); }
  /* 12 */ virtual LINKINFO_ARRAY* Link() { return &m_LinkArray; }

  // Codes are cut to 23 bytes, the associated display to 255, never inside a double-byte
  // character; a null name clears the field.
  void SetDevCode(CString code);
  CString GetYXCode();
  void SetYXCode(CString code);
  // The field itself, valid while the object lives.
  char* GetAttchCode() { return m_DevInfo.szAttchCode; }
  void SetAttchCode(const char* name);

  static const STRUCT_FILECOLINFO m_CurFileColInfo[kColumnCount];
  static STRUCT_FILECOLBASEINFO m_FileColBaseInfo;
  static STRUCT_FILECOLINFO* m_FileColInfo;
  static int RWPicColInfo(FILE* file, unsigned char write);
  static int FreeColInfo();

 protected:
  // Copies the record into target and empties its array (clones have no links).
  void PowerClone(CPowerBase* target);

  STRUCT_DEVBASEINFO m_DevInfo;
  LINKINFO_ARRAY m_LinkArray;

 private:
  void InitPowerBase();
};
