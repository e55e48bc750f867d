/*
 * Scales an int by a fraction through a 64-bit product, rounding halves away from zero and
 * returning -1 for a zero denominator or a result outside int.
 */
#include "win/types.h"

#include <limits>

int MulDiv(int number, int numerator, int denominator) {
  if (denominator == 0) return -1;
  long long product = static_cast<long long>(number) * numerator;
  long long d = denominator;
  // Round half away from zero: work on magnitudes, then restore the sign.
  bool negative = (product < 0) != (d < 0);
  unsigned long long p = product < 0 ? 0ull - static_cast<unsigned long long>(product) : static_cast<unsigned long long>(product);
  unsigned long long q = d < 0 ? 0ull - static_cast<unsigned long long>(d) : static_cast<unsigned long long>(d);
  // For -5 * 1 / 2, p is 5 and q is 2: (5 + 1) / 2 = 3, then -3.
  unsigned long long result = (p + q / 2) / q;
  // A negative result may have magnitude 2147483648, one more than a positive one.
  if (result > static_cast<unsigned long long>(std::numeric_limits<int>::max()) + (negative ? 1ull : 0ull)) return -1;
  long long signedResult = negative ? -static_cast<long long>(result) : static_cast<long long>(result);
  return static_cast<int>(signedResult);
}
