// The polygon display object (shape code 3): a closed area bounded by the line base's vertices,
// with a brush (plain, hatched, hollow or back-image fill), the gradient record it shares with the
// rectangle, the fill colour saved for the run-time actions, and a dynamic label drawn inside its
// box. The line base already treats shape 3 as closed in its hit test and searches.
//
// Display file: the line base's part, the brush when display-mode bit 0 is set, then the 16-byte
// gradient record in column form. Data block: the line base's block, then the brush when bit 0 is
// set (the gradient is not part of it).
#pragma once

#include "graph/BaseLine.h"
#include "graph/BrushStyle.h"
#include "graph/ShadowInfo.h"

class AFX_EXT_CLASS CPolygon : public CBaseLine {
 public:
  CPolygon();
  // Status 4 (being created).
  explicit CPolygon(const CFRect& r);
  CPolygon(const CPolygon& other);
  CPolygon& operator=(const CPolygon& other);

  ~CPolygon() override;
  int RWPicFile(FILE* file, unsigned char write) override;
  void Draw(CDC* dc, CTransDriver* td) override;
  // A new polygon with this one's record, scripts, vertices, line style, brush and gradient;
  // status 4, no parent. None when memory runs out.
  CBaseObj* Clone() override;
  int GetObjLength() override;
  int SetObjectData(char* data, int& used) override;
  int GetObjectData(char** buffer) override;
  void GetBrushStyle(CBrushStyle& out) override { out = m_BrushStyle; }
  void SetBrushStyle(CBrushStyle style) override { m_BrushStyle = style; }
  // The label centred in the box, its font shrunk to fit; nothing below 4 pixels.
  void DrawDynaLabel(CDC* dc, CTransDriver* td, int clip) override;
  // Both take the brush colour along at every call (the root state only at the first save).
  void SaveObjectInfo() override;
  void RestoreObjectInfo() override;
  COLORREF GetSaveBKColor() override { return m_SaveBKColor; }

  // The brush itself; the editor changes it in place.
  CBrushStyle& GetBrushStyle() { return m_BrushStyle; }
  void SetBackImageFlag(unsigned char flag) { m_BrushStyle.SetBackImageFlag(flag); }
  unsigned char GetBackImageFlag() { return m_BrushStyle.m_backImageFlag; }
  void SetBackImageName(char* name) { m_BrushStyle.SetBackImageName(name); }
  // The name only while the back-image flag is set, otherwise "".
  char* GetBackImageName();

  // Types above 2 and directions above 4 are refused (the value stays).
  void SetShadowType(unsigned char type);
  unsigned char GetShadowType() { return m_ShadowInfo.nType; }
  void SetShadowDirection(unsigned char direction);
  unsigned char GetShadowDirection() { return m_ShadowInfo.nDirection; }
  void SetShadowColor1(unsigned long colour) { m_ShadowInfo.crColor1 = static_cast<COLORREF>(colour); }
  void SetShadowColor2(unsigned long colour) { m_ShadowInfo.crColor2 = static_cast<COLORREF>(colour); }
  void SetShadowColor3(unsigned long colour) { m_ShadowInfo.crColor3 = static_cast<COLORREF>(colour); }
  unsigned long GetShadowColor1() { return m_ShadowInfo.crColor1; }
  unsigned long GetShadowColor2() { return m_ShadowInfo.crColor2; }
  unsigned long GetShadowColor3() { return m_ShadowInfo.crColor3; }

  static const STRUCT_FILECOLINFO m_CurFileColInfo[SHADOWINFO_COLUMNS];
  static STRUCT_FILECOLBASEINFO m_FileColBaseInfo;
  static STRUCT_FILECOLINFO* m_FileColInfo;
  static int RWPicColInfo(FILE* file, unsigned char write);
  static int FreeColInfo();

 protected:
  void ResetLevelsAfterFailedRead();
  STRUCT_SHADOWINFO m_ShadowInfo;
  CBrushStyle m_BrushStyle;
  COLORREF m_SaveBKColor;

 private:
  void InitRectInfo() { m_ShadowInfo = DefaultShadowInfo(); }
  void DrawGradient(CDC* dc, CTransDriver* td, CRgn& region);
};
