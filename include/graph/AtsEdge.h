// Track edges (shape SHAPE_ATSEDGE) and track nodes (shape SHAPE_ATSNODE) of a train overview
// display. A node carries the chainage of its point of the line; an edge is one drawn piece of a
// numbered train-data edge, linked at its ends to its two nodes through its connection entries.
//
// Edge, stored after the line part: the 48-byte record, then its connection entries.
// Node, stored after the ellipse part: the 8-byte record.
#pragma once

#include <cstddef>
#include <cstdio>

#include "EasyList.h"
#include "graph/BaseLine.h"
#include "graph/ColRecord.h"
#include "graph/Ellipse.h"
#include "graph/PowerBase.h"

struct STRUCT_ATSEDGEINFO {
  BYTE nLinkNum;      // "连接点数": connection entries stored after the record
  BYTE reserved1[3];  // no column
  int nEdgeId;        // "边线ID号": the parent edge number of the train data
  float fLength;      // "边长": in the unit of a train's offset
  BYTE nDir;          // "方向", for the editor
  BYTE reserved2[3];  // no column
  int nSegFlag;       // "分段标志", for the editor
  BYTE nKey;          // "键值": order among the pieces of one edge id
  char szName[24];    // "边线名称"
  BYTE reserved3[3];  // no column
};
static_assert(sizeof(STRUCT_ATSEDGEINFO) == 48, "the edge record is stored whole");
static_assert(offsetof(STRUCT_ATSEDGEINFO, nEdgeId) == 4 && offsetof(STRUCT_ATSEDGEINFO, fLength) == 8 &&
                  offsetof(STRUCT_ATSEDGEINFO, nDir) == 12 && offsetof(STRUCT_ATSEDGEINFO, nSegFlag) == 16 &&
                  offsetof(STRUCT_ATSEDGEINFO, nKey) == 20 && offsetof(STRUCT_ATSEDGEINFO, szName) == 21,
              "stored offsets of the edge record");

struct STRUCT_ATSNODEINFO {
  int nNodeId;       // "点号ID号"
  float fChainage;   // "测链距离"
};
static_assert(sizeof(STRUCT_ATSNODEINFO) == 8 && offsetof(STRUCT_ATSNODEINFO, fChainage) == 4,
              "the node record is stored whole");

class AFX_EXT_CLASS CAtsEdge : public CBaseLine {
 public:
  static constexpr int kRecordSize = 48;
  static constexpr int kColumnCount = 7;
  static constexpr UINT kPictureId = 15016;

  CAtsEdge();
  explicit CAtsEdge(const CFRect& rect);
  CAtsEdge(const CAtsEdge&) = delete;
  CAtsEdge& operator=(const CAtsEdge&) = delete;
  ~CAtsEdge() override;

  // The line part, the record, the entries. A part that cannot be read, or a count the file
  // cannot hold, gives 0 and no entries.
  int RWPicFile(FILE* file, unsigned char write) override;
  // Draw type 0 the picture over the rectangle, 1 the line, 2 nothing.
  void Draw(CDC* dc, CTransDriver* driver) override;
  // Same rectangle, vertices and record; no connections.
  CBaseObj* Clone() override;
  int SetObjectProp(CBaseObj*) override { return 1; }
  // The line's block: the record and connections are file data only.
  int GetObjLength() override { return CBaseLine::GetObjLength(); }
  int SetObjectData(char* data, int& used) override { return CBaseLine::SetObjectData(data, used); }
  int GetObjectData(char** data) override { return CBaseLine::GetObjectData(data); }
  LINKINFO_ARRAY* Link() override { return &m_LinkArray; }

  void InitAtsEdge();
  void SetDrawType(int type);
  int GetDrawType() const { return m_nDrawType; }
  STRUCT_ATSEDGEINFO GetObjectInfo() const { return m_EdgeInfo; }
  void SetObjectInfo(const STRUCT_ATSEDGEINFO& info) { m_EdgeInfo = info; }
  // Keeps the track nodes (shape SHAPE_ATSNODE) of objects, in list order; not owned.
  void WndNodes(CEasyList& objects);
  CEasyList* GetWndNodes() { return &m_Nodes; }

  static const STRUCT_FILECOLINFO m_CurFileColInfo[kColumnCount];
  static STRUCT_FILECOLBASEINFO m_FileColBaseInfo;
  static STRUCT_FILECOLINFO* m_FileColInfo;
  static int RWPicColInfo(FILE* file, unsigned char write);
  static int FreeColInfo();

 private:
  STRUCT_ATSEDGEINFO m_EdgeInfo;
  short m_nDrawType;
  HBITMAP m_hPicture;
  LINKINFO_ARRAY m_LinkArray;
  CEasyList m_Nodes;
};

class AFX_EXT_CLASS CAtsNode : public CEllipse {
 public:
  static constexpr int kRecordSize = 8;
  static constexpr int kColumnCount = 2;
  static constexpr double kDrawSize = 12.0;

  CAtsNode();
  explicit CAtsNode(const CFRect& rect);
  ~CAtsNode() override;

  // The ellipse part, then the record; a node read always takes the node brush.
  int RWPicFile(FILE* file, unsigned char write) override;
  // A 12 x 12 circle around the rectangle's centre, which becomes the rectangle.
  void Draw(CDC* dc, CTransDriver* driver) override;
  CBaseObj* Clone() override;
  int SetObjectProp(CBaseObj* source) override { return CRectObj::SetObjectProp(source); }
  UINT GetHandleCount() override { return 4; }
  // A node has no data block.
  int GetObjLength() override { return 0; }
  int SetObjectData(char*, int& used) override {
    used = 0;
    return 0;
  }
  int GetObjectData(char**) override { return 0; }

  void InitAtsNode();
  STRUCT_ATSNODEINFO GetObjectInfo() const { return m_NodeInfo; }
  void SetObjectInfo(const STRUCT_ATSNODEINFO& info) { m_NodeInfo = info; }

  static const STRUCT_FILECOLINFO m_CurFileColInfo[kColumnCount];
  static STRUCT_FILECOLBASEINFO m_FileColBaseInfo;
  static STRUCT_FILECOLINFO* m_FileColInfo;
  static int RWPicColInfo(FILE* file, unsigned char write);
  static int FreeColInfo();

 private:
  STRUCT_ATSNODEINFO m_NodeInfo;
};
