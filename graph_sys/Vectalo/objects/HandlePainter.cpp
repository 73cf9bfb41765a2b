#include "objects/HandlePainter.h"

#if __has_include("afxgdi.h")
#include "afxgdi.h"

namespace vectalo {
namespace {

// Filled marks keep the outline pen the DC holds; only the brush is the handle's.
void PaintFilled(HDC dc, const HandleMark& mark) {
  HBRUSH brush = ::CreateSolidBrush(mark.colour);
  if (!brush) return;
  HGDIOBJ oldBrush = ::SelectObject(dc, brush);
  const RECT& r = mark.rect;
  if (mark.kind == HandleMark::kFilledEllipse) {
    ::Ellipse(dc, r.left, r.top, r.right, r.bottom);
  } else {
    ::Rectangle(dc, r.left, r.top, r.right, r.bottom);
  }
  ::SelectObject(dc, oldBrush);
  ::DeleteObject(brush);
}

void PaintOutline(HDC dc, const HandleMark& mark) {
  HPEN pen = ::CreatePen(PS_SOLID, 1, mark.colour);
  if (!pen) return;
  HGDIOBJ oldPen = ::SelectObject(dc, pen);
  HGDIOBJ oldBrush = ::SelectObject(dc, ::GetStockObject(HOLLOW_BRUSH));
  const RECT& r = mark.rect;
  ::Rectangle(dc, r.left, r.top, r.right, r.bottom);
  ::SelectObject(dc, oldBrush);
  ::SelectObject(dc, oldPen);
  ::DeleteObject(pen);
}

}  // namespace

void PaintHandleMarks(CDC* dc, const std::vector<HandleMark>& marks) {
  if (!dc || !dc->GetSafeHdc()) return;
  for (const HandleMark& mark : marks) {
    if (mark.kind == HandleMark::kOutlineRect) {
      PaintOutline(dc->GetSafeHdc(), mark);
    } else {
      PaintFilled(dc->GetSafeHdc(), mark);
    }
  }
}

}  // namespace vectalo

#else  // no drawing layer in this build: handles are not painted

namespace vectalo {
void PaintHandleMarks(CDC*, const std::vector<HandleMark>&) {}
}  // namespace vectalo

#endif
