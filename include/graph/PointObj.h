// The symbol object (shape SHAPE_POINT): a box that shows one picture of the symbol library
// (graph/SymbolLib.h), chosen by class id, symbol id and current status, fitted into its
// rectangle, optionally mirrored, optionally animated through the symbol's statuses. It also
// reports where the symbol's connection points (the link nodes of the picture) lie.
//
// Drawing never copies a picture: the library's copy-set picture of the same symbol and status is
// reset from the library's own picture and used as scratch at every fitting.
//
// Two owned blocks ride with the 28-byte record: the expression and the subscription data. Each
// block's length in the record always equals the block held (0 and null together), so what is
// stored, copied and cloned is exactly the blocks themselves.
//
// Keeps the 72 operations of CBaseObj and appends IsLinkNodeALone (72) and DrawUnknownSymbol (73).
#pragma once

#include <cstddef>
#include <cstdio>

#include "graph/RectObj.h"

class CObjContainer;
class CSymbol;

// 28 bytes, little-endian; a column-table record.
struct STRUCT_POINTOBJINFO {
  short nClassID;       // "大类": symbol class id
  short nSymbolID;      // "小类": symbol id within the class
  BYTE nCurStatus;      // "当前状态": index of the picture shown
  BYTE bLockHW;         // "锁定高宽比"
  BYTE bHTurn;          // "横向反转标志": mirrored left-right
  BYTE bVTurn;          // "纵向反转标志": mirrored top-bottom
  short bMotion;        // "是否是动画图元"
  short nMotionType;    // "动画图元类型": 0 forward, 1 reverse, 2 two-way, 3/4 variable speed
  short nDllType;       // "动态库类型", kept for the runtime
  short nConType;       // "控制类型", kept for the runtime
  BYTE nFlashType;      // "闪烁类型", interpreted by the runtime
  BYTE nFlashState;     // "闪烁状态", kept for the runtime
  BYTE reserved[2];     // no column
  int nExprLen;         // "表达式长度": bytes of the expression block
  int nParamLen;        // "订阅数据长度": bytes of the subscription block
};
static_assert(sizeof(STRUCT_POINTOBJINFO) == 28, "the symbol record is stored whole");
static_assert(offsetof(STRUCT_POINTOBJINFO, nCurStatus) == 4 && offsetof(STRUCT_POINTOBJINFO, bLockHW) == 5 &&
                  offsetof(STRUCT_POINTOBJINFO, bHTurn) == 6 && offsetof(STRUCT_POINTOBJINFO, bVTurn) == 7 &&
                  offsetof(STRUCT_POINTOBJINFO, bMotion) == 8 && offsetof(STRUCT_POINTOBJINFO, nMotionType) == 10 &&
                  offsetof(STRUCT_POINTOBJINFO, nDllType) == 12 && offsetof(STRUCT_POINTOBJINFO, nConType) == 14 &&
                  offsetof(STRUCT_POINTOBJINFO, nFlashType) == 16 && offsetof(STRUCT_POINTOBJINFO, nFlashState) == 17 &&
                  offsetof(STRUCT_POINTOBJINFO, nExprLen) == 20 && offsetof(STRUCT_POINTOBJINFO, nParamLen) == 24,
              "files rely on the offsets of the symbol record");

class AFX_EXT_CLASS CPointObj : public CRectObj {
 public:
  static constexpr int kRecordSize = 28;
  static constexpr int kColumnCount = 14;
  // Frames an animation cycles through when none were asked for.
  static constexpr int kDefaultFrames = 6;
  // The variable-speed tick counter returns to 0 here.
  static constexpr int kTickWrap = 256;

  CPointObj();
  explicit CPointObj(const CFRect& rect);
  CPointObj(const CPointObj&) = delete;
  CPointObj& operator=(const CPointObj&) = delete;
  ~CPointObj() override;

  // The rectangle level, the record (reset to its defaults first when reading), the expression and
  // the subscription block. A stored length the file cannot hold fails (0) with both blocks empty.
  int RWPicFile(FILE* file, unsigned char write) override;
  void Draw(CDC* dc, CTransDriver* driver) override;
  CBaseObj* Clone() override;
  // 0 unless source is a symbol object of the same shape; else takes its record, styles and copies
  // of both blocks.
  int SetObjectProp(CBaseObj* source) override;
  // The handle count of the library picture; 0 without one.
  UINT GetHandleCount() override;
  // The rectangle level's block and the record; the blocks are not part of it, and reading keeps
  // the object's own block lengths.
  int GetObjLength() override;
  int SetObjectData(char* data, int& used) override;
  int GetObjectData(char** data) override;

  // 0: the connection point index is attached; this class has no connections and answers 0.
  /* 72 */ virtual int IsLinkNodeALone(int) { return 0; }
  // The rotated outline and "未定义图元" in red, for a symbol or status the library lacks.
  /* 73 */ virtual void DrawUnknownSymbol(CDC* dc, CTransDriver* driver);

  // Record ---------------------------------------------------------------------------------------
  // Takes the record but keeps the object's own block lengths, which belong to its blocks.
  void SetPointInfo(STRUCT_POINTOBJINFO info);
  void GetPointInfo(STRUCT_POINTOBJINFO& info) { info = m_PointInfo; }
  void SetSymbolInfo(short classId, short symbolId, short status);
  void GetSymbolInfo(short& classId, short& symbolId, short& status);
  void GetSymbolStatus(short& status) { status = m_PointInfo.nCurStatus; }
  void SetHTurnFlag(int flag) { m_PointInfo.bHTurn = static_cast<BYTE>(flag); }
  void SetVTurnFlag(int flag) { m_PointInfo.bVTurn = static_cast<BYTE>(flag); }
  int GetHTurnFlag() { return m_PointInfo.bHTurn; }
  int GetVTurnFlag() { return m_PointInfo.bVTurn; }
  // Stores the flag; a set flag brings the rectangle to the symbol's proportions, keeping its
  // left, top and (in effect) height.
  void SetLockHWFlag(int flag);
  int GetLockHWFlag() { return m_PointInfo.bLockHW; }
  void SetIsMotion(int motion) { m_PointInfo.bMotion = static_cast<short>(motion); }
  int GetIsMotion() { return m_PointInfo.bMotion; }
  void SetMotionType(int type) { m_PointInfo.nMotionType = static_cast<short>(type); }
  int GetMotionType() { return m_PointInfo.nMotionType; }
  void SetDllType(short type) { m_PointInfo.nDllType = type; }
  short GetDllType() { return m_PointInfo.nDllType; }
  void SetConType(short type) { m_PointInfo.nConType = type; }
  short GetConType() { return m_PointInfo.nConType; }
  void SetFlashType(int type) { m_PointInfo.nFlashType = static_cast<BYTE>(type); }
  int GetFlashType() { return m_PointInfo.nFlashType; }
  void SetFlashState(int state) { m_PointInfo.nFlashState = static_cast<BYTE>(state); }
  int GetFlashState() { return m_PointInfo.nFlashState; }

  // Blocks ---------------------------------------------------------------------------------------
  // Resizes the subscription block to length bytes (new bytes zero; 0 or less frees it).
  void SetParamLen(short length);
  short GetParamLen() { return static_cast<short>(m_PointInfo.nParamLen); }
  // With a source and a non-zero length, copies length bytes of source into the block; otherwise
  // frees the block and its length becomes 0.
  void SetParamData(const char* source);
  char* GetParamData() { return m_pParamData; }
  // With a text and a non-zero size, replaces the expression by a copy of size bytes; otherwise
  // nothing changes. Returns 1 when it replaced it.
  int SetExprData(const char* text, unsigned size);
  char* GetExprData() { return m_pExprData; }
  int GetExprLength() { return m_PointInfo.nExprLen; }
  void SetExprStatus(int status) { m_nExprStatus = status; }
  void GetExprStatus(int& status) { status = m_nExprStatus; }

  // Live state ------------------------------------------------------------------------------------
  // A live status: on a still symbol the picture shown; on an animated one it starts, or for a
  // status that starts nothing stops, the animation (frames: how many statuses it cycles, 0 keeps).
  void SetSymbolStatus(unsigned char status, unsigned char frames);
  // One step of a running animation.
  void FreshMotion();
  int GetRunState() const { return m_nRunState; }
  int GetFrameCount() const { return m_nFrames; }
  int GetMotionTick() const { return m_nTick; }

  // Connection points -----------------------------------------------------------------------------
  // The link nodes of the library picture; 0 without one.
  int GetLinkNum();
  // The centre of link node index (from 0) of the fitted picture in world units; NoLinkPoint()
  // when there is none. With the aspect lock set the rectangle first shrinks to the symbol's
  // proportions, keeping its left and top.
  CFPoint GetLinkPoint(int index);
  // The "no point" value: 0xEFFFFFFF less the handle width and height, as signed 32-bit numbers.
  static CFPoint NoLinkPoint();

  // Base record, scripts, record, styles and copies of both blocks into target (not null).
  void PointClone(CPointObj* target);

  static const STRUCT_FILECOLINFO m_CurFileColInfo[kColumnCount];
  static STRUCT_FILECOLBASEINFO m_FileColBaseInfo;
  static STRUCT_FILECOLINFO* m_FileColInfo;
  static int RWPicColInfo(FILE* file, unsigned char write);
  static int FreeColInfo();

 protected:
  // The copy-set picture of the current symbol and status reset from the library's, with its
  // rectangle in r; null when the symbol, the picture or a usable rectangle is missing.
  CObjContainer* FitPicture(CFRect& r);
  // Lays the fitted scratch picture onto the object's rectangle: resized, mirrored, parented and
  // given the object's edit status.
  void LayPicture(CObjContainer* scratch, const CFRect& r);
  // The symbol and its picture for the current status exist in the library.
  bool HasSymbolPicture();

  char* m_pParamData;           // subscription block, nParamLen bytes, or null
  STRUCT_POINTOBJINFO m_PointInfo;
  int m_nTick;                  // FreshMotion calls of the variable-speed animations
  int m_nRunState;              // 0: no animation; else the status that started it
  int m_nFrames;                // statuses (from 1) an animation cycles; 0 all
  char* m_pExprData;            // expression block, nExprLen bytes, or null
  int m_nExprStatus;

 private:
  void InitPointInfo();
  void FreeBlocks();
  void CopyBlocksFrom(const CPointObj& source);
  // Steps the current status forward (+1) or backward (-1) within 1 .. n - 1.
  void StepStatus(int direction, int n);
};
