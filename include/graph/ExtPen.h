// A pen holder for the shapes' drawing: wide dashed pens are made geometric so that they keep
// their dash pattern, everything else is a plain GDI pen. The holder owns the pen.
#pragma once

#include "compat/gdi/records.h"
#include "compat/wintypes.h"

class AFX_EXT_CLASS CExtPen {
 public:
  CExtPen();
  CExtPen(const CExtPen&) = delete;
  CExtPen& operator=(const CExtPen&) = delete;
  virtual ~CExtPen();

  // Replaces any pen made before. A width below 1 becomes 1. A dashed style (low four bits not 0)
  // wider than 1 gives a geometric pen of a solid brush in colour; otherwise a plain pen. 1 when
  // GDI made the pen, else 0 (the handle is then null).
  int CreatePen(int style, int width, COLORREF colour);

  HPEN GetSafeHandle() const { return m_hPen; }
  operator HPEN() const { return m_hPen; }

  LOGBRUSH m_logBrush;  // solid, colour of the last geometric pen

 private:
  void DeletePen();

  HPEN m_hPen;
};
