/*
 * Loads PNG files through GDI+ and checks the reported size, the drawing with alpha and the memory
 * held. The fixture starts GDI+ on a simulated machine, and the tests put whole or damaged files
 * into its folder. CGdiPlusBitmapCore is tried alone first, then through CGdiPlusBitmap, which
 * swaps its core only after a load succeeds. The count of global memory blocks shows whether
 * failed and replaced loads give their memory back.
 */
#include <gtest/gtest.h>

#include <vector>

#include "afx/CDC.h"
#include "platform/files/FileSystem.h"
#include "platform/gdi/tests/PngWriter.h"
#include "platform/kernel/GlobalMemory.h"
#include "platform/machine/TestMachine.h"
#include "speaker/panel/CGdiPlusBitmap.h"
#include "win/errors.h"
#include "win/files.h"
#include "win/gdiplus.h"

namespace {

// A test's own bitmaps are gone before the destructor shuts GDI+ down, as GDI+ requires, and
// machine_ outlives that shutdown because members are destroyed after the destructor's body.
class GdiPlusBitmapTest : public ::testing::Test {
 protected:
  GdiPlusBitmapTest() {
    const Gdiplus::GdiplusStartupInput input;
    Gdiplus::GdiplusStartup(&token_, &input, nullptr);
    machine_->Get<platform::FileSystem>().MakeFolders(u"C:\\Art");
  }
  ~GdiPlusBitmapTest() override { Gdiplus::GdiplusShutdown(token_); }

  // Replaces a file that is already there. The handle shares nothing, so it has to be closed
  // before a load can open the path.
  static void Put(LPCWSTR path, const std::vector<unsigned char>& bytes) {
    HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
  }

  // A 3 x 2 image: opaque blue but for a half-transparent red pixel at (1, 0).
  static std::vector<unsigned char> Picture() {
    gditest::PngPicture picture;
    picture.width = 3;
    picture.height = 2;
    // Four bytes a pixel, red, green, blue, alpha: the second group of the first row, 255, 0, 0,
    // 128, is the translucent red one.
    picture.rows = {{0, 0, 255, 255, 255, 0, 0, 128, 0, 0, 255, 255}, {0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255}};
    return gditest::WritePngFile(picture);
  }

  platform::TestMachine machine_;
  ULONG_PTR token_ = 0;
};

TEST_F(GdiPlusBitmapTest, LoadsSizesAndDrawsWithAlpha) {
  Put(u"C:\\Art\\picture.png", Picture());
  CGdiPlusBitmapCore core;
  UINT width = 0, height = 0;
  EXPECT_EQ(core.GetSize(&width, &height), E_FAIL);
  EXPECT_EQ(core.Draw(nullptr, 0, 0), E_FAIL);
  // The path differs from the stored one in letter case only, and must still be found.
  ASSERT_EQ(core.Load(u"c:\\art\\PICTURE.png"), S_OK);
  ASSERT_EQ(core.GetSize(&width, &height), S_OK);
  EXPECT_EQ(width, 3u);
  EXPECT_EQ(height, 2u);
  EXPECT_EQ(core.GetSize(nullptr, &height), E_INVALIDARG);
  EXPECT_EQ(core.GetSize(&width, nullptr), E_INVALIDARG);

  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  CDC screen;
  screen.Attach(GetDC(nullptr));
  CBitmap target;
  // Made for the screen and not for dc, because a new memory DC holds a monochrome bitmap and
  // would give a target without colours.
  target.CreateCompatibleBitmap(&screen, 10, 10);
  // Detached so that the CDC destructor does not delete a DC that came from GetDC and has to be
  // released.
  ReleaseDC(nullptr, screen.Detach());
  CBitmap* old = dc.SelectObject(&target);
  dc.FillSolidRect(CRect(0, 0, 10, 10), RGB(255, 255, 255));
  ASSERT_EQ(core.Draw(dc, 4, 5), S_OK);
  EXPECT_EQ(dc.GetPixel(4, 5), RGB(0, 0, 255));
  EXPECT_EQ(dc.GetPixel(5, 5), RGB(255, 127, 127));  // red at half over white
  // The picture covers x 4 to 6 and y 5 to 6, so this pixel and the next one checked lie just
  // outside it.
  EXPECT_EQ(dc.GetPixel(3, 5), RGB(255, 255, 255));
  EXPECT_EQ(dc.GetPixel(4, 7), RGB(255, 255, 255));
  // target is destroyed before dc, and a bitmap cannot be deleted while it is selected.
  dc.SelectObject(old);
}

TEST_F(GdiPlusBitmapTest, AFailedLoadFreesItsMemoryAndKeepsTheEarlierImage) {
  Put(u"C:\\Art\\picture.png", Picture());
  std::vector<unsigned char> broken = Picture();
  // The last chunk of a PNG takes 12 bytes, so losing 20 also damages the chunk before it, while
  // the file's start stays intact.
  broken.resize(broken.size() - 20);
  Put(u"C:\\Art\\broken.png", broken);
  auto& memory = machine_->Get<platform::GlobalMemory>();
  const std::size_t blocks = memory.Count();

  CGdiPlusBitmapCore core;
  EXPECT_EQ(core.Load(u"C:\\Art\\missing.png"), E_FAIL);
  EXPECT_EQ(core.Load(u"C:\\Art\\broken.png"), E_FAIL);
  EXPECT_EQ(memory.Count(), blocks);
  ASSERT_TRUE(machine_->Get<platform::FileSystem>().SetFileFault(u"C:\\Art\\broken.png", {0, 0, 10}));
  EXPECT_EQ(core.Load(u"C:\\Art\\broken.png"), E_FAIL);  // a short read
  EXPECT_EQ(memory.Count(), blocks);

  CGdiPlusBitmap bitmap;
  EXPECT_EQ(bitmap.Core(), nullptr);
  ASSERT_EQ(bitmap.Load(u"C:\\Art\\picture.png"), S_OK);
  CGdiPlusBitmapCore* loaded = bitmap.Core();
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(bitmap.Load(u"C:\\Art\\broken.png"), E_FAIL);
  EXPECT_EQ(bitmap.Core(), loaded);
  ASSERT_EQ(bitmap.Load(u"C:\\Art\\picture.png"), S_OK);
  UINT width = 0, height = 0;
  EXPECT_EQ(bitmap.Core()->GetSize(&width, &height), S_OK);
  // Two loads succeeded, yet only one block more than at the start is held: the replaced image has
  // freed its own.
  EXPECT_EQ(memory.Count(), blocks + 1);
}

}  // namespace
