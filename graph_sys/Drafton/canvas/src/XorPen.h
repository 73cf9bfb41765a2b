// XOR feedback on the canvas: a figure drawn once shows, drawn again at the same place erases.
#pragma once

#include "afxwin.h"

// The dc's state for XOR feedback, restored when it goes.
class XorPen {
 public:
  XorPen(CDC* dc, COLORREF colour) : dc_(dc), pen_(PS_SOLID, 1, colour) {
    LOGBRUSH hollow = {BS_NULL, 0, 0};
    brush_.CreateBrushIndirect(&hollow);
    oldPen_ = dc_->SelectObject(&pen_);
    oldBrush_ = dc_->SelectObject(&brush_);
    oldRop_ = dc_->SetROP2(R2_XORPEN);
    oldBk_ = dc_->SetBkMode(OPAQUE);
  }
  ~XorPen() {
    dc_->SetBkMode(oldBk_);
    dc_->SetROP2(oldRop_);
    dc_->SelectObject(oldBrush_);
    dc_->SelectObject(oldPen_);
  }
  XorPen(const XorPen&) = delete;
  XorPen& operator=(const XorPen&) = delete;

 private:
  CDC* dc_;
  CPen pen_;
  CBrush brush_;
  CPen* oldPen_;
  CBrush* oldBrush_;
  int oldRop_;
  int oldBk_;
};

// The outline of the rectangle with corners a and b.
inline void XorOutline(CDC* dc, CPoint a, CPoint b) {
  dc->MoveTo(a.x, a.y);
  dc->LineTo(b.x, a.y);
  dc->LineTo(b.x, b.y);
  dc->LineTo(a.x, b.y);
  dc->LineTo(a.x, a.y);
}
