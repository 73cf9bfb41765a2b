// The text display object (shape SHAPE_TEXT): one line of GBK text drawn inside a box that may be rotated, with its own
// font, colour, alignment and one of the five text styles (graph/StyleText.h). The box is a rectangle object, so the
// text also has a frame and a fill drawn under it. The glyphs always fill the box: their height is the box's height,
// their average width the box's width divided by the text's byte count.
//
// Stored after the rectangle's levels: the 100-byte text record (a column record in display files, raw in data blocks),
// then the text's bytes and its zero byte (the record's character count).
#pragma once

#include <cstddef>
#include <cstdio>

#include "compat/cstring.h"
#include "graph/RectObj.h"

struct STRUCT_TEXTINFO {
  unsigned int nFormat;  // DT_ flags: bit 0 centred, bit 1 right-aligned; layout knows 0x24..0x26
  COLORREF crTextColor;
  unsigned char bFlip;  // 1: drawn upside down (orientation turned by 180 degrees)
  unsigned char reserved1;
  unsigned short nCharCount;  // the text's byte length plus its zero byte
  unsigned char reserved2[4];
  LOGFONTA lfFont;  // lfHeight in screen pixels; escapement and orientation follow each drawing
  unsigned char reserved3[4];
  COLORREF crShadowColor;     // the far colour of the outline glow and the stepped shadow
  unsigned int nShadowWidth;  // pixels; drawing uses the low byte
  unsigned int nSorD;         // outline glow: non-zero strokes the outlines only
  unsigned int nShadowDir;    // stepped shadow: direction 0..7
  unsigned int nTextStyle;    // TEXT_STYLE; any other value draws no text
};
static_assert(sizeof(LOGFONTA) == 60, "fonts are stored as 60 bytes");
static_assert(sizeof(STRUCT_TEXTINFO) == 100, "the text record is 100 bytes");
static_assert(offsetof(STRUCT_TEXTINFO, bFlip) == 8 && offsetof(STRUCT_TEXTINFO, nCharCount) == 10 &&
                  offsetof(STRUCT_TEXTINFO, lfFont) == 16 && offsetof(STRUCT_TEXTINFO, crShadowColor) == 80 &&
                  offsetof(STRUCT_TEXTINFO, nTextStyle) == 96,
              "stored offsets of the text record");

class AFX_EXT_CLASS CTextObj : public CRectObj {
 public:
  static constexpr int kRecordSize = 100;
  static constexpr int kColumnCount = 10;
  // The character count is 16 bits and counts the zero byte.
  static constexpr int kMaxTextBytes = 65534;

  CTextObj();
  explicit CTextObj(const CFRect& rect);
  CTextObj(const CTextObj& other);
  CTextObj& operator=(CTextObj& other);
  ~CTextObj() override;

  // The rectangle's levels, the text record, then the text. Reports the first failure of any level.
  int RWPicFile(FILE* file, unsigned char write) override;
  void Draw(CDC* dc, CTransDriver* driver) override;
  // Sizes the box to the text as measured in its font on the screen.
  void CalcLayout() override;
  // Reverses the text's characters (double-byte characters stay whole); the box stays.
  void HoriFlip() override;
  // Toggles the flip flag; the box stays.
  void VertFlip() override;
  CBaseObj* Clone() override;
  int SetObjectProp(CBaseObj* source) override;
  int SetCursor(CFPoint point, CTransDriver* driver) override;
  int HitTestHandles(CFPoint point, CTransDriver* driver) override;
  UINT GetHandleCount() override { return 1; }
  CFPoint GetHandlePos(UINT index) override;
  CFSize ChangeSize(CFSize size) override;
  int GetObjLength() override;
  // Reads what GetObjectData wrote; used receives the bytes read.
  int SetObjectData(char* data, int& used) override;
  int GetObjectData(char** data) override;
  // Sets the text (cut at a character boundary to kMaxTextBytes) and lays the box out.
  virtual void SetText(const char* text);

  CString GetText() const { return m_strText; }
  LOGFONT GetLogFont() { return m_TextInfo.lfFont; }
  // Sets the font and lays the box out; returns the previous font.
  LOGFONT SetLogFont(LOGFONT font);
  // Makes the font height follow the box.
  void ResetFont();
  // The glyph height and average width in world units for rect; 0 for a degenerate rect or an empty text.
  int CalcFontSize(CFRect rect, double& height, double& width);

  // Settings: stored without checks, nothing redrawn or laid out; each returns the previous value.
  unsigned GetFormat() { return m_TextInfo.nFormat; }
  unsigned SetFormat(unsigned format);
  unsigned long GetTextColor() { return m_TextInfo.crTextColor; }
  unsigned long SetTextColor(unsigned long colour);
  unsigned GetTextStyle() { return m_TextInfo.nTextStyle; }
  unsigned SetTextStyle(unsigned style);
  unsigned GetTextDir() { return m_TextInfo.nShadowDir; }
  unsigned SetTextDir(unsigned direction);
  unsigned GetTextSorD() { return m_TextInfo.nSorD; }
  unsigned SetTextSorD(unsigned mode);
  unsigned GetTextShadowWidth() { return m_TextInfo.nShadowWidth; }
  unsigned SetTextShadowWidth(unsigned width);
  unsigned long GetTextShadowColor() { return m_TextInfo.crShadowColor; }
  unsigned long SetTextShadowColor(unsigned long colour);
  int GetFlipFlag() { return m_TextInfo.bFlip; }
  const STRUCT_TEXTINFO& GetTextInfo() const { return m_TextInfo; }

  static const STRUCT_FILECOLINFO m_CurFileColInfo[kColumnCount];
  static STRUCT_FILECOLBASEINFO m_FileColBaseInfo;
  static STRUCT_FILECOLINFO* m_FileColInfo;
  static int RWPicColInfo(FILE* file, unsigned char write);
  static int FreeColInfo();

 protected:
  // The rectangle levels' reset, the record's defaults and an empty text without frame.
  void ResetLevelsAfterFailedRead();
  STRUCT_TEXTINFO m_TextInfo;
  CString m_strText;

 private:
  // The record's defaults (all but the character count) and no frame.
  void InitTextInfo();
  // The record's defaults only.
  void ResetTextRecord();
  void SetTextBytes(const char* text, std::size_t length);
  // The angle of the object plus those of its groups.
  int AngleWithGroups();
  // The font sized for the box, narrowed until the measured line fits it, and the line's extent
  // in that font; false when no font could be made (extent is then the DC's own font's).
  bool FitFont(CDC* dc, LOGFONT& sized, double room, CSize& extent);

  // What the last drawing on a screen DC fitted: measuring costs more than drawing a short label,
  // so it is kept while the text, the font asked for and the room on screen stay the same.
  struct FittedFont {
    bool valid = false;
    LOGFONT asked{};
    double room = 0;
    CString text;
    LOGFONT fitted{};
    CSize extent;
  };
  FittedFont m_fitted;
};
