// The link node (shape SHAPE_LINKNODE): a small circle that marks a connection point. Inside a
// symbol picture the link nodes are the symbol's connection points; on a display a node joins
// lines and devices. It keeps a connection array of its own but no device record.
//
// Stored after the ellipse part: the 8-byte link record (its connection count) and the entries.
#pragma once

#include <cstddef>
#include <cstdio>

#include "graph/Ellipse.h"
#include "graph/PowerBase.h"

// The record of link nodes and link lines, 8 bytes; a column-table record of one column.
struct STRUCT_LINKOBJINFO {
  WORD nLinkNum;    // "连接图素个数": entries stored after the record
  BYTE reserved[6]; // no column
};
static_assert(sizeof(STRUCT_LINKOBJINFO) == 8 && offsetof(STRUCT_LINKOBJINFO, nLinkNum) == 0,
              "the link record is stored whole");

class AFX_EXT_CLASS CLinkNode : public CEllipse {
 public:
  static constexpr int kRecordSize = 8;
  static constexpr int kColumnCount = 1;

  CLinkNode();
  // Also clears the gradient mode.
  explicit CLinkNode(const CFRect& rect);
  CLinkNode(const CLinkNode&) = default;
  CLinkNode& operator=(const CLinkNode&) = default;
  ~CLinkNode() override;

  // The ellipse part, the record, the entries. Reading starts with no links; a part that cannot be
  // read, or a count the file cannot hold, gives 0 and no entries.
  int RWPicFile(FILE* file, unsigned char write) override;
  // Only in the editor (CGlobal::m_IsPaintFlag set): a circle filled solid with the brush colour.
  void Draw(CDC* dc, CTransDriver* driver) override;
  // Same rectangle and box data, no links.
  CBaseObj* Clone() override;
  int SetObjectProp(CBaseObj* source) override { return CRectObj::SetObjectProp(source); }
  UINT GetHandleCount() override { return 4; }
  // The rectangle level's block, then the record and the entries at its length.
  int GetObjLength() override;
  int SetObjectData(char* data, int& used) override;
  int GetObjectData(char** data) override;
  LINKINFO_ARRAY* Link() override { return &m_LinkArray; }
  int IsTopu() override { return 1; }

  void InitLinkNode();

  static const STRUCT_FILECOLINFO m_CurFileColInfo[kColumnCount];
  static STRUCT_FILECOLBASEINFO m_FileColBaseInfo;
  static STRUCT_FILECOLINFO* m_FileColInfo;
  static int RWPicColInfo(FILE* file, unsigned char write);
  static int FreeColInfo();

 protected:
  STRUCT_LINKOBJINFO m_LinkInfo;
  LINKINFO_ARRAY m_LinkArray;
};
