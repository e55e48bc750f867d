/*
 * Loads PNG bytes through an IStream into a Gdiplus::Image, draws it on a Canvas and compares
 * pixels and status codes. Start has to run before an image can load; the second test builds one
 * earlier to see that failure. Teardown has a fixed order: images and graphics leave their scope,
 * the stream is released, its block is freed, and GDI+ is shut down last with token_.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/gdi/tests/Canvas.h"
#include "platform/gdi/tests/PngWriter.h"
#include "platform/machine/TestMachine.h"
#include "win/gdiplus.h"
#include "win/kernel.h"

namespace {

using gditest::Canvas;
using gditest::Pixel;

// A stream over a moveable block holding `bytes`, as image loaders make one.
IStream* StreamOf(const std::vector<unsigned char>& bytes, HGLOBAL& block) {
  block = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
  std::memcpy(GlobalLock(block), bytes.data(), bytes.size());
  GlobalUnlock(block);
  IStream* stream = nullptr;
  // FALSE leaves the block with the caller: releasing the stream does not free it, so the tests
  // call GlobalFree after Release.
  CreateStreamOnHGlobal(block, FALSE, &stream);
  return stream;
}

class GdiPlus : public ::testing::Test {
 protected:
  void Start() {
    Gdiplus::GdiplusStartupInput input;
    ASSERT_EQ(Gdiplus::GdiplusStartup(&token_, &input, nullptr), Gdiplus::Ok);
  }
  std::vector<unsigned char> Picture() {
    gditest::PngPicture picture{2, 1, PNG_COLOR_TYPE_RGB_ALPHA, 8, PNG_INTERLACE_NONE, {}, {}, {{200, 100, 50, 128, 10, 20, 30, 255}}};
    return gditest::WritePngFile(picture);
  }

  platform::TestMachine machine_;
  ULONG_PTR token_ = 0;
};

// The expected channel of a straight-alpha blend, with each term rounded on its own. Colour 50 at
// alpha 128 over 200 gives 6527 / 255 = 25 plus 25527 / 255 = 100, so 125.
BYTE Over(int colour, int alpha, int under) {
  return static_cast<BYTE>((colour * alpha + 127) / 255 + (under * (255 - alpha) + 127) / 255);
}

TEST_F(GdiPlus, DrawsAnImageFromAStreamBlendingItsStraightAlpha) {
  Start();
  HGLOBAL block = nullptr;
  IStream* stream = StreamOf(Picture(), block);
  {
    Gdiplus::Image image(stream);
    EXPECT_EQ(image.GetLastStatus(), Gdiplus::Ok);
    EXPECT_EQ(image.GetWidth(), 2u);
    EXPECT_EQ(image.GetHeight(), 1u);
    Canvas canvas(4, 3);
    canvas.Fill(Pixel{200, 200, 200, 0});
    Gdiplus::Graphics graphics(canvas.dc());
    EXPECT_EQ(graphics.DrawImage(&image, 1, 2), Gdiplus::Ok);
    // The picture lists red first and Pixel blue first, so 200, 100, 50 in the file is expected as
    // 50, 100, 200.
    EXPECT_EQ(canvas.At(1, 2), (Pixel{Over(50, 128, 200), Over(100, 128, 200), Over(200, 128, 200), Over(255, 128, 0)}));
    EXPECT_EQ(canvas.At(2, 2), (Pixel{30, 20, 10, 255}));
    EXPECT_EQ(canvas.At(0, 2), (Pixel{200, 200, 200, 0}));
    EXPECT_EQ(canvas.At(1, 1), (Pixel{200, 200, 200, 0}));
  }
  stream->Release();
  GlobalFree(block);
  Gdiplus::GdiplusShutdown(token_);
}

TEST_F(GdiPlus, ReportsFailuresThroughTheLastStatus) {
  HGLOBAL block = nullptr;
  IStream* stream = StreamOf(Picture(), block);
  {
    Gdiplus::Image early(stream);
    EXPECT_EQ(early.GetLastStatus(), Gdiplus::GdiplusNotInitialized);
  }
  Start();
  {
    std::vector<unsigned char> text(40, 'x');
    HGLOBAL other = nullptr;
    IStream* notImage = StreamOf(text, other);
    Gdiplus::Image image(notImage);
    EXPECT_EQ(image.GetLastStatus(), Gdiplus::UnknownImageFormat);
    EXPECT_EQ(image.GetLastStatus(), Gdiplus::Ok) << "reading the status clears it";
    // Asking a failed image for its width gives 0 and also sets a new status, which the next read
    // returns.
    EXPECT_EQ(image.GetWidth(), 0u);
    EXPECT_EQ(image.GetLastStatus(), Gdiplus::InvalidParameter);
    Canvas canvas(2, 2);
    Gdiplus::Graphics graphics(canvas.dc());
    EXPECT_EQ(graphics.DrawImage(&image, 0, 0), Gdiplus::InvalidParameter);
    notImage->Release();
    GlobalFree(other);
  }
  stream->Release();
  GlobalFree(block);
  Gdiplus::GdiplusShutdown(token_);
}

}  // namespace
