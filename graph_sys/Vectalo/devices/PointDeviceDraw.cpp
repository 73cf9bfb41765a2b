// Drawing a device symbol: the symbol, its quality frame and its label beside it.
#include <cstring>

#include "afxgdi.h"
#include "compat/wnd/window_api.h"
#include "graph/PointDevice.h"
#include "graph/TransDriver.h"

void CPointDevice::Draw(CDC* dc, CTransDriver* driver) {
  CPointObj::Draw(dc, driver);
  if (!dc || !driver || !m_bUserColor || dc->IsPrinting()) return;
  CFRect position = GetPosition(0);
  driver->MapToClient(&position);
  position.InflateRect(2, 2);
  const int left = static_cast<int>(position.left + 0.5);
  const int top = static_cast<int>(position.top + 0.5);
  const int bottom = static_cast<int>(position.bottom + 0.5);
  const int right = static_cast<int>(position.right + 1);
  CPen pen(PS_SOLID, 2, m_UserColor);
  CPen* previous = dc->SelectObject(&pen);
  dc->MoveTo(left, top);
  dc->LineTo(right, top);
  dc->LineTo(right, bottom);
  dc->LineTo(left, bottom);
  dc->LineTo(left, top);
  dc->SelectObject(previous);
}

void CPointDevice::DrawDynaLabel(CDC* dc, CTransDriver* driver, int) {
  if (!dc || !driver || !m_bDrawLabel || !m_pLabelText || !*m_pLabelText || !driver->IsValidWnd()) return;
  CFRect position = GetPosition(1);
  CRect rc;
  driver->MapToClient(&position, &rc);
  CRect client;
  ::GetClientRect(driver->GetHWnd(), &client);
  CRect common;
  if (!common.IntersectRect(&rc, &client)) return;
  if (!m_pLabelFont) InitLabelFont();
  if (!m_pLabelFont) return;
  CFont font;
  if (!font.CreateFontIndirect(m_pLabelFont)) return;

  const int saved = dc->SaveDC();
  dc->SelectObject(&font);
  const CSize size = dc->GetTextExtent(m_pLabelText, static_cast<int>(std::strlen(m_pLabelText)));
  const CPoint centre = rc.CenterPoint();
  const int dx = static_cast<int>(rc.Width() / 2.0 + 0.5) + 3;
  int x = centre.x + dx;
  if (x + size.cx > client.right) x = centre.x - (size.cx + dx);
  int y = centre.y;
  if (y + size.cy + 3 > client.bottom) y = client.bottom - size.cy - 3;
  dc->SetBkMode(TRANSPARENT);
  dc->SetTextColor(m_LabelColor);
  dc->TextOut(x, y, m_pLabelText, static_cast<int>(std::strlen(m_pLabelText)));
  dc->RestoreDC(saved);
}
