// Integer geometry with the Win32 rules: a rectangle holds the points with left <= x < right and
// top <= y < bottom, it is empty when its width or height is not positive, an empty intersection
// is (0, 0, 0, 0), and a union ignores empty rectangles. The free Win32 functions on RECT and
// POINT come first; CPoint, CSize and CRect are their MFC wrappers.
#pragma once

#include "compat/wintypes.h"

BOOL SetRect(LPRECT rect, int left, int top, int right, int bottom);
BOOL SetRectEmpty(LPRECT rect);
BOOL CopyRect(LPRECT dst, const RECT* src);
BOOL IsRectEmpty(const RECT* rect);  // also TRUE for null
BOOL EqualRect(const RECT* a, const RECT* b);
BOOL PtInRect(const RECT* rect, POINT point);
BOOL OffsetRect(LPRECT rect, int dx, int dy);
BOOL InflateRect(LPRECT rect, int dx, int dy);
// dst := a & b; when that is empty dst becomes (0, 0, 0, 0) and the result is FALSE.
BOOL IntersectRect(LPRECT dst, const RECT* a, const RECT* b);
// dst := smallest rectangle holding both, empty ones ignored; FALSE (and all zeros) when both are empty.
BOOL UnionRect(LPRECT dst, const RECT* a, const RECT* b);

class CSize : public SIZE {
 public:
  CSize() : SIZE{0, 0} {}
  CSize(int cxInit, int cyInit) : SIZE{cxInit, cyInit} {}
  CSize(const SIZE& size) : SIZE(size) {}  // NOLINT: implicit like MFC
  explicit CSize(const POINT& point) : SIZE{point.x, point.y} {}

  bool operator==(const SIZE& other) const { return cx == other.cx && cy == other.cy; }
  bool operator!=(const SIZE& other) const { return !(*this == other); }
  CSize& operator+=(const SIZE& other) {
    cx += other.cx;
    cy += other.cy;
    return *this;
  }
  CSize& operator-=(const SIZE& other) {
    cx -= other.cx;
    cy -= other.cy;
    return *this;
  }
  CSize operator+(const SIZE& other) const { return CSize(cx + other.cx, cy + other.cy); }
  CSize operator-(const SIZE& other) const { return CSize(cx - other.cx, cy - other.cy); }
  CSize operator-() const { return CSize(-cx, -cy); }
};

class CPoint : public POINT {
 public:
  CPoint() : POINT{0, 0} {}
  CPoint(int xInit, int yInit) : POINT{xInit, yInit} {}
  CPoint(const POINT& point) : POINT(point) {}  // NOLINT: implicit like MFC
  explicit CPoint(const SIZE& size) : POINT{size.cx, size.cy} {}

  void Offset(int dx, int dy) {
    x += dx;
    y += dy;
  }
  void Offset(const POINT& point) { Offset(point.x, point.y); }
  void Offset(const SIZE& size) { Offset(size.cx, size.cy); }

  bool operator==(const POINT& other) const { return x == other.x && y == other.y; }
  bool operator!=(const POINT& other) const { return !(*this == other); }
  CPoint& operator+=(const SIZE& size) {
    Offset(size);
    return *this;
  }
  CPoint& operator-=(const SIZE& size) {
    Offset(-size.cx, -size.cy);
    return *this;
  }
  CPoint& operator+=(const POINT& point) {
    Offset(point);
    return *this;
  }
  CPoint& operator-=(const POINT& point) {
    Offset(-point.x, -point.y);
    return *this;
  }
  CPoint operator+(const SIZE& size) const { return CPoint(x + size.cx, y + size.cy); }
  CPoint operator-(const SIZE& size) const { return CPoint(x - size.cx, y - size.cy); }
  CPoint operator+(const POINT& point) const { return CPoint(x + point.x, y + point.y); }
  // The distance between two points is a size.
  CSize operator-(const POINT& point) const { return CSize(x - point.x, y - point.y); }
  CPoint operator-() const { return CPoint(-x, -y); }
};

class CRect : public RECT {
 public:
  CRect() : RECT{0, 0, 0, 0} {}
  CRect(int l, int t, int r, int b) : RECT{l, t, r, b} {}
  CRect(const RECT& rect) : RECT(rect) {}  // NOLINT: implicit like MFC
  CRect(LPCRECT rect) : RECT(rect ? *rect : RECT{0, 0, 0, 0}) {}  // NOLINT
  CRect(const POINT& topLeft, const SIZE& size)
      : RECT{topLeft.x, topLeft.y, topLeft.x + size.cx, topLeft.y + size.cy} {}
  CRect(const POINT& topLeft, const POINT& bottomRight)
      : RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y} {}

  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  CSize Size() const { return CSize(Width(), Height()); }
  // The corners as points that alias the rectangle's members, as code assigns through them.
  CPoint& TopLeft() { return *reinterpret_cast<CPoint*>(&left); }
  const CPoint& TopLeft() const { return *reinterpret_cast<const CPoint*>(&left); }
  CPoint& BottomRight() { return *reinterpret_cast<CPoint*>(&right); }
  const CPoint& BottomRight() const { return *reinterpret_cast<const CPoint*>(&right); }
  CPoint CenterPoint() const { return CPoint((left + right) / 2, (top + bottom) / 2); }

  BOOL IsRectEmpty() const { return ::IsRectEmpty(this); }
  BOOL IsRectNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
  BOOL PtInRect(POINT point) const { return ::PtInRect(this, point); }
  BOOL EqualRect(LPCRECT rect) const { return ::EqualRect(this, rect); }

  void SetRect(int l, int t, int r, int b) { ::SetRect(this, l, t, r, b); }
  void SetRect(POINT topLeft, POINT bottomRight) { ::SetRect(this, topLeft.x, topLeft.y, bottomRight.x, bottomRight.y); }
  void SetRectEmpty() { ::SetRectEmpty(this); }
  void CopyRect(LPCRECT src) { ::CopyRect(this, src); }
  // Swaps left/right and top/bottom where they are the wrong way round.
  void NormalizeRect();

  void InflateRect(int dx, int dy) { ::InflateRect(this, dx, dy); }
  void InflateRect(SIZE size) { InflateRect(size.cx, size.cy); }
  // Each side moves out by the matching member of by.
  void InflateRect(LPCRECT by) { InflateRect(by->left, by->top, by->right, by->bottom); }
  void InflateRect(int l, int t, int r, int b);
  void DeflateRect(int dx, int dy) { InflateRect(-dx, -dy); }
  void DeflateRect(SIZE size) { InflateRect(-size.cx, -size.cy); }
  void DeflateRect(LPCRECT by) { InflateRect(-by->left, -by->top, -by->right, -by->bottom); }
  void DeflateRect(int l, int t, int r, int b) { InflateRect(-l, -t, -r, -b); }

  void OffsetRect(int dx, int dy) { ::OffsetRect(this, dx, dy); }
  void OffsetRect(POINT point) { OffsetRect(point.x, point.y); }
  void OffsetRect(SIZE size) { OffsetRect(size.cx, size.cy); }

  BOOL IntersectRect(LPCRECT a, LPCRECT b) { return ::IntersectRect(this, a, b); }
  BOOL UnionRect(LPCRECT a, LPCRECT b) { return ::UnionRect(this, a, b); }

  operator LPRECT() { return this; }
  operator LPCRECT() const { return this; }

  bool operator==(const RECT& other) const { return ::EqualRect(this, &other) != FALSE; }
  bool operator!=(const RECT& other) const { return !(*this == other); }

  CRect& operator+=(POINT point) {
    OffsetRect(point);
    return *this;
  }
  CRect& operator+=(SIZE size) {
    OffsetRect(size);
    return *this;
  }
  CRect& operator+=(LPCRECT by) {
    InflateRect(by);
    return *this;
  }
  CRect& operator-=(POINT point) {
    OffsetRect(-point.x, -point.y);
    return *this;
  }
  CRect& operator-=(SIZE size) {
    OffsetRect(-size.cx, -size.cy);
    return *this;
  }
  CRect& operator-=(LPCRECT by) {
    DeflateRect(by);
    return *this;
  }
  CRect& operator&=(const RECT& other) {
    ::IntersectRect(this, this, &other);
    return *this;
  }
  CRect& operator|=(const RECT& other) {
    ::UnionRect(this, this, &other);
    return *this;
  }

  CRect operator+(POINT point) const { return CRect(*this) += point; }
  CRect operator+(SIZE size) const { return CRect(*this) += size; }
  CRect operator+(LPCRECT by) const { return CRect(*this) += by; }
  CRect operator-(POINT point) const { return CRect(*this) -= point; }
  CRect operator-(SIZE size) const { return CRect(*this) -= size; }
  CRect operator-(LPCRECT by) const { return CRect(*this) -= by; }
  CRect operator&(const RECT& other) const { return CRect(*this) &= other; }
  CRect operator|(const RECT& other) const { return CRect(*this) |= other; }
};
