// The dynamic label of box shapes: the label text centred in the box, its font shrunk so that the
// text fits the box.
#include <cmath>
#include <cstring>

#include "afxgdi.h"
#include "compat/wnd/window_api.h"
#include "graph/RectObj.h"
#include "graph/TransDriver.h"

void CRectObj::DrawDynaLabel(CDC* dc, CTransDriver* driver, int clip) {
  // The check for empty text also keeps length above 0 for the divisions below.
  if (dc == nullptr || driver == nullptr || !m_bDrawLabel || m_pLabelText == nullptr || *m_pLabelText == '\0' ||
      !driver->IsValidWnd()) {
    return;
  }
  CFRect position = GetPosition(1);
  CRect box;
  driver->MapToClient(&position, &box);
  // Clipping centres the label in the visible part of the box. If nothing is visible, the width
  // and height are 0, the size comes out as 0 and the method returns before drawing.
  if (clip) {
    CRect client;
    ::GetClientRect(driver->GetHWnd(), &client);
    box.IntersectRect(&box, &client);
  }
  if (m_pLabelFont == nullptr) InitLabelFont();
  if (m_pLabelFont == nullptr) return;

  LOGFONT font = *m_pLabelFont;
  const int length = static_cast<int>(std::strlen(m_pLabelText));
  const double width = box.Width();
  const double height = box.Height();
  double size = std::fabs(static_cast<double>(font.lfHeight));
  // Compares the width per character times the number of lines that fit with the font size. For a
  // 100 by 40 box, 10 characters and size 25, 10 * 1.6 = 16 is below 25, so the font shrinks. Size
  // 0 is kept out of the division.
  if (size > 0 && (width / length) * (height / size) < size) {
    // The largest size at which the text, wrapped into lines, still fits the box.
    const double perCharacter = width / length;
    size = (perCharacter + std::sqrt(perCharacter * perCharacter + 4 * height)) / 2;
  }
  // Written as a negation so that a size that is not a number also ends here.
  if (!(size >= 4.0)) return;
  font.lfHeight = static_cast<int>(0.5 + size);

  CFont made;
  CFont* previousFont = made.CreateFontIndirect(&font) ? dc->SelectObject(&made) : nullptr;
  const CSize extent = dc->GetTextExtent(m_pLabelText, length);
  // The text rectangle loses one pixel on each side, hence width - 2: an extent of 250 in a width
  // of 102 gives 2 + 1 = 3 lines.
  int lines = width > 2 ? static_cast<int>(extent.cx / (width - 2)) + 1 : 1;
  if (lines < 1) lines = 1;
  const double centreY = box.CenterPoint().y;
  const int margin = static_cast<int>(size / 2 + 0.5);
  CRect text(box.left + 1, static_cast<int>(centreY - lines / 2.0 * extent.cy + 0.5) - margin, box.right - 1,
             static_cast<int>(centreY + lines / 2.0 * extent.cy + 0.5) + margin);

  const int previousMode = dc->SetBkMode(TRANSPARENT);
  const COLORREF previousColour = dc->SetTextColor(m_LabelColor);
  dc->DrawText(m_pLabelText, length, &text, DT_CENTER | DT_WORDBREAK);
  dc->SetTextColor(previousColour);
  dc->SetBkMode(previousMode);
  // The old font must be back before made is destroyed at the end of the method. If the font could
  // not be created, the text was drawn with the current one and there is nothing to restore.
  if (previousFont) dc->SelectObject(previousFont);
}
