// The root of every display object: the base record every object stores, its three script texts,
// line style, identity, state and style; geometry, hit tests and selection handles; the run-time
// actions with the state they are measured from; and the dynamic label's data.
//
// Every display class keeps the 72 virtual operations below in their order (slot numbers in the
// comments) and appends its own after them.
//
// Ownership: an object owns its script texts, its label text and its label font; copies are deep.
// A script's length (in the record) and its text always go together: the text buffer holds exactly
// that many bytes (followed by one NUL of its own, so it is a C string even when the stored bytes
// are not terminated), and is null exactly when the length is 0.
#pragma once

#include <cstddef>
#include <cstdio>

#include "compat/collections.h"
#include "compat/geometry.h"
#include "compat/wintypes.h"
#include "graph/BrushStyle.h"
#include "graph/ColRecord.h"
#include "graph/FGeometry.h"
#include "graph/LineStyle.h"
#include "graph/ObjectTypes.h"

class CDC;
class CRgn;
class CTransDriver;
struct STRUCT_DEVBASEINFO;
struct STRUCT_LINKINFO;

constexpr int OBJECT_NAME_SIZE = 64;

// The base record, 128 bytes, stored whole in display files and data blocks (little-endian).
struct STRUCT_BASEOBJINFO {
  UINT nObjectID;                  // "ID"
  short nFeatureType;              // "特征类型"
  short nRotateAngle;              // "旋转角度", whole degrees 0..359
  FRECT rcPosition;                // "位置矩形", world units, normalised
  BYTE bVisible;                   // "可见标志"
  BYTE bLock;                      // "对象锁定": a locked object is not moved
  BYTE nDispMode;                  // "显示模式": bit 0 = keeps and stores its own styles
  BYTE reserved1;
  UINT nScriptLen;                 // "脚本长度": bytes of the event script
  char szObjectName[OBJECT_NAME_SIZE];  // "图元名称", GBK, NUL-terminated
  BYTE nPaintMode;                 // "着色模式"
  BYTE bValid;                     // "有效": enabled
  BYTE reserved2[2];
  UINT nScriptLenRun;              // "图元定时运行脚本": bytes of the timed-run script
  UINT nScriptLenPoint;            // "图元脚本关联点长度": bytes of the script point list
  BYTE spare[4];
};
static_assert(sizeof(STRUCT_BASEOBJINFO) == 128, "the base record is 128 bytes");
static_assert(offsetof(STRUCT_BASEOBJINFO, nFeatureType) == 4 && offsetof(STRUCT_BASEOBJINFO, nRotateAngle) == 6 &&
                  offsetof(STRUCT_BASEOBJINFO, rcPosition) == 8 && offsetof(STRUCT_BASEOBJINFO, bVisible) == 40 &&
                  offsetof(STRUCT_BASEOBJINFO, bLock) == 41 && offsetof(STRUCT_BASEOBJINFO, nDispMode) == 42 &&
                  offsetof(STRUCT_BASEOBJINFO, nScriptLen) == 44 && offsetof(STRUCT_BASEOBJINFO, szObjectName) == 48 &&
                  offsetof(STRUCT_BASEOBJINFO, nPaintMode) == 112 && offsetof(STRUCT_BASEOBJINFO, bValid) == 113 &&
                  offsetof(STRUCT_BASEOBJINFO, nScriptLenRun) == 116 &&
                  offsetof(STRUCT_BASEOBJINFO, nScriptLenPoint) == 120,
              "files rely on the offsets of the base record");

class AFX_EXT_CLASS CBaseObj {
 public:
  static constexpr int kRecordSize = 128;
  static constexpr int kColumnCount = 13;
  static constexpr int kStyleVisible = 1;
  static constexpr int kStyleEnabled = 2;

  CBaseObj();
  // The position is r normalised; status 4 (being created); the kept rectangle is r as given.
  explicit CBaseObj(const CFRect& r);
  CBaseObj(const CBaseObj& other);
  CBaseObj& operator=(const CBaseObj& other);

  /* 0 */ virtual ~CBaseObj();
  /* 1 */ virtual void Load() {}
  /* 2 */ virtual void Unload(int) {}
  /* 3 */ virtual void OnLButtonDown(UINT, CPoint) {}
  /* 4 */ virtual void OnLButtonDblClk(UINT, CPoint) {}
  /* 5 */ virtual void OnLButtonUp(UINT, CPoint) {}
  /* 6 */ virtual void OnRButtonDown(UINT, CPoint) {}
  /* 7 */ virtual void OnRButtonDblClk(UINT, CPoint) {}
  /* 8 */ virtual void OnRButtonUp(UINT, CPoint) {}
  /* 9 */ virtual void OnMouseMove(UINT flags, CPoint point);
  /* 10 */ virtual long OnMouseLeave(UINT flags, long param);
  // Reads (write 0) or writes the base part: the record in column form, the three script texts,
  // and the 10-byte line style when display-mode bit 0 is set. Reading resets the record to its
  // defaults first. 0 when the record, a script or the line style could not be read or written:
  // nothing after the failed part is read or written, the reason is in graph/RecordReader.h, and
  // a failed read leaves the part at its reading defaults (no field and no script of the damaged
  // record kept). Every class's reading does the same for its own levels, so an object whose read
  // failed holds nothing of the damaged record; the stream stays where the failure left it.
  /* 11 */ virtual int RWPicFile(FILE* file, unsigned char write);
  /* 12 */ virtual void Draw(CDC*, CTransDriver*) {}
  // Invalidates (with erasing) the client area of rect, grown by the handle size.
  /* 13 */ virtual void Refresh(CTransDriver* td, CFRect* rect);
  /* 14 */ virtual void Refresh(CTransDriver* td);
  /* 15 */ virtual int CanDrawNow();
  /* 16 */ virtual void DrawHandle(CDC* dc, CTransDriver* td);
  /* 17 */ virtual void CalcLayout() {}
  // The bounding box of the rotated position; unless bare, grown by a line width above 1.
  /* 18 */ virtual CFRect GetPosition(int bare);
  /* 19 */ virtual int CanRotate() { return 1; }
  /* 20 */ virtual OBJECT_STATUS SetObjectStatus(OBJECT_STATUS status);
  /* 21 */ virtual void HoriFlip() {}
  /* 22 */ virtual void VertFlip() {}
  /* 23 */ virtual CBaseObj* Clone() { return nullptr; }
  /* 24 */ virtual void Delete();
  // 0 when src has another shape code; else takes src's record (keeping its own script lengths,
  // whose texts are not copied) and line style.
  /* 25 */ virtual int SetObjectProp(CBaseObj* src);
  /* 26 */ virtual int AndRect(CFRect r);
  /* 27 */ virtual int IntersectRect(CFRect r);
  /* 28 */ virtual int PtInObject(CFPoint) { return 0; }
  /* 29 */ virtual int OverlapWithRgn(CRgn&) { return 0; }
  /* 30 */ virtual int SetCursor(CFPoint, CTransDriver*) { return 0; }
  /* 31 */ virtual int HitTestHandles(CFPoint, CTransDriver*) { return -1; }
  /* 32 */ virtual UINT GetHandleCount() { return 0; }
  /* 33 */ virtual CFPoint GetHandlePos(UINT index);
  /* 34 */ virtual void DrawOutline() {}
  /* 35 */ virtual void ClearOutline() { DrawOutline(); }
  /* 36 */ virtual int GetOutlinePtNums() { return 0; }
  /* 37 */ virtual void GetOutlinePts(CFPoint*) {}
  /* 38 */ virtual int MoveObject(CFSize d);
  /* 39 */ virtual CFSize ChangeSize(CFSize size);
  /* 40 */ virtual int ZoomObject(double sx, double sy);
  /* 41 */ virtual int SearchByBox(CFRect, int) { return 0; }
  /* 42 */ virtual int SearchByCircle(CFPoint, double, int) { return 0; }
  /* 43 */ virtual int SearchByPolygon(int, CFPoint*, int) { return 0; }
  // Data block: the 128-byte record, then the 10 line style bytes when display-mode bit 0 is set.
  /* 44 */ virtual int GetObjLength();
  // Takes the record and, when its display-mode bit 0 is set, the line style from data (which
  // must not be null); used becomes 128 or 138. The object keeps its own script lengths, since
  // the block carries no texts.
  /* 45 */ virtual int SetObjectData(char* data, int& used);
  // Writes the block at *buffer (GetObjLength() bytes there) without advancing it.
  /* 46 */ virtual int GetObjectData(char** buffer);
  /* 47 */ virtual void RemoveObject() {}
  /* 48 */ virtual void SetLineStyle(CLineStyle style);
  /* 49 */ virtual void GetBrushStyle(CBrushStyle&) {}
  /* 50 */ virtual void SetBrushStyle(CBrushStyle) {}
  /* 51 */ virtual void SetObjectID(unsigned id) { m_BaseInfo.nObjectID = id; }
  /* 52 */ virtual void DrawDynaLabel(CDC*, CTransDriver*, int) {}
  /* 53 */ virtual CArray<STRUCT_LINKINFO, STRUCT_LINKINFO&>* Link() { return nullptr; }
  /* 54 */ virtual int IsContainer() { return 0; }
  /* 55 */ virtual int IsTopu() { return 0; }
  /* 56 */ virtual int IsDevice() { return 0; }
  // Saves angle, position and line colour the first time only.
  /* 57 */ virtual void SaveObjectInfo();
  /* 58 */ virtual void RestoreObjectInfo();
  /* 59 */ virtual CFRect GetSavePos() { return m_rcSavePos; }
  /* 60 */ virtual short GetSaveAngle() { return m_nSaveAngle; }
  /* 61 */ virtual COLORREF GetSavePenColor() { return m_SavePenColor; }
  /* 62 */ virtual COLORREF GetSaveBKColor() { return 0; }
  /* 63 */ virtual CFPoint GetStartPoint();
  /* 64 */ virtual CFPoint GetEndPoint();
  // which 0: line colour; 1: brush colour (filled shapes only).
  /* 65 */ virtual void ACT_ChangeColor(int which, COLORREF colour);
  // which 0: move by d along x; 1: move by -d along y.
  /* 66 */ virtual void ACT_ChangePos(int which, double d);
  // Shrinks the position to the fraction k (0..1) of its width or height; modes 0..5.
  /* 67 */ virtual void ACT_ChangeSize(int mode, double k);
  // Shortens a polyline to the fraction k (0..1) of its saved length; modes 0..2.
  /* 68 */ virtual void ACT_ChangeLength(int mode, double k);
  // Turns to the absolute angle a: mode 0 about the start point, 1 about the centre, 2 about the end.
  /* 69 */ virtual void ACT_ChangeAngle(int mode, short a);
  // The position becomes r as given (not normalised).
  /* 70 */ virtual void ChangeObjectPos(CFRect r) { m_BaseInfo.rcPosition = r; }
  /* 71 */ virtual int GetDeviceInfo(STRUCT_DEVBASEINFO&) { return 0; }

  // Column table of the record ---------------------------------------------------------------
  static const STRUCT_FILECOLINFO m_CurFileColInfo[kColumnCount];
  static STRUCT_FILECOLBASEINFO m_FileColBaseInfo;
  static STRUCT_FILECOLINFO* m_FileColInfo;
  static int RWPicColInfo(FILE* file, unsigned char write);
  static int FreeColInfo();

  // Copying -------------------------------------------------------------------------------------
  STRUCT_BASEOBJINFO GetBaseInfo() { return m_BaseInfo; }
  // Takes the record but keeps the object's own script lengths, which belong to its texts.
  void SetBaseInfo(STRUCT_BASEOBJINFO info);
  // dst gets this record and copies of the three scripts (none where this object has none).
  void BaseClone(CBaseObj* dst);

  // Identity, state and style -----------------------------------------------------------------
  unsigned GetObjectID() { return m_BaseInfo.nObjectID; }
  FT_TYPE GetFeatureType() { return m_BaseInfo.nFeatureType; }
  void SetFeatureType(FT_TYPE type) { m_BaseInfo.nFeatureType = type; }
  OBJECT_SHAPE GetObjectShape() { return m_nObjectShape; }
  OBJECT_STATUS GetObjectStatus() { return m_nStatus; }
  char* GetObjectName() { return m_BaseInfo.szObjectName; }
  // At most 63 bytes, never half a double-byte character; the rest of the field is cleared.
  void SetObjectName(const char* name);
  int IsObjectVisible() { return m_BaseInfo.bVisible; }
  int SetObjectVisible(int visible);
  int IsLock() { return m_BaseInfo.bLock; }
  int SetLock(int lock);
  void EnableObject(int enable);
  unsigned long GetStyle() const { return m_dwStyle; }
  int ModifyStyle(unsigned long remove, unsigned long add, unsigned flags);
  unsigned char GetDispMode() { return m_BaseInfo.nDispMode; }
  void SetDispMode(unsigned char mode) { m_BaseInfo.nDispMode = mode; }
  int IsSelfDispMode() { return m_BaseInfo.nDispMode & 1; }
  int GetPanitMode() { return m_BaseInfo.nPaintMode; }
  void SetPanitMode(int mode) { m_BaseInfo.nPaintMode = static_cast<BYTE>(mode); }
  CBaseObj* GetParent() { return m_pParent; }
  CBaseObj* SetParent(CBaseObj* parent);
  CLineStyle& GetLineStyle() { return m_LineStyle; }

  // Scripts: setting a length resizes the text to it (new bytes zero, 0 removes the text);
  // setting a text copies the first length bytes of it (fewer when it ends before, the rest zero).
  int GetScriptLen() { return static_cast<int>(m_BaseInfo.nScriptLen); }
  void SetScriptLen(int length);
  void SetScriptData(const char* text);
  int GetScriptLenRun() { return static_cast<int>(m_BaseInfo.nScriptLenRun); }
  void SetScriptLenRun(int length);
  void SetScriptDataRun(const char* text);
  int GetScriptLenPoint() { return static_cast<int>(m_BaseInfo.nScriptLenPoint); }
  void SetScriptLenPoint(int length);
  void SetScriptDataPoint(const char* text);

  // Geometry --------------------------------------------------------------------------------------
  int GetRotateAngle() { return m_BaseInfo.nRotateAngle; }
  // Brought into 0..359: -90 gives 270, 725 gives 5.
  void SetRotateAngle(short angle);
  CFRect GetObjectRect() { return CFRect(m_BaseInfo.rcPosition); }
  void SetObjectRect(const CFRect& r);
  CFRect GetParentPosition();
  // Rotates n points by the object's angle about its centre, then by each container's, innermost
  // first; into out when given, else in place. Returns 1.
  int CalcRotatePointArray(CFPoint* pts, CFPoint* out, int n);
  int InvertRotatePointArray(CFPoint* pts, CFPoint* out, int n);
  // p lies in the rotated bounding box grown by CGlobal::dbExt (right and bottom edges open).
  int PtInPosition(CFPoint p);
  CRect GetHandleRect(UINT index, CTransDriver* td);
  // The handle-sized client rectangle about a client point.
  CRect GetPointRect(CFPoint p);
  int IsObjectMouseIn() const { return m_bMouseIn; }

  // Saved state and run-time position actions --------------------------------------------------
  int hasSavedObjectInfo() { return m_nSaveFlag; }
  void MoveObjPos(int dx, int dy);
  void MoveObjToPos(int x, int y);
  void ChangeObjPos(int dx, int dy);
  void ChangeObjRatio(int w, int h, int hAnchor, int vAnchor);
  void SetObjPressed(int pressed, int dy);

  // Run-time colour and refresh state (a member of a group answers with the outermost group's) --
  void SetRealSetColor(int flag, COLORREF colour);
  int GetRealSetColor(COLORREF& colour);
  void SetFreshFlag(int flag) { m_nFreshFlag = static_cast<unsigned char>(flag); }
  unsigned char GetFreshFlag();

  // Dynamic label -----------------------------------------------------------------------------------
  void SetLabelInfo(const char* text);
  char* GetLabelContent() { return m_pLabelText; }
  void SetDrawLabelFlag(int flag) { m_bDrawLabel = flag; }
  // Whether a label pass has anything to draw for this object: every kind draws its label only
  // when asked to and when it has text.
  bool HasDynaLabel() const { return m_bDrawLabel && m_pLabelText && *m_pLabelText; }
  void SetLabelColor(COLORREF colour) { m_LabelColor = colour; }
  COLORREF GetLabelColor() { return m_LabelColor; }
  // A new label font: 16 high, normal weight, GB2312, proof quality, modern variable pitch, "宋体".
  void InitLabelFont();
  void SetLabelFont(LOGFONT font);
  LOGFONT* GetLabelFont() { return m_pLabelFont; }

  // Read directly by the editor and the runtime.
  char* m_pScriptData;       // event script, "脚本长度" bytes, or null
  char* m_pScriptDataRun;    // timed-run script, "图元定时运行脚本" bytes, or null
  char* m_pScriptDataPoint;  // script point list, "图元脚本关联点长度" bytes, or null
  STRUCT_BASEOBJINFO m_BaseInfo;

 protected:
  int m_nSaveFlag;
  short m_nSaveAngle;
  CFRect m_rcSavePos;
  COLORREF m_SavePenColor;
  OBJECT_SHAPE m_nObjectShape;  // set by each concrete class's constructors
  CLineStyle m_LineStyle;
  CBaseObj* m_pParent;          // the containing group, not owned
  OBJECT_STATUS m_nStatus;
  unsigned char m_nFreshFlag;
  int m_bRealSetColor;
  COLORREF m_RealSetColor;
  char* m_pLabelText;
  int m_bDrawLabel;
  LOGFONT* m_pLabelFont;
  COLORREF m_LabelColor;
  int m_bMouseIn;
  DWORD m_dwStyle;              // bit 0 visible, bit 1 enabled
  int m_bPressed;
  CFRect m_rcKeep;              // the position before pressing

  // What a failed read leaves: the base part at its reading defaults. Each class with a level of
  // its own in files hides this with one that resets that level too and then calls its base's.
  void ResetLevelsAfterFailedRead() { ResetRecordForReading(); }
  // Bytes of the base part of the block at data (128, or 138 with its own line style).
  static int BaseBlockLength(const char* data);

 private:
  void InitDefaults();
  void ResetRecordForReading();
  bool ReadBasePart(FILE* file);
  void FreeOwned();
  void CopyOwnedFrom(const CBaseObj& other);
  void KeepScriptLengths(const STRUCT_BASEOBJINFO& own);
};
