// Rectangle fills, frames, focus rectangles, 3-D edges and frame controls.
#include "paint.h"

#include "compat/gdi/draw_functions.h"
#include "compat/gdi/object_functions.h"

#include <algorithm>

using namespace compat::gdi;

namespace {

// The surface rectangle of a logical one; right and bottom stay exclusive.
bool SurfaceRect(const DcObj& dc, const RECT* r, RECT& out) {
  // A null rectangle leaves out unset, so callers must test the result before they read it.
  if (!r) return false;
  // Both corners are mapped and then sorted, because the mapping may flip an axis: corners that
  // land on (10, 50) and (30, 20) give {10, 20, 30, 50}. Without the sort a flipped rectangle
  // would count as empty below.
  POINT a = LogicalToSurfacePoint(dc, r->left, r->top), b = LogicalToSurfacePoint(dc, r->right, r->bottom);
  out = RECT{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
  return out.right > out.left && out.bottom > out.top;
}

BrushObj* BrushOf(HBRUSH brush) {
  // (HBRUSH)(COLOR_xxx + 1) names a system colour, as window classes do.
  auto value = reinterpret_cast<std::uintptr_t>(brush);
  // Values 1 to 31 stand for colour indexes 0 to 30, so 16 looks up index 15. Zero is left alone
  // and goes to Find as a null handle.
  if (value >= 1 && value <= 31) brush = GetSysColorBrush(static_cast<int>(value - 1));
  return Find<BrushObj>(brush, ObjKind::Brush);
}

void FillSurfaceRect(const DcObj& dc, Painter& painter, const RECT& r, const Ink& ink, int rop) {
  (void)dc;
  painter.FillRect(r.left, r.top, r.right, r.bottom, ink, rop);
}

void FillColor(const DcObj& dc, Painter& painter, int left, int top, int right, int bottom, COLORREF color) {
  FillSurfaceRect(dc, painter, RECT{left, top, right, bottom}, SolidInk(color), R2_COPYPEN);
}

}  // namespace

// Returns 0 only for a bad device context or brush. A null or empty rectangle, or a brush that
// yields no ink, paints nothing and still returns 1.
int FillRect(HDC h, const RECT* rect, HBRUSH brush) {
  DcObj* dc = FindDc(h);
  BrushObj* b = BrushOf(brush);
  RECT r;
  if (!dc || !b) return 0;
  if (!SurfaceRect(*dc, rect, r)) return 1;
  Painter painter(*dc);
  Ink ink;
  if (BrushInk(*dc, b, ink)) FillSurfaceRect(*dc, painter, r, ink, R2_COPYPEN);
  return 1;
}

int FrameRect(HDC h, const RECT* rect, HBRUSH brush) {
  DcObj* dc = FindDc(h);
  BrushObj* b = BrushOf(brush);
  RECT r;
  if (!dc || !b) return 0;
  if (!SurfaceRect(*dc, rect, r)) return 1;
  Painter painter(*dc);
  Ink ink;
  if (!BrushInk(*dc, b, ink)) return 1;
  // The frame is the rectangle minus itself shrunk by one pixel on each side, so its thickness is
  // one surface pixel whatever the mapping. A 10 x 6 rectangle loses its 8 x 4 inside and leaves
  // 28 pixels.
  Region frame = Region::Combine(Region::FromRect(r), Region::FromRect(r.left + 1, r.top + 1, r.right - 1, r.bottom - 1),
                                 RGN_DIFF);
  painter.Fill(frame, ink, R2_COPYPEN);
  return 1;
}

BOOL InvertRect(HDC h, const RECT* rect) {
  DcObj* dc = FindDc(h);
  RECT r;
  if (!dc) return FALSE;
  if (!SurfaceRect(*dc, rect, r)) return TRUE;
  Painter painter(*dc);
  // R2_NOT inverts the destination and ignores the ink, so the colour 0 has no effect. A second
  // call on the same rectangle restores the pixels.
  FillSurfaceRect(*dc, painter, r, SolidInk(0), R2_NOT);
  return TRUE;
}

BOOL DrawFocusRect(HDC h, const RECT* rect) {
  DcObj* dc = FindDc(h);
  RECT r;
  if (!dc) return FALSE;
  if (!SurfaceRect(*dc, rect, r)) return TRUE;
  Painter painter(*dc);
  // Every other pixel of the one-pixel frame is inverted; the same call again restores them.
  auto dot = [&](int x, int y) {
    // The pattern hangs on surface coordinates, not on the rectangle's corner, and XOR with white
    // is its own inverse, so an identical call picks the same pixels and undoes them.
    if (((x + y) & 1) == 0) painter.Pixel(x, y, 0xFFFFFF, R2_XORPEN);
  };
  // Only the stretch of each side within the clip is walked.
  const RECT& clip = painter.Bounds();
  for (int x = std::max(r.left, clip.left); x < std::min(r.right, clip.right); ++x) {
    dot(x, r.top);
    // A rectangle one pixel high has the same row as top and bottom; inverting it twice would
    // erase it.
    if (r.bottom - 1 > r.top) dot(x, r.bottom - 1);
  }
  // The corner rows are left out because the loop above has already inverted them, and a second
  // XOR would cancel those dots.
  for (int y = std::max(r.top + 1, clip.top); y < std::min(r.bottom - 1, clip.bottom); ++y) {
    dot(r.left, y);
    if (r.right - 1 > r.left) dot(r.right - 1, y);
  }
  return TRUE;
}

namespace {

// One ring of a 3-D edge: top and left in one colour, bottom and right in another.
void EdgeRing(const DcObj& dc, Painter& p, RECT& r, UINT flags, COLORREF topLeft, COLORREF bottomRight) {
  // All four sides are drawn at full length before r shrinks. Bottom and right come last, so the
  // top-right and bottom-left corner pixels take the bottomRight colour.
  if (flags & BF_TOP) FillColor(dc, p, r.left, r.top, r.right, r.top + 1, topLeft);
  if (flags & BF_LEFT) FillColor(dc, p, r.left, r.top, r.left + 1, r.bottom, topLeft);
  if (flags & BF_BOTTOM) FillColor(dc, p, r.left, r.bottom - 1, r.right, r.bottom, bottomRight);
  if (flags & BF_RIGHT) FillColor(dc, p, r.right - 1, r.top, r.right, r.bottom, bottomRight);
  // r shrinks only on the sides drawn, so the caller's next ring lies just inside this one.
  if (flags & BF_TOP) ++r.top;
  if (flags & BF_LEFT) ++r.left;
  if (flags & BF_BOTTOM) --r.bottom;
  if (flags & BF_RIGHT) --r.right;
}

}  // namespace

BOOL DrawEdge(HDC h, LPRECT rect, UINT edge, UINT flags) {
  DcObj* dc = FindDc(h);
  RECT r;
  if (!dc || !rect) return FALSE;
  if (!SurfaceRect(*dc, rect, r)) return TRUE;
  Painter painter(*dc);
  RECT inner = r;
  COLORREF light = GetSysColor(COLOR_3DLIGHT), hilight = GetSysColor(COLOR_3DHILIGHT);
  COLORREF shadow = GetSysColor(COLOR_3DSHADOW), dark = GetSysColor(COLOR_3DDKSHADOW);
  // BF_MONO wins over BF_FLAT when both are set. In each branch the outer ring must come first,
  // since it moves inner to where the inner ring goes.
  if (flags & BF_MONO) {
    if (edge & BDR_OUTER) EdgeRing(*dc, painter, inner, flags, RGB(0, 0, 0), RGB(0, 0, 0));
    if (edge & BDR_INNER) EdgeRing(*dc, painter, inner, flags, RGB(0, 0, 0), RGB(0, 0, 0));
  } else if (flags & BF_FLAT) {
    if (edge & BDR_OUTER) EdgeRing(*dc, painter, inner, flags, shadow, shadow);
    if (edge & BDR_INNER) EdgeRing(*dc, painter, inner, flags, GetSysColor(COLOR_3DFACE), GetSysColor(COLOR_3DFACE));
  } else {
    if (edge & BDR_RAISEDOUTER) EdgeRing(*dc, painter, inner, flags, light, dark);
    else if (edge & BDR_SUNKENOUTER) EdgeRing(*dc, painter, inner, flags, shadow, hilight);
    if (edge & BDR_RAISEDINNER) EdgeRing(*dc, painter, inner, flags, hilight, shadow);
    else if (edge & BDR_SUNKENINNER) EdgeRing(*dc, painter, inner, flags, dark, light);
  }
  if ((flags & BF_MIDDLE) && inner.right > inner.left && inner.bottom > inner.top)
    FillColor(*dc, painter, inner.left, inner.top, inner.right, inner.bottom, GetSysColor(COLOR_3DFACE));
  // Gives the caller the area left inside the edge. Where one logical unit is one surface pixel,
  // {0, 0, 20, 10} with both rings on all sides becomes {2, 2, 18, 8}. A rectangle that was empty
  // on entry returned earlier, unchanged.
  if (flags & BF_ADJUST) {
    rect->left += inner.left - r.left;
    rect->top += inner.top - r.top;
    rect->right -= r.right - inner.right;
    rect->bottom -= r.bottom - inner.bottom;
  }
  return TRUE;
}

namespace {

// A filled triangle pointing in one direction, centred in r (surface pixels).
void Arrow(const DcObj& dc, Painter& p, const RECT& r, int direction, COLORREF color) {
  int w = r.right - r.left, hgt = r.bottom - r.top;
  // A quarter of the shorter side, but at least one pixel: a 16 x 16 face gives 4 steps, with
  // strips 1, 3, 5 and 7 pixels long.
  int size = std::max(1, std::min(w, hgt) / 4);
  int cx = r.left + w / 2, cy = r.top + hgt / 2;
  for (int i = 0; i < size; ++i) {
    int half = i;
    // Step 0 is the tip. Up and left start at the low coordinate and grow forward; down and right
    // start at the high one and walk back. Any other direction draws nothing.
    switch (direction) {
      case DFCS_SCROLLUP: FillColor(dc, p, cx - half, cy - size / 2 + i, cx + half + 1, cy - size / 2 + i + 1, color); break;
      case DFCS_SCROLLDOWN:
      case DFCS_SCROLLCOMBOBOX:
        FillColor(dc, p, cx - half, cy + size / 2 - i, cx + half + 1, cy + size / 2 - i + 1, color);
        break;
      case DFCS_SCROLLLEFT: FillColor(dc, p, cx - size / 2 + i, cy - half, cx - size / 2 + i + 1, cy + half + 1, color); break;
      case DFCS_SCROLLRIGHT: FillColor(dc, p, cx + size / 2 - i, cy - half, cx + size / 2 - i + 1, cy + half + 1, color); break;
      default: break;
    }
  }
}

}  // namespace

BOOL DrawFrameControl(HDC h, LPRECT rect, UINT type, UINT state) {
  DcObj* dc = FindDc(h);
  if (!dc || !rect) return FALSE;
  if (type < DFC_CAPTION || type > DFC_BUTTON) return FALSE;
  // The work is done on a copy, so BF_ADJUST below never changes the caller's rectangle.
  RECT box = *rect;
  UINT part = state & 0xFF;
  // A checked control counts as pushed, so a checked push button is drawn sunken with its glyph
  // shifted.
  bool pushed = (state & (DFCS_PUSHED | DFCS_CHECKED)) != 0;
  bool flat = (state & DFCS_FLAT) != 0;
  if (type == DFC_BUTTON && (part == DFCS_BUTTONCHECK || (part & DFCS_BUTTONRADIO))) {
    // A 13-pixel box at the left, sunken, white inside; a check or dot when checked.
    int side = std::min<int>(13, std::min(box.right - box.left, box.bottom - box.top));
    // Centred vertically; the bottom is filled in once top is known. In a box 21 high at the
    // origin, a side of 13 gives {0, 4, 13, 17}.
    RECT b{box.left, box.top + (box.bottom - box.top - side) / 2, box.left + side, 0};
    b.bottom = b.top + side;
    // BF_ADJUST shrinks b to the inside of the edge, so the fill that follows does not paint over
    // it.
    DrawEdge(h, &b, EDGE_SUNKEN, BF_RECT | BF_ADJUST | (flat ? BF_FLAT : 0));
    HBRUSH fill = GetSysColorBrush((state & DFCS_INACTIVE) || pushed ? COLOR_3DFACE : COLOR_WINDOW);
    FillRect(h, &b, fill);
    if (state & DFCS_CHECKED) {
      RECT mark{b.left + 2, b.top + 2, b.right - 2, b.bottom - 2};
      FillRect(h, &mark, GetSysColorBrush(COLOR_WINDOWTEXT));
    }
    return TRUE;
  }
  UINT edge = pushed ? EDGE_SUNKEN : EDGE_RAISED;
  // Draws the edge and face, and leaves box as the face so that the glyph is centred within the
  // edge. Types and parts without a glyph below end up with just this.
  DrawEdge(h, &box, edge, BF_RECT | BF_MIDDLE | BF_ADJUST | (flat ? BF_FLAT : 0));
  RECT surface;
  if (!SurfaceRect(*dc, &box, surface)) return TRUE;
  Painter painter(*dc);
  COLORREF glyph = GetSysColor((state & DFCS_INACTIVE) ? COLOR_GRAYTEXT : COLOR_BTNTEXT);
  if (pushed) {  // a pushed face shows its glyph one pixel down and right
    ++surface.left;
    ++surface.top;
    ++surface.right;
    ++surface.bottom;
  }
  if (type == DFC_SCROLL) {
    Arrow(*dc, painter, surface, static_cast<int>(part), glyph);
  } else if (type == DFC_CAPTION && part == DFCS_CAPTIONCLOSE) {
    int w = surface.right - surface.left, hgt = surface.bottom - surface.top;
    // The cross spans half the shorter side. A 16 x 14 face gives n = 7, starting 4 across and 3
    // down; each row gets one pixel of each diagonal, and they meet at i = 3.
    int n = std::min(w, hgt) / 2;
    int x0 = surface.left + (w - n) / 2, y0 = surface.top + (hgt - n) / 2;
    for (int i = 0; i < n; ++i) {
      FillColor(*dc, painter, x0 + i, y0 + i, x0 + i + 1, y0 + i + 1, glyph);
      FillColor(*dc, painter, x0 + n - 1 - i, y0 + i, x0 + n - i, y0 + i + 1, glyph);
    }
  }
  return TRUE;
}
