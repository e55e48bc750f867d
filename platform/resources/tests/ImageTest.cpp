/*
 * Tests the parsers for bitmaps, icon groups and icon images, and the choice of an icon by size.
 * Some tests read resources of the test program, and others build small byte arrays by hand, so
 * that a single field or length can be wrong. The icon test follows the path a program takes: the
 * group gives an entry, the entry's id leads to the image resource, and its data goes to the image
 * parser.
 */
#include <gtest/gtest.h>

#include "TestIds.h"
#include "platform/machine/TestMachine.h"
#include "platform/resources/Bitmap.h"
#include "platform/resources/IconGroup.h"
#include "ResourceData.h"

namespace {

using platform::test::ResourceData;

TEST(Bitmap, ReadsTheBitmapResource) {
  platform::TestMachine machine;
  std::optional<platform::BitmapInfo> bitmap = platform::ParseBitmap(ResourceData(u"LOGO", RT_BITMAP));
  ASSERT_TRUE(bitmap);
  EXPECT_EQ(bitmap->width, 2);
  EXPECT_EQ(bitmap->height, 2);
  EXPECT_FALSE(bitmap->topDown);
  EXPECT_EQ(bitmap->bitCount, 24);
  // Two pixels of three bytes make 6, rounded up to a multiple of four, so 8 per row and 16 bytes
  // for both rows.
  EXPECT_EQ(bitmap->stride, 8u);
  EXPECT_TRUE(bitmap->colorTable.empty());
  ASSERT_EQ(bitmap->bits.size(), 16u);
  EXPECT_EQ(bitmap->bits[2], 0xFF);  // the first pixel is red, stored blue-green-red
}

// Builds a 40-byte bitmap header followed by extra zero bytes, which stand for the palette and the
// pixels together.
std::vector<BYTE> Header(LONG width, LONG height, WORD bitCount, DWORD compression, DWORD colorsUsed, size_t extra) {
  std::vector<BYTE> b;
  auto put = [&](DWORD v, int n) {
    // Low byte first: the value 40 in four bytes becomes 28 00 00 00.
    for (int i = 0; i < n; ++i) b.push_back(static_cast<BYTE>(v >> (8 * i)));
  };
  put(40, 4);
  put(static_cast<DWORD>(width), 4);
  // A negative height keeps its bit pattern: -2 is stored as FFFFFFFE and marks a top-down bitmap.
  put(static_cast<DWORD>(height), 4);
  put(1, 2);
  put(bitCount, 2);
  put(compression, 4);
  put(0, 4);
  put(0, 4);  // resolution
  put(0, 4);
  put(colorsUsed, 4);
  put(0, 4);
  b.resize(b.size() + extra, 0);
  return b;
}

std::vector<BYTE> Cut(std::vector<BYTE> data, size_t size) {
  data.resize(size);
  return data;
}

TEST(Bitmap, ChecksHeaderAgainstTheData) {
  struct Case {
    const char* what;
    std::vector<BYTE> data;
    bool ok;
  };
  // The sizes are exact where they matter. At 8 bits, zero used colours means 256 palette entries
  // of 4 bytes, and two rows of 4 bytes add 8; with two colours, 7 pixel bytes are one too few.
  // The huge sizes need 0x1FFFFFFFC bytes, more than 32 bits can count. A 2x2 image at 24 bits
  // needs 16 bytes and gets 64, so the compression rows fail for their compression and not for
  // lack of data.
  const Case cases[] = {
      {"4x2 8-bit with full palette", Header(4, 2, 8, platform::BI_RGB, 0, 256 * 4 + 8), true},
      {"top-down", Header(4, -2, 8, platform::BI_RGB, 2, 2 * 4 + 8), true},
      {"pixels cut short", Header(4, 2, 8, platform::BI_RGB, 2, 2 * 4 + 7), false},
      {"palette cut short", Header(4, 2, 8, platform::BI_RGB, 0, 100), false},
      {"more colours than the depth allows", Header(4, 2, 1, platform::BI_RGB, 3, 64), false},
      {"huge width", Header(0x7FFFFFFF, 1, 32, platform::BI_RGB, 0, 16), false},
      {"huge height", Header(1, 0x7FFFFFFF, 32, platform::BI_RGB, 0, 16), false},
      {"no width", Header(0, 2, 24, platform::BI_RGB, 0, 64), false},
      {"no height", Header(2, 0, 24, platform::BI_RGB, 0, 64), false},
      {"depth 7", Header(2, 2, 7, platform::BI_RGB, 0, 64), false},
      {"run-length on 24 bits", Header(2, 2, 24, platform::BI_RLE8, 0, 64), false},
      {"unknown compression", Header(2, 2, 24, 9, 0, 64), false},
      {"header cut short", Cut(Header(2, 2, 24, platform::BI_RGB, 0, 0), 20), false},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::ParseBitmap(c.data).has_value(), c.ok) << c.what;
}

TEST(Icon, GroupChoiceAndImage) {
  platform::TestMachine machine;
  std::optional<std::vector<platform::IconGroupEntry>> group =
      platform::ParseIconGroup(ResourceData(MAKEINTRESOURCEW(IDR_APP), RT_GROUP_ICON));
  ASSERT_TRUE(group);
  ASSERT_EQ(group->size(), 1u);
  const platform::IconGroupEntry& entry = (*group)[0];
  EXPECT_EQ(entry.width, 16);
  EXPECT_EQ(entry.bitCount, 1);
  std::span<const BYTE> imageData = ResourceData(MAKEINTRESOURCEW(entry.iconId), RT_ICON);
  // The size stated in the group's directory must agree with the image resource itself.
  EXPECT_EQ(imageData.size(), entry.bytesInResource);
  std::optional<platform::IconImage> image = platform::ParseIconImage(imageData);
  ASSERT_TRUE(image);
  EXPECT_TRUE(image->png.empty());
  // The header inside an icon counts colour and mask rows together, so the parser has to halve
  // that height to give 16.
  EXPECT_EQ(image->color.height, 16);
  EXPECT_EQ(image->color.colorTable.size(), 8u);
  // Sixteen pixels at one bit take 2 bytes, padded to 4 per row, so 16 rows make 64; the mask has
  // the same layout.
  EXPECT_EQ(image->color.bits.size(), 64u);
  ASSERT_EQ(image->mask.size(), 64u);
  EXPECT_EQ(image->mask[0], 0x0F);
  platform::test::ExpectNoOverreads(imageData, [](std::span<const BYTE> d) { platform::ParseIconImage(d); });
}

TEST(Icon, ChoosesTheBestSize) {
  std::vector<platform::IconGroupEntry> group(4);
  // The fifth number is the bit count and the last the icon id. The 48-pixel entry stands before
  // the 32-pixel one, so taking the first larger icon for 24 would give the wrong answer.
  group[0] = {16, 16, 0, 1, 4, 0, 1};
  group[1] = {16, 16, 0, 1, 32, 0, 2};
  group[2] = {48, 48, 0, 1, 32, 0, 3};
  group[3] = {32, 32, 0, 1, 32, 0, 4};
  EXPECT_EQ(platform::ChooseIcon(group, 16, 16)->iconId, 2);  // exact, most colours
  EXPECT_EQ(platform::ChooseIcon(group, 24, 24)->iconId, 4);  // the smallest larger one
  EXPECT_EQ(platform::ChooseIcon(group, 64, 64)->iconId, 3);  // else the largest
  EXPECT_FALSE(platform::ChooseIcon({}, 16, 16));
}

TEST(Icon, RefusesDamagedDirectoriesAndKeepsPngImages) {
  // The count says 5, but one entry of 14 bytes follows the 6-byte header.
  const std::vector<BYTE> tooMany = {0, 0, 1, 0, 5, 0, 16, 16, 0, 0, 1, 0, 32, 0, 0, 1, 0, 0, 1, 0};
  EXPECT_FALSE(platform::ParseIconGroup(tooMany));
  // Type 2 with a count of 0: the type is the reason for refusal, as no entries can be missing.
  const std::vector<BYTE> cursorType = {0, 0, 2, 0, 0, 0};
  EXPECT_FALSE(platform::ParseIconGroup(cursorType));
  // The signature and two more bytes are no complete PNG, so accepting them shows that the image
  // is recognised by its signature and handed on whole, without decoding.
  const std::vector<BYTE> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0};
  std::optional<platform::IconImage> image = platform::ParseIconImage(png);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->png.size(), png.size());
}

}  // namespace
