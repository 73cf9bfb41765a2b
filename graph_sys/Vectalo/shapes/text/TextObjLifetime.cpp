// Making and copying text objects, their text, font and settings, and mirroring.
#include <array>
#include <cstring>
#include <new>
#include <string>

#include "compat/gbk.h"
#include "graph/PaintInfo.h"
#include "graph/TextObj.h"

CTextObj::CTextObj() : CRectObj() {
  m_nObjectShape = SHAPE_TEXT;
  InitTextInfo();
  // Counts the terminating zero, so empty text has 1. Set after InitTextInfo, which carries over
  // whatever count was there before.
  m_TextInfo.nCharCount = 1;
}

CTextObj::CTextObj(const CFRect& rect) : CRectObj(rect), m_strText("文字") {
  m_nObjectShape = SHAPE_TEXT;
  InitTextInfo();
  m_TextInfo.nCharCount = static_cast<unsigned short>(m_strText.GetLength() + 1);
}

CTextObj::CTextObj(const CTextObj& other) : CRectObj(other), m_TextInfo(other.m_TextInfo), m_strText(other.m_strText) {}

// The fitted font that Draw keeps is not assigned: Draw compares its font, room and text with the
// current ones before using it, so an outdated one is not drawn.
CTextObj& CTextObj::operator=(CTextObj& other) {
  if (this == &other) return *this;
  CRectObj::operator=(other);
  m_TextInfo = other.m_TextInfo;
  m_strText = other.m_strText;
  return *this;
}

CTextObj::~CTextObj() = default;

void CTextObj::InitTextInfo() {
  ResetTextRecord();
  // A new text object draws no frame.
  m_LineStyle.m_width = 0;
}

// Puts every setting except the character count back to its default. The line style is left alone;
// InitTextInfo adds that for new objects.
void CTextObj::ResetTextRecord() {
  const unsigned short count = m_TextInfo.nCharCount;
  std::memset(&m_TextInfo, 0, sizeof m_TextInfo);
  m_TextInfo.nCharCount = count;
  // Draw tests this bit to centre the text in its box.
  m_TextInfo.nFormat = 1;
  m_TextInfo.crTextColor = _objpaintinfo.crDefaultText;
  LOGFONTA& font = m_TextInfo.lfFont;
  font.lfHeight = 16;
  font.lfWeight = 400;
  font.lfCharSet = 134;
  font.lfOutPrecision = 1;
  font.lfClipPrecision = 2;
  font.lfQuality = 1;
  // The default face's field, made once: every text object read from a file starts from it.
  static const auto kDefaultFace = [] {
    std::array<char, sizeof font.lfFaceName> face{};
    gbk::CopyToField(face.data(), face.size(), "微软雅黑");
    return face;
  }();
  std::memcpy(font.lfFaceName, kDefaultFace.data(), kDefaultFace.size());
  m_TextInfo.crShadowColor = 0xC0C0C0;
  m_TextInfo.nShadowWidth = 2;
  m_TextInfo.nSorD = 0;
  // Direction 1 makes ShiftShadowRect step up and to the right.
  m_TextInfo.nShadowDir = 1;
  m_TextInfo.nTextStyle = 0;
}

// The constructor fills in a default text and record, so both are overwritten afterwards. The
// count travels inside the record and so stays in step with the text.
CBaseObj* CTextObj::Clone() {
  auto* copy = new (std::nothrow) CTextObj(CFRect(m_BaseInfo.rcPosition));
  if (!copy) return nullptr;
  RectClone(copy);
  copy->m_strText = m_strText;
  copy->m_TextInfo = m_TextInfo;
  return copy;
}

int CTextObj::SetObjectProp(CBaseObj* source) {
  if (!CRectObj::SetObjectProp(source)) return 0;
  // A source that the box base accepts but that holds no text still counts as success; text and
  // record then stay as they are.
  if (auto* text = dynamic_cast<CTextObj*>(source)) {
    m_strText = text->m_strText;
    m_TextInfo = text->m_TextInfo;
  }
  return 1;
}

// Keeps text and count in step, with one added for the terminating zero: 5 bytes kept give a count
// of 6. It does not lay out the box; SetText does that.
void CTextObj::SetTextBytes(const char* text, std::size_t length) {
  // The character count field cannot count more; never cut a double-byte character.
  const std::size_t kept = gbk::FitLength(text, length, kMaxTextBytes);
  m_strText = CString(text, static_cast<int>(kept));
  m_TextInfo.nCharCount = static_cast<unsigned short>(kept + 1);
}

// Null is taken as empty text. The layout comes last because it measures the new text.
void CTextObj::SetText(const char* text) {
  SetTextBytes(text ? text : "", text ? std::strlen(text) : 0);
  CalcLayout();
}

LOGFONT CTextObj::SetLogFont(LOGFONT font) {
  const LOGFONT previous = m_TextInfo.lfFont;
  m_TextInfo.lfFont = font;
  // The box depends on the font's extent, so it is laid out again once the new font is stored.
  CalcLayout();
  return previous;
}

// Only stores the value: Draw places the text by it at once, but the box keeps its edges until the
// next CalcLayout.
unsigned CTextObj::SetFormat(unsigned format) {
  const unsigned previous = m_TextInfo.nFormat;
  m_TextInfo.nFormat = format;
  return previous;
}

unsigned long CTextObj::SetTextColor(unsigned long colour) {
  const unsigned long previous = m_TextInfo.crTextColor;
  m_TextInfo.crTextColor = static_cast<COLORREF>(colour);
  return previous;
}

// Styles other than plain, raised and sunken widen the box by the shadow width, but only when
// CalcLayout next runs.
unsigned CTextObj::SetTextStyle(unsigned style) {
  const unsigned previous = m_TextInfo.nTextStyle;
  m_TextInfo.nTextStyle = style;
  return previous;
}

// Draw uses this direction only in the shadow style; for the other styles it passes nSorD instead.
unsigned CTextObj::SetTextDir(unsigned direction) {
  const unsigned previous = m_TextInfo.nShadowDir;
  m_TextInfo.nShadowDir = direction;
  return previous;
}

unsigned CTextObj::SetTextSorD(unsigned mode) {
  const unsigned previous = m_TextInfo.nSorD;
  m_TextInfo.nSorD = mode;
  return previous;
}

unsigned CTextObj::SetTextShadowWidth(unsigned width) {
  const unsigned previous = m_TextInfo.nShadowWidth;
  m_TextInfo.nShadowWidth = width;
  return previous;
}

unsigned long CTextObj::SetTextShadowColor(unsigned long colour) {
  const unsigned long previous = m_TextInfo.crShadowColor;
  m_TextInfo.crShadowColor = static_cast<COLORREF>(colour);
  return previous;
}

// Mirrors the stored text itself by reversing the order of its characters, not the shape of the
// letters. The box is not laid out again.
void CTextObj::HoriFlip() {
  // Split forwards into characters: walking backwards cannot tell a trail byte from a lead byte.
  const std::string mirrored = gbk::Reverse(std::string_view(m_strText, static_cast<size_t>(m_strText.GetLength())));
  m_strText = CString(mirrored.data(), static_cast<int>(mirrored.size()));
}

// Only the flag changes here; at the next Draw, TextAngles turns the orientation by half a turn.
// At 30 degrees the escapement is 300 and the orientation 2100, in tenths of a degree.
void CTextObj::VertFlip() { m_TextInfo.bFlip = m_TextInfo.bFlip ? 0 : 1; }
