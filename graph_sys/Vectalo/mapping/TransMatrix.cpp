/*
 * Keeps a plane transform in six numbers, with x' = a*x + c*y + e and y' = b*x + d*y + f.
 * Translate, Scale and Rotate add their step after those already held, so the order of calls
 * matters. MapFrom applies the transform and MapTo undoes it, which needs a determinant other than
 * zero.
 */
#include "graph/TransMatrix.h"

#include <cmath>

#include "compat/diag.h"

void TransMatrix::Reset() {
  a = d = 1;
  b = c = e = f = 0;
}

int TransMatrix::SetTransform(const TransMatrix& m) {
  if (m.IsSingular()) return 0;
  *this = m;
  return 1;
}

// The result applies m first and then the old transform; postMultiply does the opposite.
int TransMatrix::preMultiply(const TransMatrix& m) {
  if (m.IsSingular()) return 0;
  // The products need the old values, so they are collected in a copy.
  TransMatrix r(*this);
  r.a = a * m.a + c * m.b;
  r.b = b * m.a + d * m.b;
  r.c = a * m.c + c * m.d;
  r.d = b * m.c + d * m.d;
  r.e = a * m.e + c * m.f + e;
  r.f = b * m.e + d * m.f + f;
  *this = r;
  return 1;
}

int TransMatrix::postMultiply(const TransMatrix& m) {
  if (m.IsSingular()) return 0;
  TransMatrix r(*this);
  r.a = a * m.a + b * m.c;
  r.b = a * m.b + b * m.d;
  r.c = c * m.a + d * m.c;
  r.d = c * m.b + d * m.d;
  r.e = e * m.a + f * m.c + m.e;
  r.f = e * m.b + f * m.d + m.f;
  *this = r;
  return 1;
}

int TransMatrix::Invert() {
  const double det = a * d - c * b;
  if (det == 0) return 0;
  TransMatrix r(*this);
  r.a = d / det;
  r.b = -b / det;
  r.c = -c / det;
  r.d = a / det;
  // Uses the entries already inverted: a = 2 with e = 10 gives 0.5 and -5.
  r.e = -(e * r.a + f * r.c);
  r.f = -(e * r.b + f * r.d);
  *this = r;
  return 1;
}

int TransMatrix::Translate(double dx, double dy) {
  e += dx;
  f += dy;
  return 1;
}

int TransMatrix::Scale(double sx, double sy) {
  if (sx == 0 || sy == 0) return 0;
  a *= sx;
  b *= sx;
  c *= sy;
  d *= sy;
  e *= sx;
  f *= sy;
  return 1;
}

// Moves the pivot to the origin, turns and moves back: 90 degrees about (1, 0) takes (2, 0) to (1,
// 1).
int TransMatrix::Rotate(double degrees, double x, double y) {
  const double radians = degrees * 0.017453292519944444;
  TransMatrix rotation;
  rotation.a = std::cos(radians);
  rotation.b = std::sin(radians);
  rotation.c = -rotation.b;
  rotation.d = rotation.a;
  Translate(-x, -y);
  postMultiply(rotation);
  Translate(x, y);
  return 1;
}

void TransMatrix::MapFrom(double x, double y, double& outX, double& outY) const {
  outX = a * x + c * y + e;
  outY = b * x + d * y + f;
}

void TransMatrix::MapTo(double x, double y, double& outX, double& outY) const {
  // The general inverse: unlike solving for y first and dividing by a, it also serves matrices
  // with a = 0 such as a quarter turn.
  const double det = a * d - b * c;
  ASSERT(det != 0);
  // The outputs stay unwritten here.
  if (det == 0) return;
  const double u = x - e;
  const double v = y - f;
  outX = (d * u - c * v) / det;
  outY = (a * v - b * u) / det;
}
