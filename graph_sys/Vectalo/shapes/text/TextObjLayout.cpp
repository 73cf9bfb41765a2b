// Laying a text box out to its text, the font that fills the box, resizing, and the one handle.
#include <cmath>

#include "graph/Global.h"
#include "graph/TextLayout.h"
#include "graph/TextObj.h"

#include "common/ResizedBox.h"
#include "shapes/text/TextMeasure.h"

namespace {

constexpr UINT kTextHandleOfBox = 4;          // the box's point near the middle of its right edge
constexpr UINT kFarHandleOfBox = 0xFFFFFFFF;  // any index the box does not have
constexpr int kCursorMove = 4;
constexpr int kCursorHandle = 5;

int TextCursorEntry(int handle) { return handle == 0 ? kCursorHandle : kCursorMove; }

}  // namespace

// Refits the box to the text, keeping the edge or centre that the format names: a centred box from
// 0 to 100 with text 40 wide at scale 1 becomes 30 to 70. Without a screen the box stays as it
// was.
void CTextObj::CalcLayout() {
  SIZE extent{0, 0};
  if (!vectalo::MeasureOnScreen(m_TextInfo.lfFont, m_strText, m_strText.GetLength(), extent)) return;
  CFRect box(m_BaseInfo.rcPosition);
  LayoutTextBox(box, m_TextInfo.nFormat, m_TextInfo.nTextStyle, m_TextInfo.nShadowWidth, extent.cx, extent.cy,
                CGlobal::basescale);
  m_BaseInfo.rcPosition = box;
}

// The reverse of CalcLayout: the box stays and the font height follows. A 100 by 30 box with an
// extent of 50 by 10 at scale 1 gives min(20, 30) = 20.
void CTextObj::ResetFont() {
  if (m_strText.IsEmpty() || !(CGlobal::basescale > 0)) return;
  SIZE extent{0, 0};
  if (!vectalo::MeasureOnScreen(m_TextInfo.lfFont, m_strText, m_strText.GetLength(), extent)) return;
  LONG height = 0;
  if (FittedFontHeight(CFRect(m_BaseInfo.rcPosition), extent.cx, extent.cy, CGlobal::basescale, height)) {
    m_TextInfo.lfFont.lfHeight = height;
  }
}

CFSize CTextObj::ChangeSize(CFSize size) {
  CFRect box = ResizedBox(CFRect(m_BaseInfo.rcPosition), size, GetRotateAngle() != 0);
  // Stored before ResetFont, which reads the box from there; the edges are put in order only
  // afterwards.
  m_BaseInfo.rcPosition = box;
  ResetFont();
  box = CFRect(m_BaseInfo.rcPosition);
  box.NormalizeRect();
  m_BaseInfo.rcPosition = box;
  return box.Size();
}

// The width is an average per byte, not per character: a box 80 wide with 4 bytes of text gives
// 20. On a 0 return both outputs are left unset.
int CTextObj::CalcFontSize(CFRect rect, double& height, double& width) {
  constexpr double kTiny = 1e-12;
  if (std::abs(rect.Width()) < kTiny || std::abs(rect.Height()) < kTiny || m_strText.IsEmpty()) return 0;
  height = rect.Height();
  width = rect.Width() / m_strText.GetLength();
  return 1;
}

CFPoint CTextObj::GetHandlePos(UINT index) {
  // An index other than 0 asks the box for a handle it does not have.
  CFPoint p = BoxHandlePos(index == 0 ? kTextHandleOfBox : kFarHandleOfBox);
  CalcRotatePointArray(&p, nullptr, 1);
  return p;
}

int CTextObj::HitTestHandles(CFPoint point, CTransDriver* driver) {
  static const UINT kOrder[] = {0};
  return HitTestHandlesInOrder(point, driver, kOrder, 1);
}

int CTextObj::SetCursor(CFPoint point, CTransDriver* driver) { return SetCursorWith(point, driver, TextCursorEntry); }
