// Drawing a text object: the frame and fill of its box, then the text rotated with the box (and its groups), sized to
// fill the box, in its style.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "afxgdi.h"
#include "graph/Global.h"
#include "graph/StyleText.h"
#include "graph/TextLayout.h"
#include "graph/TextObj.h"
#include "graph/TransDriver.h"
#include "shapes/box/BoxPaint.h"

namespace {

// Glyphs smaller than this (pixels) are not drawn.
constexpr double kSmallestGlyph = 5.0;
// Font sizes beyond any screen; keeps the pixel-to-integer conversion defined.
constexpr double kLargestGlyph = 1 << 20;

LONG GlyphPixels(double length) { return static_cast<LONG>(std::min(length, kLargestGlyph) + 0.5); }

// The fill brush of a text box: hollow, solid or hatched; never a picture.
bool MakeTextBrush(CBrush& brush, const CBrushStyle& style, COLORREF fill, bool hollow) {
  LOGBRUSH logical{BS_SOLID, fill, 0};
  if (hollow || style.m_hollowFlag) {
    logical.lbStyle = BS_HOLLOW;
  } else if (style.m_style != -1) {
    logical.lbStyle = BS_HATCHED;
    logical.lbHatch = static_cast<ULONG_PTR>(style.m_style);
  }
  return brush.CreateBrushIndirect(&logical) != 0;
}

}  // namespace

int CTextObj::AngleWithGroups() {
  int angle = GetRotateAngle();
  for (CBaseObj* group = GetParent(); group; group = group->GetParent()) angle += group->GetRotateAngle();
  return angle;
}

void CTextObj::Draw(CDC* dc, CTransDriver* driver) {
  if (!dc || !driver || !CanDrawNow()) return;

  // Colours: the text takes the pen's colour rule.
  const vectalo::ShapeColours colours = vectalo::PickShapeColours(*this, dc, m_LineStyle.m_color, m_BrushStyle.m_color);
  const COLORREF textColour = vectalo::PickShapeColours(*this, dc, m_TextInfo.crTextColor, 0).pen;

  CBrush brush;
  const bool hollowForPrint = dc->IsPrinting() && GetObjectShape() == SHAPE_YAOCE;
  CPen pen;
  const int penWidth = vectalo::LimitPenWidth(vectalo::ZoomedPenWidth(*this, driver));
  if (!MakeTextBrush(brush, m_BrushStyle, colours.fill, hollowForPrint) ||
      !pen.CreatePen(m_LineStyle.m_style, penWidth, colours.pen)) {
    return;
  }

  // Frame and fill. A box with no frame and a hollow brush (a new text object's) shows nothing of
  // them: its corners are not even mapped.
  const bool framed = m_LineStyle.m_width > 0;
  if (framed || !(hollowForPrint || m_BrushStyle.m_hollowFlag)) {
    CFPoint corners[4];
    GetRotatedCorners(corners);
    const std::vector<POINT> points = vectalo::MapToDevice(driver, corners, 4);
    vectalo::ShapeDcState state(dc, static_cast<HPEN>(pen.GetSafeHandle()), &brush, m_LineStyle.m_style != 0);
    vectalo::FillShape(dc, points, framed, &brush);
  }

  // Glyph angles follow the box and its groups; they stay in the record and are stored with it.
  const TEXTANGLES angles = TextAngles(AngleWithGroups(), m_TextInfo.bFlip);
  m_TextInfo.lfFont.lfEscapement = angles.escapement;
  m_TextInfo.lfFont.lfOrientation = angles.orientation;

  CFRect box(m_BaseInfo.rcPosition);
  driver->MapToClient(&box);
  const COLORREF oldTextColour = dc->SetTextColor(textColour);
  const int oldBkMode = dc->SetBkMode(TRANSPARENT);

  double height = 0, width = 0;
  bool drawText = CalcFontSize(CFRect(m_BaseInfo.rcPosition), height, width) != 0;
  if (drawText) {
    driver->MapToClient(&height);
    driver->MapToClient(&width);
    drawText = height >= kSmallestGlyph && width >= kSmallestGlyph;
  }
  if (drawText) {
    LOGFONT sized = m_TextInfo.lfFont;
    sized.lfHeight = GlyphPixels(height);
    sized.lfWidth = GlyphPixels(width);
    const double room = std::fabs(box.Width());
    CSize extent;
    const FittedFont& kept = m_fitted;
    const bool screen = !dc->IsPrinting() && dc->GetMapMode() == MM_TEXT;
    if (screen && kept.valid && kept.room == room && std::memcmp(&kept.asked, &sized, sizeof sized) == 0 &&
        kept.text == m_strText) {
      sized = kept.fitted;
      extent = kept.extent;
    } else {
      const LOGFONT asked = sized;
      if (FitFont(dc, sized, room, extent) && screen)
        m_fitted = FittedFont{true, asked, room, m_strText, sized, extent};
      else
        m_fitted.valid = false;
    }

    CFPoint start(box.left, box.top);
    if (m_TextInfo.nFormat & 1) {
      start.x = box.CenterPoint().x - extent.cx / 2;
    } else if (m_TextInfo.nFormat & 2) {
      start.x = box.right - extent.cx;
    }
    driver->ClientToMap(&start, nullptr, 1);
    CalcRotatePointArray(&start, nullptr, 1);
    driver->MapToClient(&start, nullptr, 1);
    RECT rect;
    rect.left = static_cast<LONG>(start.x + 0.5);
    rect.top = static_cast<LONG>(start.y + 0.5);
    rect.right = rect.left + extent.cx;
    rect.bottom = rect.top + extent.cy;

    const unsigned char mode = static_cast<unsigned char>(
        m_TextInfo.nTextStyle == TEXT_STYLE_SHADOW ? m_TextInfo.nShadowDir : m_TextInfo.nSorD);
    DrawStyleText(dc, rect, sized, m_strText, m_strText.GetLength(), textColour, m_TextInfo.nTextStyle,
                  m_TextInfo.crShadowColor, mode, static_cast<unsigned char>(m_TextInfo.nShadowWidth));
  }

  dc->SetBkMode(oldBkMode);
  dc->SetTextColor(oldTextColour);
  if (drawText) DrawHandle(dc, driver);
}

bool CTextObj::FitFont(CDC* dc, LOGFONT& sized, double room, CSize& extent) {
  CFont font;
  CFont* oldFont = font.CreateFontIndirect(&sized) ? dc->SelectObject(&font) : nullptr;
  extent = dc->GetTextExtent(m_strText);
  // The width per byte fills the box only where every glyph is as wide as the average: wider
  // ones (double-byte characters most of all) would run past the frame, so the font is narrowed
  // until the measured line fits the box.
  CFont narrowed[2];
  for (CFont& narrower : narrowed) {
    if (!oldFont || extent.cx <= room + 0.5 || sized.lfWidth <= 1) break;
    LOGFONT fitted = sized;
    fitted.lfWidth = std::max<LONG>(1, static_cast<LONG>(sized.lfWidth * room / extent.cx));
    if (fitted.lfWidth == sized.lfWidth) --fitted.lfWidth;
    if (!narrower.CreateFontIndirect(&fitted)) break;
    dc->SelectObject(&narrower);
    sized = fitted;
    extent = dc->GetTextExtent(m_strText);
  }
  if (oldFont) dc->SelectObject(oldFont);
  return oldFont != nullptr;
}
