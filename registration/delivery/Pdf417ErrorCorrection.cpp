/*
 * Computes check codewords by polynomial long division modulo 929. The generator polynomial is
 * built first, then the data words pass through a remainder register of `count` cells, which is
 * finally negated and reversed.
 */
#include "registration/delivery/Pdf417ErrorCorrection.h"

#include <cstddef>

namespace {

// Coefficients a[0..count-1] of prod (x - 3^i), the leading 1 left out.
std::vector<int> Pdf417Generator(int count) {
  std::vector<int> poly{1};
  int power = 1;
  for (int i = 0; i < count; ++i) {
    power = power * 3 % kPdf417Prime;
    std::vector<int> next(poly.size() + 1, 0);
    for (std::size_t k = 0; k < poly.size(); ++k) {
      // Multiplies by (x - power), adding 929 - power in place of subtracting. For count 2 the
      // factors 3 and 9 give x^2 - 12x + 27, returned as {27, 917}.
      next[k] = (next[k] + (kPdf417Prime - power) * poly[k]) % kPdf417Prime;
      next[k + 1] = (next[k + 1] + poly[k]) % kPdf417Prime;
    }
    poly = std::move(next);
  }
  poly.pop_back();
  return poly;
}

}  // namespace

std::vector<int> Pdf417ErrorCorrection(const std::vector<int>& data, int count) {
  if (count <= 0) return {};
  const std::vector<int> gen = Pdf417Generator(count);
  std::vector<int> rem(static_cast<std::size_t>(count), 0);  // rem[j]: coefficient of x^j
  for (const int word : data) {
    const int lead = (word + rem.back()) % kPdf417Prime;
    // Runs downwards so that rem[j - 1] still holds its value from before this word. Data {1} with
    // count 2 leaves {902, 12} and yields the check words {917, 27}.
    for (std::size_t j = rem.size() - 1; j > 0; --j) {
      rem[j] = (rem[j - 1] + (kPdf417Prime - lead * gen[j] % kPdf417Prime)) % kPdf417Prime;
    }
    rem[0] = (kPdf417Prime - lead * gen[0] % kPdf417Prime) % kPdf417Prime;
  }
  std::vector<int> check;
  check.reserve(rem.size());
  for (auto it = rem.rbegin(); it != rem.rend(); ++it) check.push_back((kPdf417Prime - *it) % kPdf417Prime);
  return check;
}

