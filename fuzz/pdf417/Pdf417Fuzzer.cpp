// The PDF417 encoder over any bytes and any requested size: the first two input bytes choose the
// columns and rows, the rest is the data. A symbol is either refused whole or well formed: every
// row has its width, start and stop, and each 17-module piece is a pattern of the row's cluster
// that stands for the codeword computed for its place.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "fuzz/common/FuzzCheck.h"
#include "registration/delivery/EncodePdf417.h"
#include "registration/delivery/Pdf417Patterns.h"

namespace {

const std::unordered_map<uint32_t, int>& PatternWords(int cluster) {
  static const auto maps = [] {
    std::array<std::unordered_map<uint32_t, int>, 3> built;
    for (std::size_t c = 0; c < 3; ++c) {
      for (int word = 0; word < kPdf417CodewordCount; ++word) {
        built[c].emplace(kPdf417Patterns[c][static_cast<std::size_t>(word)], word);
      }
    }
    return built;
  }();
  return maps[static_cast<std::size_t>(cluster)];
}

int WordAt(const std::string& row, std::size_t at, int cluster) {
  uint32_t pattern = 0;
  for (std::size_t k = 0; k < 17; ++k) pattern = pattern << 1 | (row[at + k] == '1' ? 1u : 0u);
  const auto& words = PatternWords(cluster);
  const auto found = words.find(pattern);
  return found == words.end() ? -1 : found->second;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const int columns = data[0] % 34;
  const int rows = data[1] % 94;
  const uint8_t* bytes = data + 2;
  const std::size_t length = size - 2;

  const std::vector<int> words = Pdf417Codewords(bytes, length, columns, rows);
  const Pdf417Symbol symbol = EncodePdf417(bytes, length, columns, rows);
  fuzz::Check(symbol.Empty() == words.empty(), "the symbol and its codewords disagree on refusing");
  if (symbol.Empty()) return 0;
  fuzz::Check(symbol.columns == columns && symbol.rows == rows &&
                  symbol.modules.size() == static_cast<std::size_t>(rows) &&
                  words.size() == static_cast<std::size_t>(columns * rows),
              "the symbol has another size than asked for");
  for (int row = 0; row < rows; ++row) {
    const std::string& line = symbol.modules[static_cast<std::size_t>(row)];
    fuzz::Check(line.size() == static_cast<std::size_t>(17 * columns + 69), "a row has the wrong width");
    fuzz::Check(line.compare(0, 17, "11111111010101000") == 0, "a row lacks the start pattern");
    fuzz::Check(line.compare(line.size() - 18, 18, "111111101000101001") == 0, "a row lacks the stop pattern");
    for (int place = 0; place < columns + 2; ++place) {
      const int word = WordAt(line, static_cast<std::size_t>(17 * (place + 1)), row % 3);
      fuzz::Check(word >= 0, "a piece is no pattern of the row's cluster");
      if (place > 0 && place <= columns) {
        fuzz::Check(word == words[static_cast<std::size_t>(row * columns + place - 1)],
                    "a piece stands for another codeword");
      }
    }
  }
  return 0;
}
