// The button object (shape SHAPE_BUTTON): a rounded, lit push button with an optional picture from
// KVROOT\bmp and a one-line caption. It keeps only what changes its look: held down or up, the
// active state of a toggle or group, the marked border (style bit 8) and the event flag that picks
// one of five extended face colours.
//
// Hit tests, outline and label are the rectangle's, with four corner handles and no rotation.
// Stored: the root object's part, the 544-byte record, then the brush for an object with its own
// style. The data block holds the same three parts.
#pragma once

#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>

#include "compat/wintypes.h"
#include "graph/ColRecord.h"
#include "graph/RectObj.h"

class CxImage;
class CPalette;
struct DRAWITEMSTRUCT;

#pragma pack(push, 4)
struct STRUCT_BUTTONOBJINFO {
  char szText[64];          // "文本名称": caption
  char szBmpFile[260];      // "位图文件": picture file, bare names under KVROOT\bmp
  int nHorzPos;             // "水平位置": placement code 0..2
  int nVertPos;             // "垂直位置": placement code 0..2
  LOGFONT lfText;           // "文本字体"
  COLORREF crText;          // "文本颜色"
  COLORREF crButton;        // "按钮颜色": face colour
  int nOuterRadius;         // "外部半径"
  int nInnerRadius;         // "内部半径"
  COLORREF crLight;         // "光源颜色"
  float fVertAngle;         // "垂直角度"
  float fHorzAngle;         // "水平角度"
  float fIntensity;         // "光强度"
  int nSpot;                // "光点直径"
  float fSpotBright;        // "斑点亮度"
  float fDiffuse;           // "散光"
  float fAmbient;           // "环境光"
  int bCheck;               // "选择": toggle button
  int bRect;                // "矩型": 0 radii follow the size at each draw
  int nGroup;               // "组号": 0 no group
  int bExtend;              // "事件变化": face colour follows the event flag
  COLORREF crActive;        // "活动组颜色": marked border
  char szEventPoint[24];    // "事件源"
  COLORREF crExtend[5];     // "扩展颜色"
  COLORREF crMask;          // "掩码颜色": transparent picture colour
  char szToolTip[32];       // "提示"
  unsigned char bDefault;   // "默认按钮"
  unsigned char pad[3];
};
#pragma pack(pop)
static_assert(sizeof(LOGFONT) == 60, "the caption font is stored as 60 bytes");
static_assert(sizeof(STRUCT_BUTTONOBJINFO) == 544, "the button record is 544 bytes");
static_assert(offsetof(STRUCT_BUTTONOBJINFO, szBmpFile) == 64 && offsetof(STRUCT_BUTTONOBJINFO, nHorzPos) == 324 &&
                  offsetof(STRUCT_BUTTONOBJINFO, nVertPos) == 328 && offsetof(STRUCT_BUTTONOBJINFO, lfText) == 332 &&
                  offsetof(STRUCT_BUTTONOBJINFO, crText) == 392 && offsetof(STRUCT_BUTTONOBJINFO, crButton) == 396 &&
                  offsetof(STRUCT_BUTTONOBJINFO, nOuterRadius) == 400 &&
                  offsetof(STRUCT_BUTTONOBJINFO, nInnerRadius) == 404 && offsetof(STRUCT_BUTTONOBJINFO, crLight) == 408 &&
                  offsetof(STRUCT_BUTTONOBJINFO, fVertAngle) == 412 && offsetof(STRUCT_BUTTONOBJINFO, fHorzAngle) == 416 &&
                  offsetof(STRUCT_BUTTONOBJINFO, fIntensity) == 420 && offsetof(STRUCT_BUTTONOBJINFO, nSpot) == 424 &&
                  offsetof(STRUCT_BUTTONOBJINFO, fSpotBright) == 428 && offsetof(STRUCT_BUTTONOBJINFO, fDiffuse) == 432 &&
                  offsetof(STRUCT_BUTTONOBJINFO, fAmbient) == 436 && offsetof(STRUCT_BUTTONOBJINFO, bCheck) == 440 &&
                  offsetof(STRUCT_BUTTONOBJINFO, bRect) == 444 && offsetof(STRUCT_BUTTONOBJINFO, nGroup) == 448 &&
                  offsetof(STRUCT_BUTTONOBJINFO, bExtend) == 452 && offsetof(STRUCT_BUTTONOBJINFO, crActive) == 456 &&
                  offsetof(STRUCT_BUTTONOBJINFO, szEventPoint) == 460 &&
                  offsetof(STRUCT_BUTTONOBJINFO, crExtend) == 484 && offsetof(STRUCT_BUTTONOBJINFO, crMask) == 504 &&
                  offsetof(STRUCT_BUTTONOBJINFO, szToolTip) == 508 && offsetof(STRUCT_BUTTONOBJINFO, bDefault) == 540,
              "stored offsets of the button record");

class AFX_EXT_CLASS CButtonObj : public CRectObj {
 public:
  static constexpr int kRecordSize = 544;
  static constexpr int kColumnCount = 27;
  static constexpr unsigned long kStyleCheck = 4;
  static constexpr unsigned long kStyleMarked = 8;
  // Margins of picture and caption, and how far a held-down face moves them (pixels).
  static constexpr int kImageMarginX = 5, kImageMarginY = 5;
  static constexpr int kTextMarginX = 7, kTextMarginY = 6;
  static constexpr int kPressedOffsetX = 2, kPressedOffsetY = 2;

  CButtonObj();
  explicit CButtonObj(const FRECT& rect);
  ~CButtonObj() override;
  CButtonObj(const CButtonObj&) = delete;
  CButtonObj& operator=(const CButtonObj&) = delete;

  // Mouse: state only, the window redraws.
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnLButtonDblClk(UINT flags, CPoint point) override;
  void OnLButtonUp(UINT flags, CPoint point) override;
  void OnMouseMove(UINT flags, CPoint point) override;
  long OnMouseLeave(UINT flags, long param) override;

  // The root part, the record (then the picture and style bits 4 and 8 from it), the brush in
  // own-style mode; 0 at the first part that fails, a failed read leaving a new button's levels.
  int RWPicFile(FILE* file, unsigned char write) override;
  void Draw(CDC* dc, CTransDriver* driver) override;
  int CanRotate() override { return 0; }
  // Same rectangle, root part, record, brush and line style; loads its own picture; up, inactive,
  // event flag -1.
  CBaseObj* Clone() override;
  // The root level's copy, then the record and the brush; no picture is loaded.
  int SetObjectProp(CBaseObj* source) override;
  int SetCursor(CFPoint point, CTransDriver* driver) override;
  int HitTestHandles(CFPoint point, CTransDriver* driver) override;
  UINT GetHandleCount() override { return 4; }
  CFPoint GetHandlePos(UINT index) override;
  // The root block, the 544-byte record, then the brush block in own-style mode.
  int GetObjLength() override;
  // Reads what GetObjectData wrote and loads the picture it names; used receives its length.
  int SetObjectData(char* data, int& used) override;
  int GetObjectData(char** data) override;

  // Palette hooks around the composition of the face; the button keeps no palette of its own.
  virtual void SelectPalette(CDC* dc, UINT state, CRect rect, CPalette*& old);
  virtual void RestorePalette(CDC* dc, UINT state, CRect rect, CPalette* old);

  STRUCT_BUTTONOBJINFO GetObjectInfo() const { return m_Info; }
  // Takes the record (texts ended within their fields) and loads the picture it names, none for an
  // empty name; style bits 4 and 8 stay as they are.
  void SetObjectInfo(STRUCT_BUTTONOBJINFO info);
  void SetCheck(int check);
  int GetActiveSate() const { return m_nActive; }
  void SetActiveSate(int active) { m_nActive = active; }
  int GetEventFlag() const { return m_nEventFlag; }
  void SetEventFlag(int flag) { m_nEventFlag = flag; }
  int GetGroups() const { return m_Info.nGroup; }
  void SetGroups(int group) { m_Info.nGroup = group; }
  int GetExtendFlag() const { return m_Info.bExtend; }
  // Copies "事件源" with its terminator (24 bytes); 1.
  int GetPointCode(char* code) const;
  char* GetToolTip() { return m_Info.szToolTip; }
  int IsUp() const { return m_bUp; }
  // "扩展颜色" of the event flag when the face follows events and the flag is 0..4, else the face colour.
  COLORREF FaceColour() const;
  // The picture file for a name: KVROOT\bmp\name for a name without a drive, else the name itself;
  // empty when the path would not fit 259 bytes.
  static std::string PicturePath(const char* name);
  // The picture type of a name: the text after its last dot, "bmp" without one.
  static std::string PictureType(const char* name);
  bool HasPicture() const;

  // Drawing parts, in client pixels.
  void DrawItem(DRAWITEMSTRUCT* item);
  void DistributeSpace(CDC* dc, UINT state, CRect rect, CRect& frame, CRect& image, CRect& text);
  CSize GetImageSize() const;
  CSize GetTextSize(CDC* dc, CRect area, int wrap);
  void DrawButton(CDC* dc, UINT state, CRect rect);
  void DrawButtonBackground(CDC* dc, CRect rect, UINT state, CPalette* palette);
  CSize CalcSphereRadius(CRect rect) const;
  void DrawImage(CDC* dc, CRect rect, int = 0, int = 0);
  void DrawTextA(CDC* dc, UINT state, const char* text, CRect rect);
  void DrawInsideBorder(CDC* dc, CRect rect, int marked);

  static const STRUCT_FILECOLINFO m_CurFileColInfo[kColumnCount];
  static STRUCT_FILECOLBASEINFO m_FileColBaseInfo;
  static STRUCT_FILECOLINFO* m_FileColInfo;
  static int RWPicColInfo(FILE* file, unsigned char write);
  static int FreeColInfo();

 protected:
  void ResetLevelsAfterFailedRead() {
    CRectObj::ResetLevelsAfterFailedRead();
    InitButtonInfo();
  }

 private:
  void InitButtonInfo();
  void EndTexts();
  void LoadPicture();
  void TakeStyleBitsFromRecord();

  STRUCT_BUTTONOBJINFO m_Info;
  int m_bUp = 1;
  int m_nActive = 0;
  std::unique_ptr<CxImage> m_pImage;
  HWND m_hTarget = nullptr;
  double m_dPenScale = 1.0;
  int m_nEventFlag = -1;
};
