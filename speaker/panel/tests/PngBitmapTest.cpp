/*
 * Builds small PNG files in memory, loads them into a PngBitmap from a buffer, a simulated file or
 * the program's resource, and compares the resulting 32-bit pixels with words worked out by hand.
 * Rgba and WritePngFile make the input, Put stores it on the simulated disk, and BitmapPixels
 * reads the result back in the form Stored produces. Failing loads are judged by their result
 * code, the debug text and what is left of an image loaded before. The simulated machine behind
 * the file and debug calls is made afresh for each test, and for each case of the failure table.
 */
#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "platform/files/FileSystem.h"
#include "platform/gdi/PngImage.h"
#include "platform/gdi/tests/PngWriter.h"
#include "platform/machine/TestMachine.h"
#include "speaker/panel/PanelResources.h"
#include "speaker/panel/PngBitmap.h"
#include "win/errors.h"
#include "win/files.h"
#include "win/resources.h"

namespace {

using gditest::PngPicture;

constexpr char16_t kArt[] = u"C:\\Art\\picture.png";

// Blue, green, red and alpha as a pixel word holds them.
std::uint32_t Stored(unsigned blue, unsigned green, unsigned red, unsigned alpha) {
  // Blue is the lowest byte, so Stored(30, 20, 10, 255) is 0xFF0A141E. Arguments run blue first,
  // the reverse of the red-first bytes in the PNG rows.
  return blue | green << 8 | red << 16 | alpha << 24;
}

// What the bitmap holds, bottom-up: both the kept pixels and the DIB section's own bits.
std::vector<std::uint32_t> BitmapPixels(const PngBitmap& png) {
  BITMAP info{};
  EXPECT_NE(GetObjectW(png.bitmap, sizeof(info), &info), 0);
  // Four-byte pixels leave no padding at the end of a DIB row, so width times height words cover
  // the whole image.
  const std::size_t count = static_cast<std::size_t>(png.width) * png.height;
  const auto* bits = static_cast<const std::uint32_t*>(info.bmBits);
  EXPECT_NE(bits, nullptr);
  // EXPECT does not stop the function, so a null pointer has to be turned away here before the
  // comparison reads through it.
  if (bits == nullptr) return {};
  EXPECT_TRUE(std::equal(bits, bits + count, png.Pixels()));
  return std::vector<std::uint32_t>(bits, bits + count);
}

// The file is opened without sharing, so it has to be closed before a load can open it. A failed
// ASSERT leaves only this function; the calling test goes on.
void Put(const std::u16string& path, std::span<const BYTE> bytes) {
  platform::FileSystem::Current().MakeFolders(u"C:\\Art");
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(file);
}

// Widening char by char is enough because to_string of an unsigned number yields only ASCII
// digits.
std::u16string Digits(std::size_t value) {
  const std::string text = std::to_string(value);
  return std::u16string(text.begin(), text.end());
}

// Rows are given top-down, as PNG stores them. Colour type, bit depth and interlacing keep
// PngPicture's defaults until the caller changes them.
PngPicture Rgba(int width, int height, std::vector<std::vector<png_byte>> rows) {
  PngPicture picture;
  picture.width = width;
  picture.height = height;
  picture.rows = std::move(rows);
  return picture;
}

// A 2 x 1 opaque image, loaded first so that a failing load shows whether it keeps it.
std::vector<unsigned char> OldImage() { return gditest::WritePngFile(Rgba(2, 1, {{1, 2, 3, 255, 4, 5, 6, 255}})); }

TEST(PngBitmap, DecodesEveryColourTypeToPremultipliedBottomUpPixels) {
  platform::TestMachine machine;
  struct Case {
    const char* name;
    PngPicture picture;
    std::vector<std::uint32_t> expected;  // bottom-up
  };
  PngPicture palette;
  palette.width = 2;
  palette.colourType = PNG_COLOR_TYPE_PALETTE;
  palette.palette = {{1, 2, 3}, {250, 128, 7}};
  // The row holds palette indexes, not colours: 1 then 0, so the second entry has to come out as
  // the left pixel.
  palette.rows = {{1, 0}};
  // Each sample is two bytes, high byte first, and the load keeps just the high one. Red 200, 0x12
  // is 51218, which gives 200 here, while dividing by 257 and rounding would give 199.
  PngPicture sixteen = Rgba(1, 1, {{200, 0x12, 100, 0x34, 50, 0x56, 0xFF, 0x78}});
  sixteen.bitDepth = 16;
  PngPicture interlaced = Rgba(3, 3, {});
  interlaced.interlace = PNG_INTERLACE_ADAM7;
  std::vector<std::uint32_t> interlacedExpected(9);
  for (int y = 0; y < 3; ++y) {
    interlaced.rows.emplace_back();
    for (int x = 0; x < 3; ++x) {
      // The values run from 5 to 85, different for each pixel, so a pixel put in the wrong place
      // by the interlacing passes shows up, and v + 1 still fits a byte.
      const png_byte v = static_cast<png_byte>(10 * (y * 3 + x) + 5);
      interlaced.rows.back().insert(interlaced.rows.back().end(), {v, static_cast<png_byte>(v + 1), 0, 255});
      // Bottom-up order: the top row, y = 0, lands at indexes 6 to 8 and the last row at 0 to 2.
      interlacedExpected[static_cast<std::size_t>((2 - y) * 3 + x)] = Stored(0, v + 1u, v, 255);
    }
  }
  PngPicture rgb = Rgba(1, 1, {{10, 20, 30}});
  rgb.colourType = PNG_COLOR_TYPE_RGB;
  // At four bits a pixel the byte 0x90 packs two pixels, 9 and 0. Scaling to eight bits multiplies
  // by 17, so 9 becomes 153, or 0x99.
  PngPicture grey = Rgba(2, 1, {{0x90}});
  grey.colourType = PNG_COLOR_TYPE_GRAY;
  grey.bitDepth = 4;
  // In the first case alpha 128 scales the colours with the fraction dropped: 200 * 128 / 255 is
  // 100, 100 gives 50 and 50 gives 25. That pixel is in the upper row, so it is expected last.
  const Case cases[] = {
      {"rgba", Rgba(1, 2, {{200, 100, 50, 128}, {10, 20, 30, 255}}), {Stored(30, 20, 10, 255), Stored(25, 50, 100, 128)}},
      {"palette", palette, {Stored(7, 128, 250, 255), Stored(3, 2, 1, 255)}},
      {"16-bit", sixteen, {Stored(50, 100, 200, 255)}},
      {"interlaced", interlaced, interlacedExpected},
      {"rgb", rgb, {Stored(30, 20, 10, 255)}},
      {"grey", grey, {Stored(0x99, 0x99, 0x99, 255), Stored(0, 0, 0, 255)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<unsigned char> file = gditest::WritePngFile(c.picture);
    PngBitmap png;
    ASSERT_EQ(png.LoadPNGFromBuffer(file.data(), nullptr, file.size()), S_OK);
    EXPECT_EQ(png.width, c.picture.width);
    EXPECT_EQ(png.height, c.picture.height);
    EXPECT_EQ(BitmapPixels(png), c.expected);
  }
}

TEST(PngBitmap, ReadsFilesAndTheLogoResource) {
  platform::TestMachine machine;
  const std::vector<unsigned char> file = OldImage();
  Put(kArt, file);
  PngBitmap png;
  // The path differs from the stored one in case only, and must still find the file.
  ASSERT_EQ(png.LoadPNGFromFile(u"c:\\ART\\Picture.PNG", nullptr), S_OK);
  EXPECT_EQ(BitmapPixels(png), (std::vector<std::uint32_t>{Stored(3, 2, 1, 255), Stored(6, 5, 4, 255)}));

  // The logo whatever the caller might want, decoded here by the platform's own reader.
  HRSRC found = FindResourceW(nullptr, MAKEINTRESOURCEW(IDR_LOGO_PNG), u"PNG");
  ASSERT_NE(found, nullptr);
  const auto* bytes = static_cast<const BYTE*>(LockResource(LoadResource(nullptr, found)));
  const auto logo = platform::DecodePng(std::span<const BYTE>(bytes, SizeofResource(nullptr, found)));
  ASSERT_TRUE(logo.has_value());
  // The same object still holds the 2 x 1 picture, so this also checks that a successful load
  // replaces the earlier image and its size.
  ASSERT_EQ(png.LoadFromResource(nullptr, nullptr), S_OK);
  // The loops below index both pixel arrays with 45 and 39, so a different size has to end the
  // test before they run.
  ASSERT_EQ(png.width, 45);
  ASSERT_EQ(png.height, 39);
  const std::vector<std::uint32_t> pixels = BitmapPixels(png);
  for (int y = 0; y < 39; ++y)
    for (int x = 0; x < 45; ++x) {
      const BYTE* p = &logo->rgba[static_cast<std::size_t>((y * 45 + x) * 4)];
      // The reference is top-down with unscaled colours, so the row is flipped and each colour
      // multiplied by alpha here: pixel 0,0 is compared with index 38 * 45 = 1710. Integer
      // division drops the fraction, and the load has to round the same way.
      ASSERT_EQ(pixels[static_cast<std::size_t>((38 - y) * 45 + x)],
                Stored(p[2] * p[3] / 255u, p[1] * p[3] / 255u, p[0] * p[3] / 255u, p[3]))
          << x << "," << y;
    }
}

// Each failure: its result, what the trace says, and whether the earlier image survives.
TEST(PngBitmap, FailuresGiveTheirResultTraceAndState) {
  const std::vector<unsigned char> good =
      gditest::WritePngFile(Rgba(4, 4, std::vector<std::vector<png_byte>>(4, std::vector<png_byte>(16, 0x80))));
  std::vector<unsigned char> badSignature = good;
  badSignature[1] = 'Q';
  // Cut inside the image data: past IHDR and IDAT's header, short of IEND.
  const std::vector<unsigned char> truncated(good.begin(), good.end() - 20);
  // One pixel wider than the limit but a single row high, which passes the bound while the file
  // stays small.
  const std::vector<unsigned char> oversized = gditest::WritePngFile(
      Rgba(PngBitmap::kLargestSide + 1, 1, {std::vector<png_byte>((PngBitmap::kLargestSide + 1) * 4, 0)}));

  struct Case {
    const char* name;
    std::vector<unsigned char> bytes;
    // Going by the cases below, the fields are an addition to the reported size, an error code for
    // the read, and a cap on the bytes a read delivers.
    platform::FileSystem::FileFault fault;
    HRESULT result;
    std::u16string trace;
    // When false, the object must end up empty, with a null bitmap and width 0, not with a partly
    // decoded image.
    bool keepsOldImage;
    HDC dc = nullptr;
  };
  // A file refused for its size, its reading, its signature or its dimensions leaves the old image
  // alone. Data that breaks off during decoding, or a DIB section that cannot be made, costs the
  // old image too.
  const std::vector<Case> cases = {
      {"high size part", good, {1ull << 32, 0, {}}, E_INVALIDARG, u"file >C:\\Art\\picture.png< is too big.\n", true},
      {"read error", good, {0, ERROR_READ_FAULT, {}}, E_FAIL, u"LoadFileToBuffer(): failed to read bytes.\n", true},
      {"short read", good, {0, 0, 10}, E_FAIL,
       u"could only read 10 bytes out of " + Digits(good.size()) + u" bytes of file >C:\\Art\\picture.png<.\n",
       true},
      {"bad signature", badSignature, {}, E_FAIL, u"LoadPNGFromBuffer(): not a png file.\n", true},
      {"truncated", truncated, {}, E_FAIL, u"PNG ERROR (0x", false},
      {"oversized", oversized, {}, E_OUTOFMEMORY, u"an image of 16385 x 1 pixels is too large.\n", true},
      {"no DIB section", good, {}, E_FAIL, u"PngBitmap::LoadPNGFromFile(0x", false, reinterpret_cast<HDC>(0x4321)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform::TestMachine machine;
    // Declared after the machine, so it is destroyed first, while the machine still exists.
    PngBitmap png;
    const std::vector<unsigned char> old = OldImage();
    ASSERT_EQ(png.LoadPNGFromBuffer(old.data(), nullptr, old.size()), S_OK);
    Put(kArt, c.bytes);
    // Set after Put, so that the fault meets the load and not the writing of the test file.
    ASSERT_TRUE(machine->Get<platform::FileSystem>().SetFileFault(kArt, c.fault));
    // Drops whatever the setup traced, so the text checked below comes from the failing load
    // alone.
    machine->ClearDebugOutput();
    EXPECT_EQ(png.LoadPNGFromFile(kArt, c.dc), c.result);
    const std::u16string trace = machine->DebugText();
    EXPECT_NE(trace.find(c.trace), std::u16string::npos) << std::string(trace.begin(), trace.end());
    // Whatever the specific message, LoadPNGFromFile has to add its own line with the result in
    // hexadecimal.
    EXPECT_NE(trace.find(u"PngBitmap::LoadPNGFromFile(0x"), std::u16string::npos);
    EXPECT_EQ(png.bitmap != nullptr, c.keepsOldImage);
    EXPECT_EQ(png.width, c.keepsOldImage ? 2 : 0);
    if (c.keepsOldImage) {
      EXPECT_EQ(BitmapPixels(png)[0], Stored(3, 2, 1, 255));
    }
    // The file is closed again: an exclusive open succeeds.
    HANDLE again = CreateFileW(kArt, GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_NE(again, INVALID_HANDLE_VALUE);
    CloseHandle(again);
  }
}

TEST(PngBitmap, AMissingFileOrTooShortABufferKeepsTheOldImage) {
  platform::TestMachine machine;
  PngBitmap png;
  const std::vector<unsigned char> old = OldImage();
  ASSERT_EQ(png.LoadPNGFromBuffer(old.data(), nullptr, old.size()), S_OK);
  EXPECT_EQ(png.LoadPNGFromFile(u"C:\\Art\\missing.png", nullptr), E_FAIL);
  EXPECT_NE(machine->DebugText().find(u"PngBitmap::LoadFileToBuffer(): failed to open >C:\\Art\\missing.png<.\n"),
            std::u16string::npos);
  // The signature's own bytes, fewer than eight: nothing past the buffer is read.
  for (std::size_t length = 0; length < 8; ++length) {
    machine->ClearDebugOutput();
    // The copy holds exactly `length` bytes instead of pointing into the full image, where a read
    // past the end would find the rest of a valid signature. Length 0 is passed as a null pointer.
    std::vector<unsigned char> prefix(old.begin(), old.begin() + static_cast<long>(length));
    EXPECT_EQ(png.LoadPNGFromBuffer(prefix.empty() ? nullptr : prefix.data(), nullptr, length), E_FAIL) << length;
    EXPECT_NE(machine->DebugText().find(u"not a png file"), std::u16string::npos);
  }
  // By now nine loads have failed, one for the missing file and eight for lengths 0 to 7, and the
  // first image must have outlived them all.
  EXPECT_EQ(png.width, 2);
  EXPECT_NE(png.bitmap, nullptr);
}

}  // namespace
