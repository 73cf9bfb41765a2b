// CMemDC: an off-screen copy of the target area, copied back when the object goes.
#include "memdc.h"

#include <algorithm>

CMemDC::CMemDC(CDC* pDC, const CRect* pRect) : m_pDC(pDC), m_bMemDC(!pDC->IsPrinting()) {
  if (pRect == nullptr) {
    pDC->GetClipBox(&m_rect);
  } else {
    m_rect = *pRect;
  }
  if (!m_bMemDC) {
    // Printing draws straight to the printer.
    m_hDC = pDC->m_hDC;
    m_hAttribDC = pDC->m_hAttribDC;
    m_bPrinting = pDC->IsPrinting();
    return;
  }
  CreateCompatibleDC(pDC);
  // The bitmap covers the area in device pixels; the memory DC keeps the target's mapping so
  // callers draw with the same coordinates.
  CRect device = m_rect;
  pDC->LPtoDP(&device);
  device.NormalizeRect();
  m_bitmap.CreateCompatibleBitmap(pDC, std::max(1, device.Width()), std::max(1, device.Height()));
  m_oldBitmap = SelectObject(&m_bitmap);
  SetMapMode(pDC->GetMapMode());
  SetWindowExt(pDC->GetWindowExt());
  SetViewportExt(pDC->GetViewportExt());
  SetWindowOrg(m_rect.left, m_rect.top);
  FillSolidRect(m_rect, pDC->GetBkColor());
}

CMemDC::~CMemDC() {
  if (m_bMemDC) {
    m_pDC->BitBlt(m_rect.left, m_rect.top, m_rect.Width(), m_rect.Height(), this, m_rect.left, m_rect.top, SRCCOPY);
    SelectObject(m_oldBitmap);
  } else {
    // The target's handles were only borrowed.
    m_hDC = nullptr;
    m_hAttribDC = nullptr;
  }
}
