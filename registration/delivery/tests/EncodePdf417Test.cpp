#include "registration/delivery/EncodePdf417.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "registration/delivery/tests/ExternalTool.h"

namespace {

using deliverytest::DecodePdf417Png;
using deliverytest::ShotFolder;
using deliverytest::WriteSymbolPng;
using deliverytest::ZintModuleRows;

std::vector<uint8_t> Counting(std::size_t length) {
  std::vector<uint8_t> bytes(length);
  for (std::size_t i = 0; i < length; ++i) bytes[i] = static_cast<uint8_t>(0x80 + i % 128);
  return bytes;
}

std::vector<int> Codewords(const std::vector<uint8_t>& bytes, int columns = 10, int rows = 89) {
  return Pdf417Codewords(bytes.data(), bytes.size(), columns, rows);
}

TEST(Pdf417Codewords, DescriptorLatchBytesAndPads) {
  struct Case {
    std::size_t length;
    int latch;
    std::vector<int> firstData;  // after the latch
    std::size_t dataWords;       // descriptor, latch and compacted bytes
  };
  const std::vector<Case> cases = {
      {1, 901, {128}, 3},
      {5, 901, {128, 129, 130, 131, 132}, 7},
      // 0x808182838485 in base 900.
      {6, 924, {215, 318, 502, 193, 33}, 7},
      {7, 901, {215, 318, 502, 193, 33, 134}, 8},
      {906, 924, {215, 318, 502, 193, 33}, 2 + 151 * 5},
      // 151 groups and 4 single bytes: every data position but one; that one is the pad.
      {910, 901, {215, 318, 502, 193, 33}, 2 + 151 * 5 + 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    const std::vector<uint8_t> bytes = Counting(c.length);
    const std::vector<int> words = Codewords(bytes);
    ASSERT_EQ(words.size(), 890u);
    EXPECT_EQ(words[0], 762);
    EXPECT_EQ(words[1], c.latch);
    EXPECT_EQ(std::vector<int>(words.begin() + 2, words.begin() + 2 + static_cast<long>(c.firstData.size())),
              c.firstData);
    // The bytes after the last full group stand for themselves.
    const std::size_t singles = c.length % 6;
    for (std::size_t k = 0; k < singles; ++k) {
      EXPECT_EQ(words[c.dataWords - singles + k], bytes[c.length - singles + k]);
    }
    for (std::size_t k = 2; k < c.dataWords; ++k) EXPECT_LT(words[k], 900) << k;
    for (std::size_t k = c.dataWords; k < 762; ++k) EXPECT_EQ(words[k], 900) << k;
  }
  EXPECT_EQ(762u - (2 + 151 * 5 + 4), 1u);
}

// Every check codeword is right when the whole codeword polynomial vanishes at each root 3^i.
TEST(Pdf417Codewords, ErrorCorrectionVanishesAtTheGeneratorRoots) {
  for (const std::size_t length : {0u, 7u, 600u, 910u}) {
    const std::vector<int> words = Codewords(Counting(length));
    ASSERT_EQ(words.size(), 890u);
    int root = 1;
    for (int i = 1; i <= 128; ++i) {
      root = root * 3 % 929;
      int value = 0;
      for (const int word : words) value = (value * root + word) % 929;
      EXPECT_EQ(value, 0) << "length " << length << ", root 3^" << i;
    }
  }
}

TEST(Pdf417Codewords, RefusesSizesAndLengthsThatDoNotFit) {
  struct Case {
    std::size_t length;
    int columns;
    int rows;
    bool fits;
  };
  const std::vector<Case> cases = {
      {912, 10, 89, true},  // 152 groups fill every data position
      {913, 10, 89, false},
      {10, 0, 89, false},  {10, 31, 20, false}, {10, 10, 2, false},  {10, 10, 91, false},
      {10, 30, 31, false},  // 930 codewords
      {0, 1, 90, false},    // room for the check codewords only
      {10, 30, 30, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.length << " bytes, " << c.columns << " x " << c.rows);
    const std::vector<uint8_t> bytes = Counting(c.length);
    EXPECT_EQ(!Pdf417Codewords(bytes.data(), bytes.size(), c.columns, c.rows).empty(), c.fits);
    const Pdf417Symbol symbol = EncodePdf417(bytes.data(), bytes.size(), c.columns, c.rows);
    EXPECT_EQ(!symbol.Empty(), c.fits);
    if (!c.fits) {
      EXPECT_EQ(symbol.rows, 0);
    }
  }
}

// zint draws byte-compacted symbols the same way for bytes of 0x80 and above in groups of six.
// Inputs are drawn until every codeword has appeared in every cluster, so a single wrong pattern
// shows (a decoder's error correction would hide a few).
TEST(EncodePdf417, ModuleRowsEqualZintsForEveryCodewordInEveryCluster) {
  struct Size {
    int columns;
    int rows;
  };
  const std::array<Size, 3> sizes = {{{10, 89}, {30, 30}, {7, 40}}};
  std::array<std::set<int>, 3> seen;
  std::mt19937 random(15438);
  int symbols = 0;
  while ((seen[0].size() < 929 || seen[1].size() < 929 || seen[2].size() < 929) && symbols < 400) {
    const Size size = sizes[static_cast<std::size_t>(symbols) % sizes.size()];
    const std::size_t capacity = static_cast<std::size_t>(size.columns * size.rows - 130) / 5 * 6;
    const std::size_t length = 6 * std::uniform_int_distribution<std::size_t>(1, capacity / 6)(random);
    std::vector<uint8_t> bytes(length);
    for (uint8_t& b : bytes) b = static_cast<uint8_t>(std::uniform_int_distribution<int>(0x80, 0xFF)(random));
    ++symbols;

    const Pdf417Symbol symbol = EncodePdf417(bytes.data(), bytes.size(), size.columns, size.rows);
    const auto zint = ZintModuleRows(bytes, size.columns, size.rows);
    ASSERT_TRUE(zint.has_value()) << "zint did not run";
    ASSERT_EQ(symbol.modules, *zint) << length << " bytes, " << size.columns << " x " << size.rows;

    const std::vector<int> words = Pdf417Codewords(bytes.data(), bytes.size(), size.columns, size.rows);
    for (std::size_t k = 0; k < words.size(); ++k) {
      seen[k / static_cast<std::size_t>(size.columns) % 3].insert(words[k]);
    }
  }
  for (const auto& cluster : seen) EXPECT_EQ(cluster.size(), 929u);
}

// What we draw, a decoder reads back byte for byte: short and full pieces, both latches, bytes
// of every value.
TEST(EncodePdf417, RenderedSymbolsDecodeByteExact) {
  std::vector<std::vector<uint8_t>> inputs;
  for (const std::size_t length : {1u, 5u, 6u, 7u, 906u, 910u}) inputs.push_back(Counting(length));
  std::vector<uint8_t> every(256 * 3 + 2);
  for (std::size_t i = 0; i < every.size(); ++i) every[i] = static_cast<uint8_t>(i * 7);
  inputs.push_back(every);
  for (const auto& bytes : inputs) {
    SCOPED_TRACE(bytes.size());
    const Pdf417Symbol symbol = EncodePdf417(bytes.data(), bytes.size(), 10, 89);
    const auto png = ShotFolder() / ("pdf417-" + std::to_string(bytes.size()) + ".png");
    ASSERT_TRUE(WriteSymbolPng(symbol, 2, 6, 4, png));
    const auto decoded = DecodePdf417Png(png);
    ASSERT_TRUE(decoded.has_value()) << png;
    EXPECT_EQ(*decoded, bytes);
  }
}

}  // namespace
