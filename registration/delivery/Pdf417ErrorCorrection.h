// Reed-Solomon over GF(929) as PDF417 uses it.
#pragma once

#include <vector>

inline constexpr int kPdf417Prime = 929;

// The `count` check codewords for `data`: the negated remainder of data(x) * x^count divided by
// the product of (x - 3^i) for i = 1 to count, highest power first.
std::vector<int> Pdf417ErrorCorrection(const std::vector<int>& data, int count);

