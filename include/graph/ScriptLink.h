// A script link: the real-time points and the actions (colour, position, length, size, angle)
// that animate one display object, keyed by the object's feature type and id.
//
// File form of one link: the 16-byte record in column form ("CScriptLink"), then each action as
// 272 bytes (kind, sub-kind, start colour, end colour, 256-byte expression), then each point as
// 104 bytes (table 40, field 40, code 24). Actions come first although the record counts points first.
#pragma once

#include <cstddef>
#include <cstdio>
#include <vector>

#include "compat/wintypes.h"
#include "graph/ColRecord.h"
#include "graph/FGeometry.h"

class CBaseObj;

struct STRUCT_SCRIPTLINKINFO {
  short nFeatureID;   // "关联特征ID"
  BYTE pad1[2];
  UINT nObjectID;     // "关联图元ID"
  short nRTPCount;    // "实时点个数": refreshed from the array when written
  short nActCount;    // "动作个数": refreshed from the array when written
  BYTE pad2[4];
};
static_assert(sizeof(STRUCT_SCRIPTLINKINFO) == 16 && offsetof(STRUCT_SCRIPTLINKINFO, nObjectID) == 4 &&
                  offsetof(STRUCT_SCRIPTLINKINFO, nRTPCount) == 8 && offsetof(STRUCT_SCRIPTLINKINFO, nActCount) == 10,
              "files rely on the script link record");

constexpr int RTP_TABLE_SIZE = 40;
constexpr int RTP_FIELD_SIZE = 40;
constexpr int RTP_CODE_SIZE = 24;

struct STRUCT_RTPINFO {
  char szTable[RTP_TABLE_SIZE];
  char szField[RTP_FIELD_SIZE];
  char szCode[RTP_CODE_SIZE];
};
static_assert(sizeof(STRUCT_RTPINFO) == 104, "a real-time point is 104 bytes");

constexpr int ACT_EXPRESSION_SIZE = 256;
constexpr int ACT_FILE_SIZE = 272;

struct STRUCT_ACTINFO {
  int nKind;       // 0 colour, 1 position, 2 length, 3 size, 4 angle
  int nSubKind;
  char szExpression[ACT_EXPRESSION_SIZE];
  BYTE unstored[8];  // never written; zero when read
  COLORREF crStart;
  COLORREF crEnd;
};
static_assert(sizeof(STRUCT_ACTINFO) == 280 && offsetof(STRUCT_ACTINFO, crStart) == 272, "an action is 280 bytes");

class AFX_EXT_CLASS CScriptLink {
 public:
  static constexpr int kRecordSize = 16;
  static constexpr int kColumnCount = 4;

  CScriptLink();
  virtual ~CScriptLink();
  // Reading checks the stored counts against what the file holds before taking any entry; a failed
  // read gives 0 and leaves the link empty (record defaults, no entries).
  virtual int RWPicFile(FILE* file, unsigned char write);

  void InitScriptLinkInfo();
  void AttachObject(short featureType, unsigned id) {
    m_Info.nFeatureID = featureType;
    m_Info.nObjectID = id;
  }
  void SetFeatureID(short featureType) { m_Info.nFeatureID = featureType; }
  short GetFeatureID() { return m_Info.nFeatureID; }
  void SetObjectID(unsigned id) { m_Info.nObjectID = id; }
  unsigned GetObjectID() { return m_Info.nObjectID; }
  void SetAttachObj(CBaseObj* obj) { m_pAttachObj = obj; }
  CBaseObj* GetAttachObj() { return m_pAttachObj; }
  // Record and entries, without the attached object; owned by the caller.
  CScriptLink* Clone();

  short GetRPTCount() { return static_cast<short>(m_Points.size()); }
  short GetActCount() { return static_cast<short>(m_Actions.size()); }
  // The entry inside the array (valid until it changes), or null outside it.
  STRUCT_RTPINFO* GetOneRTPoint(int i);
  STRUCT_ACTINFO* GetOneActInfo(int i);
  // An equal point (table, field and code) is kept once: its position is returned.
  int AppendRTPoint(STRUCT_RTPINFO point);
  int AppendRTPoint(STRUCT_RTPINFO* point);
  // An action of the same kind and sub-kind takes the new expression and colours in its place.
  int AppendActInfo(STRUCT_ACTINFO action);
  int AppendActInfo(STRUCT_ACTINFO* action);
  void RemoveRTPoint(int i);
  void RemoveActInfo(int i);
  void RemoveActInfo(int kind, int subKind);
  STRUCT_ACTINFO* FindAction(int kind, int subKind);

  // The attached object's drawn extent; (0, 0, 0, 0) without one.
  CFRect GetPosition();
  void RestoreObject();
  // Each acts only on an attached object, only for its own kind and only when the link has that
  // action; t lies in 0..1.
  void ACT_ChangeColor(int kind, int subKind, double t);
  void ACT_ChangePos(int kind, int subKind, double d);
  void ACT_ChangeLength(int kind, int subKind, double t);
  void ACT_ChangeSize(int kind, int subKind, double t);
  void ACT_ChangeAngle(int kind, int subKind, short angle);

  STRUCT_SCRIPTLINKINFO& GetScriptLinkInfo() { return m_Info; }

  static const STRUCT_FILECOLINFO m_CurFileColInfo[kColumnCount];
  static STRUCT_FILECOLBASEINFO m_FileColBaseInfo;
  static STRUCT_FILECOLINFO* m_FileColInfo;
  static int RWPicColInfo(FILE* file, unsigned char write);
  static int FreeColInfo();

 private:
  int Write(FILE* file);
  int Read(FILE* file);

  STRUCT_SCRIPTLINKINFO m_Info;
  std::vector<STRUCT_RTPINFO> m_Points;
  std::vector<STRUCT_ACTINFO> m_Actions;
  CBaseObj* m_pAttachObj = nullptr;  // not owned
};
