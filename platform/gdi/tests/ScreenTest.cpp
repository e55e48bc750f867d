/*
 * Checks what the whole screen looks like after windows have painted, at two DPI settings. Each
 * test creates windows, takes a screenshot to a PNG file, decodes it and compares single pixels
 * with the expected colours. The fixture registers two window classes: one fills itself with a
 * colour stored per window, the other relies on default painting. Colours go into the user data
 * before a repaint is forced, so the screenshot finds finished windows.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "platform/gdi/PngImage.h"
#include "platform/gdi/Screenshot.h"
#include "platform/machine/TestMachine.h"
#include "platform/user/Screen.h"
#include "win/gdi.h"

namespace {

using Rgb = std::array<BYTE, 3>;

// Puts a COLORREF in the byte order of decoded PNG pixels, so the two compare directly.
Rgb Of(COLORREF c) { return Rgb{GetRValue(c), GetGValue(c), GetBValue(c)}; }

// Paints its client area in the colour kept in its user data.
LRESULT SolidProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_PAINT) return DefWindowProcW(hwnd, message, wParam, lParam);
  PAINTSTRUCT paint{};
  HDC dc = BeginPaint(hwnd, &paint);
  RECT client{};
  GetClientRect(hwnd, &client);
  HBRUSH brush = CreateSolidBrush(static_cast<COLORREF>(GetWindowLongPtrW(hwnd, GWLP_USERDATA)));
  FillRect(dc, &client, brush);
  DeleteObject(brush);
  EndPaint(hwnd, &paint);
  return 0;
}

class ScreenPicture : public ::testing::TestWithParam<int> {
 protected:
  ScreenPicture() {
    // Set before any window exists, so that all of them are created at the DPI under test.
    machine_->Get<platform::Screen>().SetDpi(GetParam());
    WNDCLASSW solid{};
    solid.lpfnWndProc = SolidProc;
    solid.lpszClassName = u"Solid";
    RegisterClassW(&solid);
    WNDCLASSW plain{};
    plain.lpfnWndProc = DefWindowProcW;
    plain.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<UINT_PTR>(COLOR_WINDOW + 1));
    plain.lpszClassName = u"Plain";
    RegisterClassW(&plain);
  }

  HWND Solid(RECT r, COLORREF colour, DWORD exStyle = 0, DWORD style = WS_POPUP | WS_VISIBLE) {
    HWND hwnd = CreateWindowExW(exStyle, u"Solid", u"", style, r.left, r.top, r.right - r.left, r.bottom - r.top,
                                nullptr, nullptr, nullptr, nullptr);
    // The window is created before its colour is known, so anything painted until now may have
    // used 0. Invalidating and updating it repaints at once with the right colour.
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, static_cast<LONG_PTR>(colour));
    InvalidateRect(hwnd, nullptr, TRUE);
    UpdateWindow(hwnd);
    return hwnd;
  }

  // The screen as a PNG file read back by libpng.
  platform::PngImage Shot(const std::string& name) {
    // The DPI in the name keeps the pictures of the two runs apart when they are copied to one
    // folder.
    const auto path = machine_.Folder() / (name + "-" + std::to_string(GetParam()) + ".png");
    EXPECT_TRUE(platform::Screenshot::WritePng(platform::Screenshot::Screen(), path));
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration.
    const std::vector<BYTE> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto image = platform::DecodePng(bytes);
    EXPECT_TRUE(image);
    if (const char* keep = std::getenv("SONAVEL_KEEP_SCREENSHOTS")) std::filesystem::copy_file(path, std::filesystem::path(keep) / path.filename(), std::filesystem::copy_options::overwrite_existing);
    return image ? *image : platform::PngImage{};
  }

  static Rgb At(const platform::PngImage& image, int x, int y) {
    const BYTE* p = image.rgba.data() + (static_cast<std::size_t>(y) * image.width + x) * 4;
    EXPECT_EQ(p[3], 255) << "screenshots are opaque";
    return Rgb{p[0], p[1], p[2]};
  }

  platform::TestMachine machine_;
};

constexpr COLORREF kRed = RGB(200, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 200);
constexpr COLORREF kGreen = RGB(0, 160, 0);
constexpr COLORREF kYellow = RGB(230, 230, 0);

// Rounded mix of two colour values: Mix(0, 200, 128) is (200 * 127 + 127) / 255 = 100.
BYTE Mix(int over, int under, int alpha) { return static_cast<BYTE>((over * alpha + under * (255 - alpha) + 127) / 255); }

TEST_P(ScreenPicture, WindowsStackInZOrderInsideTheirRegions) {
  Solid(RECT{600, 100, 700, 200}, kYellow, WS_EX_TOPMOST);
  Solid(RECT{100, 100, 400, 300}, kRed);
  HWND shaped = Solid(RECT{150, 120, 250, 200}, kBlue);
  // The shaped window without its 10-pixel corners.
  HRGN shape = CreateRectRgn(10, 0, 90, 80);
  HRGN middle = CreateRectRgn(0, 10, 100, 70);
  CombineRgn(shape, shape, middle, RGN_OR);
  DeleteObject(middle);
  // Once this succeeds the system owns the region, so it is not deleted here.
  ASSERT_TRUE(SetWindowRgn(shaped, shape, TRUE));
  HWND layered = Solid(RECT{300, 250, 500, 350}, kGreen, WS_EX_LAYERED);
  ASSERT_TRUE(SetLayeredWindowAttributes(layered, 0, 128, LWA_ALPHA));
  Solid(RECT{620, 120, 720, 220}, kBlue);  // under the topmost window although newer
  Solid(RECT{0, 0, 50, 50}, kGreen, 0, WS_POPUP);  // hidden

  const platform::PngImage shot = Shot("stack");
  const Rgb desktop = Of(GetSysColor(COLOR_BACKGROUND));
  ASSERT_EQ(shot.width, 1024);
  EXPECT_EQ(At(shot, 20, 20), desktop) << "the hidden window is absent";
  EXPECT_EQ(At(shot, 110, 110), Of(kRed));
  EXPECT_EQ(At(shot, 200, 150), Of(kBlue));
  // Screen (152, 122) is (2, 2) in the shaped window, inside the cut corner; (165, 122) further
  // down is (15, 2), which belongs to the region.
  EXPECT_EQ(At(shot, 152, 122), Of(kRed)) << "the region's corner shows the window below";
  EXPECT_EQ(At(shot, 248, 198), Of(kRed));
  EXPECT_EQ(At(shot, 165, 122), Of(kBlue));
  EXPECT_EQ(At(shot, 650, 150), Of(kYellow)) << "topmost stays above";
  EXPECT_EQ(At(shot, 710, 210), Of(kBlue));
  const Rgb overRed{Mix(0, 200, 128), Mix(160, 0, 128), 0};
  const Rgb overDesktop{Mix(0, desktop[0], 128), Mix(160, desktop[1], 128), Mix(0, desktop[2], 128)};
  // The layered window hangs over the red one's lower right corner, which ends at (400, 300). This
  // point lies over red, the next one over the bare desktop.
  EXPECT_EQ(At(shot, 350, 280), overRed) << "layered at alpha 128 over the red window";
  EXPECT_EQ(At(shot, 450, 320), overDesktop);
  EXPECT_EQ(At(shot, 5, 767), Of(GetSysColor(COLOR_BTNFACE))) << "the task-bar strip";

  // Clicks fall through the cut corners too.
  EXPECT_EQ(WindowFromPoint(POINT{152, 122}), GetWindow(shaped, GW_HWNDNEXT));
  EXPECT_EQ(WindowFromPoint(POINT{200, 150}), shaped);
}

TEST_P(ScreenPicture, DefaultPaintingErasesWithTheClassBrushAndDrawsACaption) {
  HWND window = CreateWindowExW(0, u"Plain", u"Wide Caption", WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE, 100, 100, 300, 200,
                                nullptr, nullptr, nullptr, nullptr);
  // Makes the window active, since the colour checked below is that of an active caption.
  SetForegroundWindow(window);
  InvalidateRect(window, nullptr, TRUE);
  UpdateWindow(window);
  const platform::PngImage shot = Shot("caption");
  RECT client{};
  GetClientRect(window, &client);
  POINT origin{};
  ClientToScreen(window, &origin);
  EXPECT_EQ(At(shot, origin.x + 5, origin.y + 5), Of(GetSysColor(COLOR_WINDOW)));
  EXPECT_EQ(At(shot, 100, 100), Of(GetSysColor(COLOR_WINDOWFRAME))) << "the frame's outline";
  // Caption: the band between the frame and the client area holds the caption colour and ink
  // of the caption text colour, all of it inside the band.
  const int frame = GetSystemMetrics(SM_CXDLGFRAME);
  const Rgb captionColour = Of(GetSysColor(COLOR_ACTIVECAPTION));
  const Rgb textColour = Of(GetSysColor(COLOR_CAPTIONTEXT));
  // Ten pixels from the window's right edge, well past the end of the title.
  EXPECT_EQ(At(shot, 390, origin.y - 3), captionColour);
  int ink = 0;
  // Counts exact matches with the text colour, from below the frame down to the client area.
  for (int y = 100 + frame; y < origin.y; ++y)
    for (int x = 100 + frame; x < 250; ++x) ink += At(shot, x, y) == textColour;
  EXPECT_GT(ink, 20) << "the title's text is drawn in the caption";
  for (int x = 100 + frame; x < 250; ++x) EXPECT_NE(At(shot, x, 100 + frame - 1), textColour) << "no ink on the frame";
}

// Runs each test at 96 DPI, which is normal size, and at 120, which is 125 percent.
INSTANTIATE_TEST_SUITE_P(Dpi, ScreenPicture, ::testing::Values(96, 120));

}  // namespace
