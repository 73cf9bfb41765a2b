// A 2-D affine matrix: (x, y) maps to (a*x + c*y + e, b*x + d*y + f). Objects, groups and the
// document use it to carry points from one rectangle into another when they are moved or resized.
// Operations that would need the inverse of a singular matrix refuse with 0 and change nothing.
#pragma once

#include "compat/wintypes.h"

class AFX_EXT_CLASS TransMatrix {
 public:
  TransMatrix() { Reset(); }
  TransMatrix(const TransMatrix&) = default;
  TransMatrix& operator=(const TransMatrix&) = default;
  virtual ~TransMatrix() = default;

  void Reset();
  // Copies m unless m is singular.
  int SetTransform(const TransMatrix& m);
  // this := m followed by this.
  int preMultiply(const TransMatrix& m);
  // this := this followed by m.
  int postMultiply(const TransMatrix& m);
  int Invert();
  int Translate(double dx, double dy);
  // Refuses a zero factor.
  int Scale(double sx, double sy);
  // Counter-clockwise by whole or fractional degrees about (x, y).
  int Rotate(double degrees, double x, double y);

  void MapFrom(double x, double y, double& outX, double& outY) const;
  // The inverse of MapFrom. The matrix must be invertible; for a singular one the outputs are left
  // as they were.
  void MapTo(double x, double y, double& outX, double& outY) const;

  bool IsSingular() const { return b * c == a * d; }

  double a, b, c, d, e, f;
};
