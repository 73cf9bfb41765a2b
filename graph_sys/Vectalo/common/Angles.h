// Whole-degree angles as the geometry functions use them.
#pragma once

namespace vectalo {

constexpr double kPi = 3.141592653589793;

inline double DegreesToRadians(double degrees) { return degrees * kPi / 180; }

// The angle brought into 0..359.
inline int NormalizeDegrees(int degrees) {
  int a = degrees % 360;
  return a < 0 ? a + 360 : a;
}

}  // namespace vectalo
