// Construction, deep copies and destruction of the root display object, and its label font.
#include <cstring>

#include "compat/gbk.h"
#include "graph/BaseObj.h"
#include "graph/PaintInfo.h"
#include "objects/ScriptText.h"

namespace {

// The label font's fixed values, as GDI numbers them.
constexpr LONG kNormalWeight = 400;
constexpr BYTE kGb2312Charset = 134;
constexpr BYTE kProofQuality = 2;
// GDI packs two values in this byte: the modern font family, 0x30, and variable pitch, 2.
constexpr BYTE kModernVariablePitch = 0x30 | 2;
constexpr int kSolidPen = 0;

LOGFONT* NewFontCopy(const LOGFONT* font) { return font ? new LOGFONT(*font) : nullptr; }

char* NewTextCopy(const char* text) {
  if (!text) return nullptr;
  const std::size_t length = std::strlen(text);
  // The buffer is zeroed and one byte longer than the text, which supplies the terminator that
  // memcpy leaves out.
  char* copy = new char[length + 1]();
  std::memcpy(copy, text, length);
  return copy;
}

}  // namespace

CBaseObj::CBaseObj() { InitDefaults(); }

CBaseObj::CBaseObj(const CFRect& r) {
  InitDefaults();
  CFRect position(r);
  position.NormalizeRect();
  m_BaseInfo.rcPosition = position;
  m_nStatus = OBJECT_STATUS_CREATING;
  // Keeps the rectangle as it was passed, while the record holds the normalized one.
  m_rcKeep = r;
}

// For constructors only: the owned pointers are overwritten without being freed, so a call on a
// live object would leak its texts and font. InitLabelFont deletes the old font, so m_pLabelFont
// must be null before it runs.
void CBaseObj::InitDefaults() {
  m_pScriptData = nullptr;
  m_pScriptDataRun = nullptr;
  m_pScriptDataPoint = nullptr;
  std::memset(&m_BaseInfo, 0, sizeof m_BaseInfo);
  m_BaseInfo.bVisible = 1;
  m_BaseInfo.bValid = 1;
  m_nSaveFlag = 0;
  m_nSaveAngle = 0;
  m_rcSavePos.SetRectEmpty();
  m_SavePenColor = 0;
  m_nObjectShape = SHAPE_NONE;
  m_LineStyle = CLineStyle(kSolidPen, _objpaintinfo.crDefaultLine, 1);
  m_pParent = nullptr;
  m_nStatus = OBJECT_STATUS_NORMAL;
  m_nFreshFlag = 0;
  m_bRealSetColor = 0;
  m_RealSetColor = 0;
  m_pLabelText = nullptr;
  m_bDrawLabel = 0;
  m_pLabelFont = nullptr;
  m_LabelColor = RGB(255, 0, 0);
  m_bMouseIn = 0;
  m_dwStyle = kStyleVisible | kStyleEnabled;
  m_bPressed = 0;
  m_rcKeep.SetRectEmpty();
  InitLabelFont();
}

// InitDefaults is not called here, so a new field has to be added to this list, to operator= and
// to InitDefaults. The owned pointers start null and are filled by CopyOwnedFrom; the parent is
// shared, not owned.
CBaseObj::CBaseObj(const CBaseObj& other)
    : m_pScriptData(nullptr),
      m_pScriptDataRun(nullptr),
      m_pScriptDataPoint(nullptr),
      m_BaseInfo(other.m_BaseInfo),
      m_nSaveFlag(other.m_nSaveFlag),
      m_nSaveAngle(other.m_nSaveAngle),
      m_rcSavePos(other.m_rcSavePos),
      m_SavePenColor(other.m_SavePenColor),
      m_nObjectShape(other.m_nObjectShape),
      m_LineStyle(other.m_LineStyle),
      m_pParent(other.m_pParent),
      m_nStatus(other.m_nStatus),
      m_nFreshFlag(other.m_nFreshFlag),
      m_bRealSetColor(other.m_bRealSetColor),
      m_RealSetColor(other.m_RealSetColor),
      m_pLabelText(nullptr),
      m_bDrawLabel(other.m_bDrawLabel),
      m_pLabelFont(nullptr),
      m_LabelColor(other.m_LabelColor),
      m_bMouseIn(other.m_bMouseIn),
      m_dwStyle(other.m_dwStyle),
      m_bPressed(other.m_bPressed),
      m_rcKeep(other.m_rcKeep) {
  CopyOwnedFrom(other);
}

CBaseObj& CBaseObj::operator=(const CBaseObj& other) {
  // Without this test FreeOwned would destroy the very texts that are to be copied.
  if (this == &other) return *this;
  // Must come before the record is replaced: ClearScript takes each text together with its length,
  // and after the assignment the lengths are those of the other object.
  FreeOwned();
  m_BaseInfo = other.m_BaseInfo;
  m_nSaveFlag = other.m_nSaveFlag;
  m_nSaveAngle = other.m_nSaveAngle;
  m_rcSavePos = other.m_rcSavePos;
  m_SavePenColor = other.m_SavePenColor;
  m_nObjectShape = other.m_nObjectShape;
  m_LineStyle = other.m_LineStyle;
  m_pParent = other.m_pParent;
  m_nStatus = other.m_nStatus;
  m_nFreshFlag = other.m_nFreshFlag;
  m_bRealSetColor = other.m_bRealSetColor;
  m_RealSetColor = other.m_RealSetColor;
  m_bDrawLabel = other.m_bDrawLabel;
  m_LabelColor = other.m_LabelColor;
  m_bMouseIn = other.m_bMouseIn;
  m_dwStyle = other.m_dwStyle;
  m_bPressed = other.m_bPressed;
  m_rcKeep = other.m_rcKeep;
  CopyOwnedFrom(other);
  return *this;
}

CBaseObj::~CBaseObj() { FreeOwned(); }

// The object must have been made with new, and the caller must not use it afterwards.
void CBaseObj::Delete() { delete this; }

// Copies own the scripts, the label text and the label font, so neither object frees the other's.
void CBaseObj::CopyOwnedFrom(const CBaseObj& other) {
  // The lengths come from this object's own record, so it has to be copied from the other object
  // before this call.
  m_pScriptData = vectalo::NewScriptCopy(other.m_pScriptData, m_BaseInfo.nScriptLen);
  m_pScriptDataRun = vectalo::NewScriptCopy(other.m_pScriptDataRun, m_BaseInfo.nScriptLenRun);
  m_pScriptDataPoint = vectalo::NewScriptCopy(other.m_pScriptDataPoint, m_BaseInfo.nScriptLenPoint);
  // Without a text its length must be zero, because the length goes into files and data blocks
  // with the record.
  if (!m_pScriptData) m_BaseInfo.nScriptLen = 0;
  if (!m_pScriptDataRun) m_BaseInfo.nScriptLenRun = 0;
  if (!m_pScriptDataPoint) m_BaseInfo.nScriptLenPoint = 0;
  m_pLabelText = NewTextCopy(other.m_pLabelText);
  m_pLabelFont = NewFontCopy(other.m_pLabelFont);
}

// Each pointer is null afterwards, so a second call is harmless and CopyOwnedFrom can fill them
// again.
void CBaseObj::FreeOwned() {
  delete m_pLabelFont;
  m_pLabelFont = nullptr;
  vectalo::ClearScript(m_pScriptData, m_BaseInfo.nScriptLen);
  vectalo::ClearScript(m_pScriptDataRun, m_BaseInfo.nScriptLenRun);
  vectalo::ClearScript(m_pScriptDataPoint, m_BaseInfo.nScriptLenPoint);
  delete[] m_pLabelText;
  m_pLabelText = nullptr;
}

// Also resets a font that was changed: the old one is deleted and a new copy of the default takes
// its place.
void CBaseObj::InitLabelFont() {
  // The default label font, made once: every object starts with a copy of it.
  static const LOGFONT kDefaultLabelFont = [] {
    // Starts from all zeros, so the fields not set below, such as width, slant and underline, keep
    // GDI's defaults.
    LOGFONT font{};
    // GDI reads a positive height as the height of the character cell, a negative one as that of
    // the character itself.
    font.lfHeight = 16;
    font.lfWeight = kNormalWeight;
    font.lfCharSet = kGb2312Charset;
    font.lfOutPrecision = 0;
    font.lfClipPrecision = 0;
    font.lfQuality = kProofQuality;
    font.lfPitchAndFamily = kModernVariablePitch;
    gbk::CopyToField(font.lfFaceName, LF_FACESIZE, "宋体");
    return font;
  }();
  delete m_pLabelFont;
  m_pLabelFont = new LOGFONT(kDefaultLabelFont);
}

void CBaseObj::SetLabelFont(LOGFONT font) {
  // A copy of an object without a font has none either, so one is made here when needed.
  if (!m_pLabelFont) m_pLabelFont = new LOGFONT();
  *m_pLabelFont = font;
}

// The old text is freed before the new one is read, so text must not point into the present label.
// Null removes the label; the flag that turns drawing on is left alone.
void CBaseObj::SetLabelInfo(const char* text) {
  delete[] m_pLabelText;
  m_pLabelText = NewTextCopy(text);
}
