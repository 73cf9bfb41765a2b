/*
 * Checks a 2D affine matrix by where it sends points: rotation about a point, inversion,
 * multiplication order and the refusal of singular input. Matrix fills the six coefficients
 * directly, and ExpectMaps runs one point through MapFrom and compares it within 1e-12. The
 * coefficients e and f are the translation.
 */
#include <gtest/gtest.h>

#include "graph/TransMatrix.h"

namespace {

TransMatrix Matrix(double a, double b, double c, double d, double e, double f) {
  TransMatrix m;
  m.a = a;
  m.b = b;
  m.c = c;
  m.d = d;
  m.e = e;
  m.f = f;
  return m;
}

void ExpectMaps(const TransMatrix& m, double x, double y, double ox, double oy) {
  double rx = 0;
  double ry = 0;
  m.MapFrom(x, y, rx, ry);
  EXPECT_NEAR(rx, ox, 1e-12);
  EXPECT_NEAR(ry, oy, 1e-12);
}

TEST(TransMatrixTest, RotateAboutAPoint) {
  TransMatrix m;
  EXPECT_EQ(m.Rotate(90, 0, 0), 1);
  // The angle is in degrees, and a positive one turns the x axis towards the y axis.
  ExpectMaps(m, 1, 0, 0, 1);
  TransMatrix about;
  about.Rotate(180, 5, 5);
  // (6, 5) lies at (1, 0) from the fixed point (5, 5); half a turn makes that (-1, 0), which is
  // (4, 5).
  ExpectMaps(about, 6, 5, 4, 5);
}

TEST(TransMatrixTest, RefusalsOfSingularArgumentsChangeNothing) {
  TransMatrix m = Matrix(2, 0, 0, 3, 1, 1);
  const TransMatrix singular = Matrix(1, 2, 2, 4, 0, 0);  // a*d == b*c
  EXPECT_EQ(m.Scale(0, 1), 0);
  EXPECT_EQ(m.Scale(1, 0), 0);
  EXPECT_EQ(m.SetTransform(singular), 0);
  EXPECT_EQ(m.preMultiply(singular), 0);
  EXPECT_EQ(m.postMultiply(singular), 0);
  // Still the first matrix after five refusals: 2 * 1 + 1 = 3 and 3 * 1 + 1 = 4.
  ExpectMaps(m, 1, 1, 3, 4);
  TransMatrix flat = singular;
  EXPECT_EQ(flat.Invert(), 0);
  EXPECT_EQ(flat.a, 1);
  EXPECT_EQ(flat.d, 4);
}

TEST(TransMatrixTest, InvertUndoesTheMapping) {
  TransMatrix identity;
  EXPECT_EQ(identity.Invert(), 1);
  ExpectMaps(identity, 3, -7, 3, -7);

  TransMatrix m;
  m.Translate(-50, -25);
  m.Scale(2, 0.5);
  m.Translate(10, 20);
  TransMatrix inverse = m;
  ASSERT_EQ(inverse.Invert(), 1);
  double x = 0;
  double y = 0;
  m.MapFrom(70, 40, x, y);
  ExpectMaps(inverse, x, y, 70, 40);
}

TEST(TransMatrixTest, PreAndPostMultiplyOrder) {
  const TransMatrix scale = Matrix(2, 0, 0, 2, 0, 0);
  const TransMatrix shift = Matrix(1, 0, 0, 1, 10, 0);
  TransMatrix post = scale;
  ASSERT_EQ(post.postMultiply(shift), 1);  // scale, then shift
  ExpectMaps(post, 1, 1, 12, 2);
  TransMatrix pre = scale;
  ASSERT_EQ(pre.preMultiply(shift), 1);  // shift, then scale
  // The point (1, 1) is shifted to (11, 1) and then doubled. The other order above doubles to (2,
  // 2) first and ends at (12, 2).
  ExpectMaps(pre, 1, 1, 22, 2);
}

TEST(TransMatrixTest, MapToInvertsMapFromEvenWhenAIsZero) {
  // The determinant is 0 * 0 - 1 * -1 = 1, so the matrix can be inverted, but a formula that
  // divides by a would fail.
  TransMatrix quarterTurn = Matrix(0, 1, -1, 0, 3, 4);
  double x = 0;
  double y = 0;
  quarterTurn.MapFrom(2, 5, x, y);
  double backX = 0;
  double backY = 0;
  quarterTurn.MapTo(x, y, backX, backY);
  EXPECT_NEAR(backX, 2, 1e-12);
  EXPECT_NEAR(backY, 5, 1e-12);
}

}  // namespace
