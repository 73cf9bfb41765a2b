// A hot link: a typed target text and a note attached to one display object by feature type and
// object id. The runtime decides what a target means; the library stores links, hit-tests them
// through their object and draws a focus frame about that object.
//
// Stored record: 528 bytes in column form ("CHotLink"); files whose class-version block has no
// "CHotLink" entry hold the older fixed 55-byte layout with 24-byte texts instead.
#pragma once

#include <cstddef>
#include <cstdio>

#include "compat/wintypes.h"
#include "graph/ColRecord.h"
#include "graph/FGeometry.h"

class CBaseObj;
class CDC;
class CTransDriver;

constexpr int HOTLINK_TEXT_SIZE = 256;
constexpr int HOTLINK_OLD_TEXT_SIZE = 24;
constexpr int HOTLINK_OLD_RECORD_SIZE = 55;

struct STRUCT_HOTLINKINFO {
  short nFeatureID;                          // "关联特征ID"
  BYTE pad1[2];
  UINT nObjectID;                            // "关联图元ID"
  BYTE nLinkType;                            // "热链接类型"
  BYTE pad2[7];
  char szLinkString[HOTLINK_TEXT_SIZE];      // "热链接目标", GBK, NUL-terminated
  char szLinkNote[HOTLINK_TEXT_SIZE];        // "热链接描述", GBK, NUL-terminated
};
static_assert(sizeof(STRUCT_HOTLINKINFO) == 528, "the hot link record is 528 bytes");
static_assert(offsetof(STRUCT_HOTLINKINFO, nObjectID) == 4 && offsetof(STRUCT_HOTLINKINFO, nLinkType) == 8 &&
                  offsetof(STRUCT_HOTLINKINFO, szLinkString) == 16 && offsetof(STRUCT_HOTLINKINFO, szLinkNote) == 272,
              "files rely on the offsets of the hot link record");

class AFX_EXT_CLASS CHotLink {
 public:
  static constexpr int kRecordSize = 528;
  static constexpr int kColumnCount = 5;

  CHotLink();
  // Texts keep at most 255 bytes, never half a double-byte character; a missing note takes the target.
  CHotLink(short featureType, unsigned objectId, unsigned char type, const char* target, const char* note);
  CHotLink(const CHotLink& other) = default;
  CHotLink& operator=(const CHotLink& other) = default;
  virtual ~CHotLink();

  // Writes the record, or reads it: in column form when the file's class-version block held
  // "CHotLink", else in the 55-byte layout. A failed read gives 0 and leaves the link at its defaults.
  virtual int RWPicFile(FILE* file, unsigned char write);

  void InitHotLinkInfo();
  // A copy of the record without the attached object.
  CHotLink* Clone();

  unsigned char LinkType() { return m_HotLinkInfo.nLinkType; }
  char* LinkString() { return m_HotLinkInfo.szLinkString; }
  char* LinkNote() { return m_HotLinkInfo.szLinkNote; }
  short GetFeatureID() { return m_HotLinkInfo.nFeatureID; }
  unsigned GetObjectID() { return m_HotLinkInfo.nObjectID; }
  void SetLinkType(unsigned char type) { m_HotLinkInfo.nLinkType = type; }
  void SetObjectID(unsigned id) { m_HotLinkInfo.nObjectID = id; }
  void SetFeatureID(short featureType) { m_HotLinkInfo.nFeatureID = featureType; }
  void SetAttachObj(CBaseObj* obj) { m_pAttachObj = obj; }
  CBaseObj* GetAttachObj() { return m_pAttachObj; }
  void SetLinkString(const char* text);
  void SetLinkNote(const char* text);
  STRUCT_HOTLINKINFO& GetHotLinkInfo() { return m_HotLinkInfo; }

  // Feature type, object id, link type and target equal; the note does not count.
  int CompareWith(STRUCT_HOTLINKINFO& info);
  int IsAttachWith(short featureType, unsigned objectId);
  // The attached object's hit test; 0 without one.
  int IsActive(CFPoint point);
  // show 0: invalidates the frame's area (4 pixels about the object) so the next paint removes it;
  // otherwise draws a 4-pixel frame along the object's vertices or outline.
  void DrawFocus(CDC* dc, CTransDriver* map, int show);

  static const STRUCT_FILECOLINFO m_CurFileColInfo[kColumnCount];
  static STRUCT_FILECOLBASEINFO m_FileColBaseInfo;
  static STRUCT_FILECOLINFO* m_FileColInfo;
  static int RWPicColInfo(FILE* file, unsigned char write);
  static int FreeColInfo();

  STRUCT_HOTLINKINFO m_HotLinkInfo;

 private:
  int ReadOldLayout(FILE* file);

  CBaseObj* m_pAttachObj = nullptr;  // not owned
};
