#include "graph/ExtPen.h"

#include "compat/gdi/constants.h"
#include "compat/gdi/object_functions.h"

CExtPen::CExtPen() : m_logBrush{BS_SOLID, 0, 0}, m_hPen(nullptr) {}

CExtPen::~CExtPen() { DeletePen(); }

void CExtPen::DeletePen() {
  if (m_hPen != nullptr) DeleteObject(m_hPen);
  m_hPen = nullptr;
}

int CExtPen::CreatePen(int style, int width, COLORREF colour) {
  DeletePen();
  if (width < 1) width = 1;
  if ((style & PS_STYLE_MASK) != 0 && width != 1) {
    // A plain pen wider than one pixel is always drawn solid; a geometric one keeps its dashes.
    m_logBrush = LOGBRUSH{BS_SOLID, colour, 0};
    m_hPen = ::ExtCreatePen(static_cast<DWORD>(style) | PS_GEOMETRIC, static_cast<DWORD>(width), &m_logBrush, 0,
                            nullptr);
  } else {
    m_hPen = ::CreatePen(style, width, colour);
  }
  return m_hPen != nullptr ? 1 : 0;
}
