// One PDF417 symbol of byte-compacted data at error-correction level 6.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct Pdf417Symbol {
  int columns = 0;
  int rows = 0;
  // Per row, one '0' or '1' per module ('1' = black); each 17 x columns + 69 long.
  std::vector<std::string> modules;

  bool Empty() const { return modules.empty(); }
};

// The symbol's codewords in row order: the length descriptor, the byte-compacted data (latch 924
// for a length that is a multiple of 6, else 901), pads 900, then 128 error-correction codewords.
// Empty when the size is not a PDF417 size (1 to 30 columns, 3 to 90 rows, at most 928 codewords)
// or the bytes do not fit.
std::vector<int> Pdf417Codewords(const uint8_t* bytes, std::size_t length, int columns, int rows);

// Empty (no rows) where Pdf417Codewords is empty.
Pdf417Symbol EncodePdf417(const uint8_t* bytes, std::size_t length, int columns, int rows);
