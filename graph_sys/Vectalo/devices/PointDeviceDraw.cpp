// Drawing a device symbol: the symbol, its quality frame and its label beside it.
#include <cstring>

#include "afxgdi.h"
#include "graph/QualityFrame.h"
#include "compat/wnd/window_api.h"
#include "graph/PointDevice.h"
#include "graph/TransDriver.h"

void CPointDevice::Draw(CDC* dc, CTransDriver* driver) {
  CPointObj::Draw(dc, driver);
  // The frame is for the screen alone: it needs the user colour switched on and is left out when
  // printing.
  if (!dc || !driver || !m_bUserColor || dc->IsPrinting()) return;
  vectalo::DrawQualityFrame(dc, driver, GetPosition(0), 2, m_UserColor, vectalo::FrameRightEdge::Beyond);
}

void CPointDevice::DrawDynaLabel(CDC* dc, CTransDriver* driver, int) {
  if (!dc || !driver || !m_bDrawLabel || !m_pLabelText || !*m_pLabelText || !driver->IsValidWnd()) return;
  CFRect position = GetPosition(1);
  CRect rc;
  driver->MapToClient(&position, &rc);
  CRect client;
  ::GetClientRect(driver->GetHWnd(), &client);
  CRect common;
  // A symbol wholly outside the client area gets no label, and this is settled before a font is
  // created.
  if (!common.IntersectRect(&rc, &client)) return;
  if (!m_pLabelFont) InitLabelFont();
  if (!m_pLabelFont) return;
  CFont font;
  if (!font.CreateFontIndirect(m_pLabelFont)) return;

  // Restoring the saved state takes font out of the device context before its destructor deletes
  // it at the end of the method.
  const int saved = dc->SaveDC();
  dc->SelectObject(&font);
  const CSize size = dc->GetTextExtent(m_pLabelText, static_cast<int>(std::strlen(m_pLabelText)));
  const CPoint centre = rc.CenterPoint();
  // Half the symbol's width, rounded, plus a gap of 3: a width of 21 gives 11 + 3 = 14. The text
  // starts 14 right of the centre or, if it would pass the right edge, ends 14 left of it.
  const int dx = static_cast<int>(rc.Width() / 2.0 + 0.5) + 3;
  int x = centre.x + dx;
  if (x + size.cx > client.right) x = centre.x - (size.cx + dx);
  int y = centre.y;
  // Keeps 3 pixels below the text: with a client bottom of 600 and a text height of 16, a y of 590
  // becomes 581.
  if (y + size.cy + 3 > client.bottom) y = client.bottom - size.cy - 3;
  dc->SetBkMode(TRANSPARENT);
  dc->SetTextColor(m_LabelColor);
  dc->TextOut(x, y, m_pLabelText, static_cast<int>(std::strlen(m_pLabelText)));
  dc->RestoreDC(saved);
}
