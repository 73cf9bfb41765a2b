// The polygon's dynamic label: centred in its box, in the label font shrunk until the text fits.
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "afxgdi.h"
#include "common/WindowCalls.h"
#include "graph/Polygon.h"
#include "graph/TransDriver.h"

namespace {

constexpr double kSmallestLabel = 4.0;

// The label height: the font's, or when the text would not fit the box at that height the one
// at which n characters of square cells fill it.
double LabelHeight(double fontHeight, int width, int height, int n) {
  double s = fontHeight;
  if (s <= 0 || n <= 0 || width <= 0 || height <= 0) return 0;
  if ((static_cast<double>(width) / n) * (height / s) < s) {
    s = static_cast<int>(std::sqrt(static_cast<double>(width * height) / n) + 0.5);
  }
  return s;
}

}  // namespace

void CPolygon::DrawDynaLabel(CDC* dc, CTransDriver* td, int clip) {
  if (!dc || !td || !m_bDrawLabel || !m_pLabelText || !*m_pLabelText || !td->IsValidWnd()) return;
  CFRect position = GetPosition(1);
  CRect box;
  td->MapToClient(&position, &box);
  if (clip) {
    RECT client;
    if (!vectalo::ReadClientRect(td->GetHWnd(), &client)) return;
    box.IntersectRect(&box, &client);
  }
  if (!m_pLabelFont) InitLabelFont();
  if (!m_pLabelFont) return;

  LOGFONT font = *m_pLabelFont;
  const int n = static_cast<int>(std::strlen(m_pLabelText));
  const int width = box.Width();
  const double s = LabelHeight(std::fabs(static_cast<double>(font.lfHeight)), width, box.Height(), n);
  if (s < kSmallestLabel) return;
  font.lfHeight = static_cast<LONG>(0.5 + s);

  CFont labelFont;
  CFont* previousFont = nullptr;
  if (labelFont.CreateFontIndirect(&font)) previousFont = dc->SelectObject(&labelFont);

  const CSize extent = dc->GetTextExtent(m_pLabelText, n);
  // A box two pixels wide or less has no room to wrap in: one line.
  int lines = width > 2 ? static_cast<int>(extent.cx / static_cast<double>(width - 2)) + 1 : 1;
  if (lines < 1) lines = 1;
  const CPoint centre = box.CenterPoint();
  const int margin = static_cast<int>(s / 2 + 0.5);
  CRect text(box.left + 1, static_cast<int>(centre.y - lines / 2.0 * extent.cy + 0.5) - margin, box.right - 1,
             static_cast<int>(centre.y + lines / 2.0 * extent.cy + 0.5) + margin);

  const int previousMode = dc->SetBkMode(TRANSPARENT);
  const COLORREF previousColour = dc->SetTextColor(m_LabelColor);
  dc->DrawText(m_pLabelText, n, &text, DT_CENTER | DT_WORDBREAK);
  dc->SetTextColor(previousColour);
  dc->SetBkMode(previousMode);
  if (previousFont) dc->SelectObject(previousFont);
}
