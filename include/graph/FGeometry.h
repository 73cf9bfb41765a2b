// World geometry: points, sizes and rectangles in doubles.
//
// FPOINT, FSIZE and FRECT are the plain records that interfaces and stored records carry (8-byte
// little-endian doubles in field order, nothing between them). CFPoint, CFSize and CFRect add the
// arithmetic of the integer CPoint, CSize and CRect with the same names, argument orders and
// meanings, so code moves between client pixels and world units without surprises. They add no
// data and no virtual operations: an array of CFPoint is an array of FPOINT.
#pragma once

#include <cstddef>
#include <type_traits>

#include "compat/geometry.h"
#include "compat/wintypes.h"

struct FPOINT {
  double x;
  double y;
};

struct FSIZE {
  double cx;
  double cy;
};

struct FRECT {
  double left;
  double top;
  double right;
  double bottom;
};

static_assert(sizeof(FPOINT) == 16 && offsetof(FPOINT, y) == 8, "FPOINT is stored as two doubles");
static_assert(sizeof(FSIZE) == 16 && offsetof(FSIZE, cy) == 8, "FSIZE is stored as two doubles");
static_assert(sizeof(FRECT) == 32 && offsetof(FRECT, top) == 8 && offsetof(FRECT, right) == 16 &&
                  offsetof(FRECT, bottom) == 24,
              "FRECT is stored as four doubles");

class CFPoint;
class CFRect;

// The integer nearest to a world or client value: value + 0.5 truncated toward zero, so halves go
// up and negative values move toward zero (-1.6 gives -1). Values beyond the int range are held at
// its ends, and NaN gives 0, so a wild coordinate never turns into a pixel on the opposite side.
AFX_EXT_API int RoundHalfUpToInt(double value);
// value truncated toward zero, held at the ends of the int range; NaN gives 0.
AFX_EXT_API int TruncateToInt(double value);

class AFX_EXT_CLASS CFSize : public FSIZE {
 public:
  CFSize() {}  // coordinates unset on purpose: callers assign them
  CFSize(double initCX, double initCY) { cx = initCX; cy = initCY; }
  CFSize(FSIZE size) : FSIZE(size) {}
  CFSize(FPOINT point) { cx = point.x; cy = point.y; }
  CFSize(CSize size) { cx = size.cx; cy = size.cy; }

  BOOL operator==(FSIZE size) const { return cx == size.cx && cy == size.cy; }
  BOOL operator!=(FSIZE size) const { return cx != size.cx || cy != size.cy; }
  void operator+=(FSIZE size) { cx += size.cx; cy += size.cy; }
  void operator-=(FSIZE size) { cx -= size.cx; cy -= size.cy; }

  CFSize operator+(FSIZE size) const { return CFSize(cx + size.cx, cy + size.cy); }
  CFSize operator-(FSIZE size) const { return CFSize(cx - size.cx, cy - size.cy); }
  CFSize operator-() const { return CFSize(-cx, -cy); }
  CFPoint operator+(FPOINT point) const;
  CFPoint operator-(FPOINT point) const;
  CFRect operator+(const FRECT* rect) const;
  CFRect operator-(const FRECT* rect) const;
};

class AFX_EXT_CLASS CFPoint : public FPOINT {
 public:
  CFPoint() {}  // coordinates unset on purpose: callers assign them
  CFPoint(double initX, double initY) { x = initX; y = initY; }
  CFPoint(FPOINT point) : FPOINT(point) {}
  CFPoint(FSIZE size) { x = size.cx; y = size.cy; }
  CFPoint(CPoint point) { x = point.x; y = point.y; }

  CPoint PNT() const { return CPoint(RoundHalfUpToInt(x), RoundHalfUpToInt(y)); }

  void Offset(double dx, double dy) { x += dx; y += dy; }
  void Offset(FPOINT point) { x += point.x; y += point.y; }
  void Offset(FSIZE size) { x += size.cx; y += size.cy; }

  BOOL operator==(FPOINT point) const { return x == point.x && y == point.y; }
  BOOL operator!=(FPOINT point) const { return x != point.x || y != point.y; }
  void operator+=(FSIZE size) { x += size.cx; y += size.cy; }
  void operator-=(FSIZE size) { x -= size.cx; y -= size.cy; }
  void operator+=(FPOINT point) { x += point.x; y += point.y; }
  void operator-=(FPOINT point) { x -= point.x; y -= point.y; }

  CFPoint operator+(FSIZE size) const { return CFPoint(x + size.cx, y + size.cy); }
  CFPoint operator-(FSIZE size) const { return CFPoint(x - size.cx, y - size.cy); }
  CFPoint operator-() const { return CFPoint(-x, -y); }
  CFPoint operator+(FPOINT point) const { return CFPoint(x + point.x, y + point.y); }
  CFSize operator-(FPOINT point) const { return CFSize(x - point.x, y - point.y); }
  CFRect operator+(const FRECT* rect) const;
  CFRect operator-(const FRECT* rect) const;
};

class AFX_EXT_CLASS CFRect : public FRECT {
 public:
  CFRect() {}  // coordinates unset on purpose: callers assign them
  CFRect(double l, double t, double r, double b) { SetRect(l, t, r, b); }
  CFRect(const FRECT& rect) : FRECT(rect) {}
  CFRect(const FRECT* rect) : FRECT(*rect) {}
  CFRect(RECT*& rect);
  CFRect(FPOINT topLeft, FSIZE size) { SetRect(topLeft.x, topLeft.y, topLeft.x + size.cx, topLeft.y + size.cy); }
  // Not normalised: left and top come from the first point whatever the order.
  CFRect(FPOINT point1, FPOINT point2) { SetRect(point1, point2); }

  double Width() const { return right - left; }
  double Height() const { return bottom - top; }
  CFSize Size() const { return CFSize(Width(), Height()); }
  // Views of the rectangle's own corners: writing through them moves the rectangle's edges.
  CFPoint& TopLeft() { return *reinterpret_cast<CFPoint*>(&left); }
  const CFPoint& TopLeft() const { return *reinterpret_cast<const CFPoint*>(&left); }
  CFPoint& BottomRight() { return *reinterpret_cast<CFPoint*>(&right); }
  const CFPoint& BottomRight() const { return *reinterpret_cast<const CFPoint*>(&right); }
  CFPoint CenterPoint() const { return CFPoint((left + right) / 2, (top + bottom) / 2); }

  void SwapLeftRight() { SwapLeftRight(this); }
  static void SwapLeftRight(FRECT* rect);

  operator FRECT*() { return this; }
  operator const FRECT*() const { return this; }

  void SetRect(double l, double t, double r, double b) { left = l; top = t; right = r; bottom = b; }
  void SetRect(FPOINT topLeft, FPOINT bottomRight) { SetRect(topLeft.x, topLeft.y, bottomRight.x, bottomRight.y); }
  void SetRectEmpty() { SetRect(0, 0, 0, 0); }
  void CopyRect(const FRECT* rect) { *static_cast<FRECT*>(this) = *rect; }
  void operator=(const FRECT& rect) { CopyRect(&rect); }

  // 1 unless left < right and top < bottom.
  BOOL IsRectEmpty() const { return !(left < right && top < bottom); }
  // 1 when every coordinate is within 1e-12 of zero.
  BOOL IsRectNull() const;
  // Half-open: the right and bottom edges are outside.
  BOOL PtInRect(FPOINT point) const {
    return point.x >= left && point.x < right && point.y >= top && point.y < bottom;
  }
  BOOL EqualRect(const FRECT* rect) const {
    return left == rect->left && top == rect->top && right == rect->right && bottom == rect->bottom;
  }
  BOOL operator==(const FRECT& rect) const { return EqualRect(&rect); }
  BOOL operator!=(const FRECT& rect) const { return !EqualRect(&rect); }
  // Closed tests that normalise the rectangles in place first: touching counts as overlapping.
  BOOL Overlaps(CFRect* other);
  BOOL Overlaps(double px, double py);
  BOOL Overlaps(CFPoint& point) { return Overlaps(point.x, point.y); }

  void InflateRect(double dx, double dy) { InflateRect(dx, dy, dx, dy); }
  void InflateRect(FSIZE size) { InflateRect(size.cx, size.cy); }
  void InflateRect(const FRECT* d) { InflateRect(d->left, d->top, d->right, d->bottom); }
  void InflateRect(double l, double t, double r, double b) { left -= l; top -= t; right += r; bottom += b; }
  void DeflateRect(double dx, double dy) { DeflateRect(dx, dy, dx, dy); }
  void DeflateRect(FSIZE size) { DeflateRect(size.cx, size.cy); }
  void DeflateRect(const FRECT* d) { DeflateRect(d->left, d->top, d->right, d->bottom); }
  void DeflateRect(double l, double t, double r, double b) { left += l; top += t; right -= r; bottom -= b; }
  void operator+=(const FRECT* d) { InflateRect(d); }
  void operator-=(const FRECT* d) { DeflateRect(d); }

  void OffsetRect(double dx, double dy) { left += dx; right += dx; top += dy; bottom += dy; }
  void OffsetRect(FPOINT point) { OffsetRect(point.x, point.y); }
  void OffsetRect(FSIZE size) { OffsetRect(size.cx, size.cy); }
  void operator+=(FPOINT point) { OffsetRect(point.x, point.y); }
  void operator+=(FSIZE size) { OffsetRect(size.cx, size.cy); }
  void operator-=(FPOINT point) { OffsetRect(-point.x, -point.y); }
  void operator-=(FSIZE size) { OffsetRect(-size.cx, -size.cy); }

  void NormalizeRect();
  // Each works on copies, so either argument may be this rectangle itself.
  BOOL IntersectRect(const FRECT* a, const FRECT* b);
  BOOL UnionRect(const FRECT* a, const FRECT* b);
  BOOL SubtractRect(const FRECT* a, const FRECT* b);
  void operator&=(const FRECT& rect) { IntersectRect(this, &rect); }
  void operator|=(const FRECT& rect) { UnionRect(this, &rect); }

  CFRect operator+(FPOINT point) const { CFRect r(*this); r.OffsetRect(point); return r; }
  CFRect operator+(FSIZE size) const { CFRect r(*this); r.OffsetRect(size); return r; }
  CFRect operator-(FPOINT point) const { CFRect r(*this); r.OffsetRect(-point.x, -point.y); return r; }
  CFRect operator-(FSIZE size) const { CFRect r(*this); r.OffsetRect(-size.cx, -size.cy); return r; }
  CFRect operator+(const FRECT* d) const { CFRect r(*this); r.InflateRect(d); return r; }
  CFRect operator-(const FRECT* d) const { CFRect r(*this); r.DeflateRect(d); return r; }
  CFRect operator&(const FRECT& rect) const { CFRect r; r.IntersectRect(this, &rect); return r; }
  CFRect operator|(const FRECT& rect) const { CFRect r; r.UnionRect(this, &rect); return r; }
  // Every coordinate times mul, then divided by div; (0, 0, 0, 0) when div is exactly 0.
  CFRect MulDiv(double mul, double div) const;
};

static_assert(sizeof(CFPoint) == sizeof(FPOINT) && sizeof(CFSize) == sizeof(FSIZE) && sizeof(CFRect) == sizeof(FRECT),
              "the value classes add no data");
static_assert(std::is_standard_layout<CFPoint>::value && std::is_standard_layout<CFRect>::value,
              "TopLeft and BottomRight view the rectangle's corners as points");

inline CFPoint CFSize::operator+(FPOINT point) const { return CFPoint(cx + point.x, cy + point.y); }
inline CFPoint CFSize::operator-(FPOINT point) const { return CFPoint(cx - point.x, cy - point.y); }
inline CFRect CFSize::operator+(const FRECT* rect) const {
  CFRect r(rect);
  r.OffsetRect(cx, cy);
  return r;
}
inline CFRect CFSize::operator-(const FRECT* rect) const {
  CFRect r(rect);
  r.OffsetRect(-cx, -cy);
  return r;
}
inline CFRect CFPoint::operator+(const FRECT* rect) const {
  CFRect r(rect);
  r.OffsetRect(x, y);
  return r;
}
inline CFRect CFPoint::operator-(const FRECT* rect) const {
  CFRect r(rect);
  r.OffsetRect(-x, -y);
  return r;
}
