// The base of every display object defined by a list of vertices (polylines, polygons, special
// lines and the live-data lines built on them): it owns the vertex array, stores it in display
// files and data blocks, draws the vertices as an open polyline, keeps the position rectangle equal
// to the vertices' bounding box (after CalcLayout), and hit-tests, searches, moves, resizes and flips
// the vertices.
//
// Vertices are stored as given; drawing, the point hit test, the handles, the outline and
// IntersectRect work on rotated copies. AddPoint, DelPoint, CancelLastPoint, ReversePointOrder,
// SetObjectData and RWPicFile leave the position rectangle as it is: callers call CalcLayout when
// they have finished changing vertices.
//
// Ownership: the object owns its vertex array; copies (copy construction, assignment, Clone,
// CopyFrom, SetObjectProp) are deep and never share it.
//
// Every line class keeps CBaseObj's 72 virtual operations and appends the eight vertex operations
// below (slots 72 to 79).
#pragma once

#include <cstddef>
#include <cstdio>

#include "graph/BaseObj.h"

// The line record, 8 bytes: the vertex count, then 4 bytes no reader looks at.
struct STRUCT_LINEINFO {
  int nPointCount;  // "点个数"
  BYTE reserved[4];
};
static_assert(sizeof(STRUCT_LINEINFO) == 8 && offsetof(STRUCT_LINEINFO, nPointCount) == 0,
              "the line record is stored whole");

// The most vertices a line holds; stored counts above it are refused as damaged.
constexpr int LINE_MAX_VERTICES = 1 << 24;

class AFX_EXT_CLASS CBaseLine : public CBaseObj {
 public:
  static constexpr int kRecordSize = 8;
  static constexpr int kColumnCount = 1;
  // Room added whenever an array is made or grown.
  static constexpr int kGrowBy = 10;

  CBaseLine();
  // The position is r normalised; status 4 (being created); no vertices.
  explicit CBaseLine(const FRECT& r);
  CBaseLine(const CBaseLine& other);
  CBaseLine& operator=(const CBaseLine& other);

  ~CBaseLine() override;
  // Reads or writes the root part, the line record and the vertices. Reading a count that is
  // negative, above LINE_MAX_VERTICES or more than the file holds fails (0); a failed read leaves
  // the root part at its reading defaults and no vertices.
  int RWPicFile(FILE* file, unsigned char write) override;
  void Draw(CDC* dc, CTransDriver* td) override;
  // The position becomes the bounding box of the vertices; a line without vertices keeps it.
  void CalcLayout() override;
  void HoriFlip() override;
  void VertFlip() override;
  CBaseObj* Clone() override { return nullptr; }
  int SetObjectProp(CBaseObj* src) override;
  int AndRect(CFRect r) override;
  int IntersectRect(CFRect r) override;
  // A polygon (shape 3) is hit inside; any other line within CGlobal::dbExt of a segment. A
  // selected line in the editor is also hit in the square of half-side dbExt about each vertex.
  // No hit when the working copy of the vertices cannot be made.
  int PtInObject(CFPoint p) override;
  int SetCursor(CFPoint p, CTransDriver* td) override;
  int HitTestHandles(CFPoint p, CTransDriver* td) override;
  UINT GetHandleCount() override { return static_cast<UINT>(PointCount()); }
  CFPoint GetHandlePos(UINT i) override;
  int GetOutlinePtNums() override { return PointCount(); }
  void GetOutlinePts(CFPoint* out) override;
  int MoveObject(CFSize d) override;
  // Scales the vertices about the position's top-left so that the position takes the size s
  // (an axis of zero extent collapses onto the top-left). Returns the new position's size.
  CFSize ChangeSize(CFSize s) override;
  int SearchByBox(CFRect r, int mode) override;
  int SearchByCircle(CFPoint c, double radius, int mode) override;
  int SearchByPolygon(int n, CFPoint* poly, int mode) override;
  int GetObjLength() override;
  // Reads the block GetObjectData wrote; used is the base part + 8 + 16 x count. A negative or
  // absurd count fails (0) and leaves the line as it was.
  int SetObjectData(char* data, int& used) override;
  int GetObjectData(char** buffer) override;
  void SaveObjectInfo() override;
  void RestoreObjectInfo() override;
  CFPoint GetStartPoint() override { return m_ptSaveStart; }
  CFPoint GetEndPoint() override { return m_ptSaveEnd; }
  // Carries the vertices from the old position onto r; r is kept as given. An axis along which
  // the old position has no extent collapses onto r's centre (never NaN).
  void ChangeObjectPos(CFRect r) override;

  /* 72 */ virtual void SetPointPos(int i, CFPoint& p);
  /* 73 */ virtual int CopyFrom(CBaseLine* src);
  // 1 when p lies within CGlobal::dbExt of a segment of the rotated polyline. index and
  // tolerance are neither read nor set.
  /* 74 */ virtual int IsPointOnLine(CFPoint p, int& index, float tolerance);
  // Inserts p before vertex index (0 <= index < count) or appends it; grows the array by 10
  // places when full. 0 (nothing changed) when the memory cannot be had.
  /* 75 */ virtual int AddPoint(CFPoint p, int index);
  /* 76 */ virtual int DelPoint(int index);
  /* 77 */ virtual int CancelLastPoint(CFPoint& last);
  /* 78 */ virtual CFPoint GetLastPoint();
  /* 79 */ virtual void ReversePointOrder();

  UINT GetPointCount() { return static_cast<UINT>(PointCount()); }
  // A copy of vertex i; the no-point value outside 0 .. count - 1.
  CFPoint GetPointPos(int i);
  // Nothing when pts is null or n <= 1.
  void SetLineData(FPOINT* pts, int n);
  // dst takes this line's record, script texts, vertices and line style; when dst's array cannot
  // be had, dst is destroyed with Delete.
  void BasLineClone(CBaseLine* dst);

  static const STRUCT_FILECOLINFO m_CurFileColInfo[kColumnCount];
  static STRUCT_FILECOLBASEINFO m_FileColBaseInfo;
  static STRUCT_FILECOLINFO* m_FileColInfo;
  static int RWPicColInfo(FILE* file, unsigned char write);
  static int FreeColInfo();

 protected:
  // The root level's reset and no vertices.
  void ResetLevelsAfterFailedRead();
  int PointCount() const { return m_LineInfo.nPointCount; }
  // BasLineClone that tells whether dst survived (false: dst was destroyed or not usable).
  bool LineCloneInto(CBaseLine* dst);
  // Rotated copies of the vertices into a new array of count entries (at least one), or none
  // when it cannot be had. The caller owns it (delete[]).
  CFPoint* NewRotatedCopy();
  // Replaces the vertices with n points of src in a new array of the given capacity; 0 (nothing
  // changed) when the memory cannot be had.
  int TakeVertices(const CFPoint* src, int n, int capacity);
  void ReleaseVertices();

  STRUCT_LINEINFO m_LineInfo;
  CFPoint* m_pPoints;  // owned; null until vertices are first set
  int m_nCapacity;     // never below the count
  CFPoint m_ptSaveStart;
  CFPoint m_ptSaveEnd;

 private:
  void InitLine();
  bool ReadLineLevel(FILE* file);
  void ParentCalcLayout();
};
