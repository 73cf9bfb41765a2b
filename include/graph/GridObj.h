// The table object (shape SHAPE_GRID): a rectangle divided into equal rows and columns by thin
// lines, a frame for texts and values that other objects place in its cells. It holds no cell
// contents of its own.
//
// Stored: the rectangle part, then the 8-byte record. The data block is the rectangle's: the
// record is not part of it.
#pragma once

#include <cstddef>
#include <cstdio>

#include "graph/ColRecord.h"
#include "graph/RectObj.h"

struct STRUCT_GRID_INFO {
  int nRows;  // "行数"
  int nCols;  // "列数"
};
static_assert(sizeof(STRUCT_GRID_INFO) == 8, "the grid record is 8 bytes");
static_assert(offsetof(STRUCT_GRID_INFO, nCols) == 4, "stored offsets of the grid record");

class AFX_EXT_CLASS CGridObj : public CRectObj {
 public:
  static constexpr int kRecordSize = 8;
  static constexpr int kColumnCount = 2;
  static constexpr int kDefaultRows = 6;
  static constexpr int kDefaultCols = 3;

  CGridObj();
  explicit CGridObj(const FRECT& rect);
  ~CGridObj() override;

  // The rectangle part, then the record; reading starts from 6 rows and 3 columns.
  int RWPicFile(FILE* file, unsigned char write) override;
  // The rectangle, then the inner lines one pixel wide. Counts are kept as set, but no more lines
  // are drawn across a side than it has pixels.
  void Draw(CDC* dc, CTransDriver* driver) override;
  CBaseObj* Clone() override;
  // The rectangle's properties, then the counts; 0 when the rectangle level refuses.
  int SetObjectProp(CBaseObj* source) override;
  UINT GetHandleCount() override { return 4; }

  int GetRowNum() const { return m_Info.nRows; }
  void SetRowNum(int rows) { m_Info.nRows = rows; }
  int GetColNum() const { return m_Info.nCols; }
  void SetColNum(int cols) { m_Info.nCols = cols; }

  static const STRUCT_FILECOLINFO m_CurFileColInfo[kColumnCount];
  static STRUCT_FILECOLBASEINFO m_FileColBaseInfo;
  static STRUCT_FILECOLINFO* m_FileColInfo;
  static int RWPicColInfo(FILE* file, unsigned char write);
  static int FreeColInfo();

 protected:
  void ResetLevelsAfterFailedRead() {
    CRectObj::ResetLevelsAfterFailedRead();
    InitGridInfo();
  }

 private:
  void InitGridInfo();

  STRUCT_GRID_INFO m_Info;
};
