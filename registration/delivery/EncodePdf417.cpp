/*
 * Packs bytes into PDF417 codewords and draws them as rows of '0' and '1' modules. Pdf417Codewords
 * checks the size, compacts the data, pads it and appends the error correction. EncodePdf417 then
 * lays those words out row by row between the start and stop patterns and the two row indicators,
 * with the pattern cluster changing from row to row in a cycle of three.
 */
#include "registration/delivery/EncodePdf417.h"

#include "registration/delivery/Pdf417ErrorCorrection.h"
#include "registration/delivery/Pdf417Patterns.h"

namespace {

constexpr int kErrorCorrectionLevel = 6;
constexpr int kCheckWords = 2 << kErrorCorrectionLevel;
constexpr int kPadWord = 900;
constexpr int kLatchByte = 901;
constexpr int kLatchByteSix = 924;
constexpr const char* kStartPattern = "11111111010101000";
constexpr const char* kStopPattern = "111111101000101001";

// The last test leaves at least two positions besides the 128 check words, for the length
// descriptor and the latch.
bool IsPdf417Size(int columns, int rows) {
  return columns >= 1 && columns <= 30 && rows >= 3 && rows <= 90 && columns * rows <= 928 &&
         columns * rows > kCheckWords + 1;
}

// Left and right row indicators: the row group, and the three facts a reader needs (rows, columns,
// error-correction level) spread over the clusters.
std::pair<int, int> Pdf417RowIndicators(int row, int columns, int rows) {
  // With 10 columns and 30 rows, height and width are 9 and level is 18 + 2 = 20. Row 4 has group
  // 30 and row % 3 = 1, so its indicators are 50 and 39.
  const int group = 30 * (row / 3);
  const int height = (rows - 1) / 3;
  const int width = columns - 1;
  const int level = kErrorCorrectionLevel * 3 + (rows - 1) % 3;
  switch (row % 3) {
    case 0: return {group + height, group + width};
    case 1: return {group + level, group + height};
    default: return {group + width, group + level};
  }
}

void AppendPattern(std::string& row, int cluster, int codeword) {
  const uint32_t pattern = kPdf417Patterns[static_cast<std::size_t>(cluster)]
                                                    [static_cast<std::size_t>(codeword)];
  // A pattern is 17 modules wide, with the highest bit drawn leftmost.
  for (int bit = 16; bit >= 0; --bit) row.push_back((pattern >> bit) & 1 ? '1' : '0');
}

}  // namespace

std::vector<int> Pdf417Codewords(const uint8_t* bytes, std::size_t length, int columns, int rows) {
  if (!IsPdf417Size(columns, rows) || (bytes == nullptr && length > 0)) return {};
  const std::size_t positions = static_cast<std::size_t>(columns * rows - kCheckWords);
  const std::size_t full = length - length % 6;
  // Descriptor and latch take 2 words, each six bytes take 5, and each left-over byte takes 1: 20
  // bytes need 2 + 15 + 2 = 19.
  if (2 + full / 6 * 5 + length % 6 > positions) return {};

  std::vector<int> words;
  words.reserve(static_cast<std::size_t>(columns * rows));
  // The descriptor counts itself, the data and the pads, but not the check words.
  words.push_back(static_cast<int>(positions));
  words.push_back(length % 6 == 0 ? kLatchByteSix : kLatchByte);
  for (std::size_t at = 0; at < full; at += 6) {
    uint64_t value = 0;
    for (std::size_t k = 0; k < 6; ++k) value = value << 8 | bytes[at + k];
    int digits[5];
    // Six bytes are one 48-bit number written as five base-900 digits, which suffice because 256^6
    // is below 900^5. The remainders come out lowest first, hence the backward fill. Bytes 0, 0,
    // 0, 0, 4, 0 make 1024, giving 0, 0, 0, 1, 124.
    for (int k = 4; k >= 0; --k) {
      digits[k] = static_cast<int>(value % 900);
      value /= 900;
    }
    words.insert(words.end(), digits, digits + 5);
  }
  for (std::size_t at = full; at < length; ++at) words.push_back(bytes[at]);
  // The fit was checked above, so this can only add pads. It must come before the error
  // correction, which covers the pads too.
  words.resize(positions, kPadWord);

  const std::vector<int> check = Pdf417ErrorCorrection(words, kCheckWords);
  words.insert(words.end(), check.begin(), check.end());
  return words;
}

Pdf417Symbol EncodePdf417(const uint8_t* bytes, std::size_t length, int columns, int rows) {
  const std::vector<int> words = Pdf417Codewords(bytes, length, columns, rows);
  if (words.empty()) return {};
  Pdf417Symbol symbol;
  symbol.columns = columns;
  symbol.rows = rows;
  symbol.modules.reserve(static_cast<std::size_t>(rows));
  for (int row = 0; row < rows; ++row) {
    const int cluster = row % 3;
    const auto [left, right] = Pdf417RowIndicators(row, columns, rows);
    std::string line = kStartPattern;
    // Start pattern 17, two indicators 34 and stop pattern 18 make the 69 modules besides the
    // data.
    line.reserve(static_cast<std::size_t>(17 * columns + 69));
    AppendPattern(line, cluster, left);
    for (int column = 0; column < columns; ++column) {
      AppendPattern(line, cluster, words[static_cast<std::size_t>(row * columns + column)]);
    }
    AppendPattern(line, cluster, right);
    line += kStopPattern;
    symbol.modules.push_back(std::move(line));
  }
  return symbol;
}
