/*
 * Multiplies in 64 bits, so the product cannot overflow, then divides magnitudes and restores the
 * sign.
 */
#include "compat/wintypes.h"

#include <cstdlib>
#include <limits>

int MulDiv(int number, int numerator, int denominator) {
  if (denominator == 0) return -1;
  long long product = static_cast<long long>(number) * numerator;
  long long den = denominator;
  bool negative = (product < 0) != (den < 0);
  unsigned long long p = product < 0 ? 0ULL - static_cast<unsigned long long>(product) : product;
  unsigned long long d = den < 0 ? 0ULL - static_cast<unsigned long long>(den) : den;
  // Adding half the divisor rounds halves away from zero: 5 * 1 / 2 gives (5 + 1) / 2 = 3, and -5
  // gives -3.
  unsigned long long q = (p + d / 2) / d;
  if (q > static_cast<unsigned long long>(std::numeric_limits<int>::max()) + (negative ? 1ULL : 0ULL)) return -1;
  return negative ? static_cast<int>(-static_cast<long long>(q)) : static_cast<int>(q);
}
