/*
 * Checks the PNG decoder and encoder against files whose pixels are known in advance. The decoding
 * cases describe a small picture, have libpng write it to memory through the helper header, and
 * compare the decoded RGBA bytes with hand-computed values. The refusal cases start from a file
 * that decodes, damage a copy or cut it short, and expect an empty result. The last test goes the
 * other way and feeds the encoder's output to the decoder.
 */
#include <gtest/gtest.h>

#include <array>

#include "platform/gdi/PngImage.h"
#include "platform/gdi/tests/PngWriter.h"

namespace {

using gditest::PngPicture;
using gditest::WritePngFile;
using platform::DecodePng;

using Rgba = std::array<unsigned char, 4>;

// The buffer is taken as tightly packed rows of four bytes, so in a picture two wide (1,1) starts
// at byte (1 * 2 + 1) * 4 = 12. Nothing is bounds-checked: assert the size first.
Rgba At(const platform::PngImage& image, int x, int y) {
  const unsigned char* p = image.rgba.data() + (static_cast<std::size_t>(y) * image.width + x) * 4;
  return Rgba{p[0], p[1], p[2], p[3]};
}

// Two by two pictures in every colour type the reader must take, with the RGBA it must give.
TEST(PngImage, DecodesEveryColourTypeToStraightRgba) {
  struct Case {
    const char* what;
    PngPicture picture;
    std::array<Rgba, 4> expected;  // (0,0), (1,0), (0,1), (1,1)
  };
  const std::vector<png_color> palette = {{200, 100, 50}, {0, 0, 255}};
  // Low depths are scaled to the full range: the 2-bit row 0b01100000 holds 1 and 2, which become
  // 85 and 170. 16-bit samples keep their high byte, so 0x12 0x34 gives 0x12. The tRNS list has
  // one entry, so palette index 1 stays opaque.
  const Case cases[] = {
      {"RGBA",
       {2, 2, PNG_COLOR_TYPE_RGB_ALPHA, 8, PNG_INTERLACE_NONE, {}, {}, {{200, 100, 50, 128, 1, 2, 3, 4}, {5, 6, 7, 255, 9, 9, 9, 0}}},
       {Rgba{200, 100, 50, 128}, Rgba{1, 2, 3, 4}, Rgba{5, 6, 7, 255}, Rgba{9, 9, 9, 0}}},
      {"RGB",
       {2, 2, PNG_COLOR_TYPE_RGB, 8, PNG_INTERLACE_NONE, {}, {}, {{1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 12}}},
       {Rgba{1, 2, 3, 255}, Rgba{4, 5, 6, 255}, Rgba{7, 8, 9, 255}, Rgba{10, 11, 12, 255}}},
      {"palette",
       {2, 2, PNG_COLOR_TYPE_PALETTE, 8, PNG_INTERLACE_NONE, palette, {}, {{0, 1}, {1, 0}}},
       {Rgba{200, 100, 50, 255}, Rgba{0, 0, 255, 255}, Rgba{0, 0, 255, 255}, Rgba{200, 100, 50, 255}}},
      {"palette with tRNS",
       {2, 2, PNG_COLOR_TYPE_PALETTE, 8, PNG_INTERLACE_NONE, palette, {64}, {{0, 1}, {1, 0}}},
       {Rgba{200, 100, 50, 64}, Rgba{0, 0, 255, 255}, Rgba{0, 0, 255, 255}, Rgba{200, 100, 50, 64}}},
      {"2-bit grey",
       {2, 2, PNG_COLOR_TYPE_GRAY, 2, PNG_INTERLACE_NONE, {}, {}, {{0b00'11'0000}, {0b01'10'0000}}},
       {Rgba{0, 0, 0, 255}, Rgba{255, 255, 255, 255}, Rgba{85, 85, 85, 255}, Rgba{170, 170, 170, 255}}},
      {"grey with alpha",
       {2, 2, PNG_COLOR_TYPE_GRAY_ALPHA, 8, PNG_INTERLACE_NONE, {}, {}, {{10, 20, 30, 40}, {50, 60, 70, 80}}},
       {Rgba{10, 10, 10, 20}, Rgba{30, 30, 30, 40}, Rgba{50, 50, 50, 60}, Rgba{70, 70, 70, 80}}},
      {"16-bit RGBA",
       {2, 2, PNG_COLOR_TYPE_RGB_ALPHA, 16, PNG_INTERLACE_NONE, {},
        {},
        {{0x12, 0x34, 0xAB, 0xCD, 0xFF, 0xFF, 0x80, 0x00, 0, 0, 0, 0, 0, 0, 0, 0},
         {0xFF, 0x00, 0x00, 0xFF, 0x01, 0x00, 0xFF, 0xFF, 1, 2, 3, 4, 5, 6, 7, 8}}},
       {Rgba{0x12, 0xAB, 0xFF, 0x80}, Rgba{0, 0, 0, 0}, Rgba{0xFF, 0x00, 0x01, 0xFF}, Rgba{1, 3, 5, 7}}},
      {"interlaced",
       {2, 2, PNG_COLOR_TYPE_RGB_ALPHA, 8, PNG_INTERLACE_ADAM7, {}, {}, {{1, 1, 1, 1, 2, 2, 2, 2}, {3, 3, 3, 3, 4, 4, 4, 4}}},
       {Rgba{1, 1, 1, 1}, Rgba{2, 2, 2, 2}, Rgba{3, 3, 3, 3}, Rgba{4, 4, 4, 4}}},
  };
  for (const Case& c : cases) {
    const auto file = WritePngFile(c.picture);
    std::string error;
    const auto image = DecodePng(file, &error);
    // These must be ASSERTs: the lines below dereference the image and index its pixels.
    ASSERT_TRUE(image) << c.what << ": " << error;
    ASSERT_EQ(image->width, 2);
    ASSERT_EQ(image->height, 2);
    EXPECT_EQ(At(*image, 0, 0), c.expected[0]) << c.what;
    EXPECT_EQ(At(*image, 1, 0), c.expected[1]) << c.what;
    EXPECT_EQ(At(*image, 0, 1), c.expected[2]) << c.what;
    EXPECT_EQ(At(*image, 1, 1), c.expected[3]) << c.what;
  }
}

TEST(PngImage, RefusesTruncatedCorruptAndOversizedFiles) {
  PngPicture picture{3, 3, PNG_COLOR_TYPE_RGB_ALPHA, 8, PNG_INTERLACE_NONE, {}, {}, {}};
  picture.rows.assign(3, std::vector<png_byte>(12, 7));
  const auto good = WritePngFile(picture);
  ASSERT_TRUE(DecodePng(good));

  std::string error;
  // Eight bytes are just the PNG signature, with no chunk after it.
  EXPECT_FALSE(DecodePng(std::span(good).first(8), &error));
  EXPECT_FALSE(error.empty());
  // The closing IEND chunk takes 12 bytes, so cutting 20 also removes the end of the chunk before
  // it.
  EXPECT_FALSE(DecodePng(std::span(good).first(good.size() - 20)));
  auto corrupt = good;
  corrupt[30] ^= 0xFF;  // inside the header chunk: its checksum no longer holds
  EXPECT_FALSE(DecodePng(corrupt));
  auto notPng = good;
  notPng[1] = 'Q';
  EXPECT_FALSE(DecodePng(notPng, &error));
  EXPECT_EQ(error, "not a PNG file");
  EXPECT_FALSE(DecodePng({}));

  // One pixel past the limit in width alone; the single row keeps the file small.
  PngPicture wide{platform::kPngLargestSide + 1, 1, PNG_COLOR_TYPE_GRAY, 8, PNG_INTERLACE_NONE, {}, {}, {}};
  wide.rows.assign(1, std::vector<png_byte>(static_cast<std::size_t>(wide.width), 0));
  EXPECT_FALSE(DecodePng(WritePngFile(wide)));
}

TEST(PngImage, WrittenFilesReadBack) {
  platform::PngImage image{3, 2, {}};
  // 3 * 2 pixels of 4 bytes make 24, and the largest value, 230, still fits a byte.
  for (int i = 0; i < 24; ++i) image.rgba.push_back(static_cast<unsigned char>(i * 10));
  const auto file = platform::EncodePng(image);
  const auto back = DecodePng(file);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->rgba, image.rgba);
  // Three bytes cannot fill the 24 that the stated size needs, and the encoder answers with an
  // empty file.
  EXPECT_TRUE(platform::EncodePng(platform::PngImage{3, 2, {1, 2, 3}}).empty());
}

}  // namespace
