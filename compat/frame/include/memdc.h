// CMemDC: double-buffered painting. Drawing goes to an off-screen bitmap of the target's clip box
// (or of the given rectangle), filled with the target's background colour; the destructor copies
// it to the target. On a printer DC it draws straight through.
#pragma once

#include "afxgdi.h"

class CMemDC : public CDC {
 public:
  explicit CMemDC(CDC* pDC, const CRect* pRect = nullptr);
  ~CMemDC() override;
  CMemDC(const CMemDC&) = delete;
  CMemDC& operator=(const CMemDC&) = delete;

  CMemDC* operator->() { return this; }
  operator CMemDC*() { return this; }

 private:
  CBitmap m_bitmap;
  CBitmap* m_oldBitmap = nullptr;
  CDC* m_pDC;
  CRect m_rect;
  BOOL m_bMemDC;
};
