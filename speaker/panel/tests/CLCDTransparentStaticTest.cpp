/*
 * Checks how a label turns its window style into text-drawing flags and paints amber text over its
 * parent. The style table needs no window. The other tests place two labels on a white popup, and
 * the drawing test measures the text by the box around its amber pixels. A TestMachine must exist
 * before LabelsOnWhite creates its windows, and shot is current only after a call of Amber.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/gdi/Screenshot.h"
#include "platform/machine/TestMachine.h"
#include "platform/user/Screen.h"
#include "speaker/panel/CLCDTransparentStatic.h"
#include "win/gdi.h"
#include "win/rcdefs.h"
#include "win/user.h"

namespace {

// SS_CENTERIMAGE swaps word breaking for DT_SINGLELINE, without which DT_VCENTER has no effect.
// The ellipsis styles and SS_LEFTNOWORDWRAP also drop the word breaking.
TEST(CLCDTransparentStatic, TheStyleGivesTheDrawFormat) {
  struct Case {
    DWORD style;
    UINT format;
  };
  const Case cases[] = {
      {SS_LEFT, DT_WORDBREAK},
      {SS_CENTER, DT_CENTER | DT_WORDBREAK},
      {SS_RIGHT | SS_NOPREFIX, DT_RIGHT | DT_NOPREFIX | DT_WORDBREAK},
      {SS_CENTER | SS_CENTERIMAGE, DT_CENTER | DT_VCENTER | DT_SINGLELINE},
      {SS_ENDELLIPSIS, DT_WORD_ELLIPSIS | DT_END_ELLIPSIS},
      {SS_PATHELLIPSIS, DT_WORD_ELLIPSIS | DT_PATH_ELLIPSIS},
      {SS_LEFTNOWORDWRAP, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(CLCDTransparentStatic::DrawFormat(c.style), c.format) << std::hex << c.style;
}

// Two labels with the same text on a white parent, at 96 and 120 dpi: the centred one-line label
// draws one amber line in the middle of its box; the plain one wraps. A new text leaves nothing
// of the old one behind.
class LabelsOnWhite {
 public:
  LabelsOnWhite() {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    windowClass.lpszClassName = u"LabelParent";
    RegisterClassW(&windowClass);
    parent = CreateWindowExW(0, u"LabelParent", u"", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr, nullptr,
                             nullptr);
    // This label covers x 10 to 50 and y 10 to 70, so its middle is (30, 40); the other starts at
    // x 100. A split at 100 therefore keeps their pixels apart.
    centred.SubclassWindow(CreateWindowExW(0, u"Static", u"Two words", WS_CHILD | WS_VISIBLE | SS_CENTER | SS_CENTERIMAGE,
                                           10, 10, 40, 60, parent, nullptr, nullptr, nullptr));
    wrapped.SubclassWindow(CreateWindowExW(0, u"Static", u"Two words", WS_CHILD | WS_VISIBLE, 100, 10, 40, 60, parent,
                                           nullptr, nullptr, nullptr));
  }
  // Destroying the parent destroys both label windows while the objects attached to them still
  // exist.
  ~LabelsOnWhite() { DestroyWindow(parent); }

  // The box around the amber pixels in the parent's picture within [left, right).
  RECT Amber(int left, int right) {
    // Paints still waiting in the queue have to run first, or the picture would show the labels'
    // earlier state.
    for (MSG msg; PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE);) DispatchMessageW(&msg);
    shot = platform::Screenshot::Window(parent);
    // Starts inside out, beyond the 200 x 100 picture, so the first amber pixel sets all four
    // sides. Without one, left stays greater than right, which the caller can test.
    RECT box{1000, 1000, -1, -1};
    for (int y = 0; y < shot.Height(); ++y)
      for (int x = left; x < right; ++x) {
        const platform::Bgra p = shot.At(x, y);
        // White and grey have equal channels and never pass; faint edge pixels of the letters
        // count only when red leads both others by more than 40.
        if (p.r > p.g + 40 && p.r > p.b + 40) {
          // Right and bottom are exclusive: a single pixel at (30, 40) gives {30, 40, 31, 41}.
          box = RECT{std::min<LONG>(box.left, x), std::min<LONG>(box.top, y), std::max<LONG>(box.right, x + 1),
                     std::max<LONG>(box.bottom, y + 1)};
        }
      }
    return box;
  }

  HWND parent = nullptr;
  CLCDTransparentStatic centred, wrapped;
  platform::Surface shot{1, 1, false};
};

TEST(CLCDTransparentStatic, DrawsAmberOverItsParentOneLineCentredOrWrapped) {
  for (int dpi : {96, 120}) {
    platform::TestMachine machine;
    machine->Get<platform::Screen>().SetDpi(dpi);
    LabelsOnWhite labels;
    const RECT one = labels.Amber(0, 100);
    const RECT two = labels.Amber(100, 200);
    if (const char* keep = std::getenv("SONAVEL_KEEP_SCREENSHOTS"))
      platform::Screenshot::WritePng(labels.shot, std::filesystem::path(keep) / ("lcd-static-" + std::to_string(dpi) + ".png"));
    ASSERT_LT(one.left, one.right);
    EXPECT_LE(one.bottom - one.top, 14) << dpi;  // one line
    EXPECT_NEAR((one.top + one.bottom) / 2.0, 40.0, 2.0);
    EXPECT_GE(one.left, 10);
    EXPECT_LE(one.right, 50);
    EXPECT_GT(two.bottom - two.top, 16) << dpi;  // "Two" above "words"
    EXPECT_LT(two.top, 20);
    // The point is inside the centred label but above its single line of text, so the white there
    // comes from the parent.
    EXPECT_EQ(labels.shot.At(30, 15), (platform::Bgra{255, 255, 255, 255}));  // the parent shows through

    labels.centred.SetWindowText(u"i");
    const RECT after = labels.Amber(0, 100);
    // Remains of "Two words" on either side would make the box wider than the narrow new letter.
    EXPECT_LE(after.right - after.left, 4);
    EXPECT_NEAR((after.left + after.right) / 2.0, 30.0, 2.0);
  }
}

TEST(CLCDTransparentStatic, ColourRequestsToItLeaveATransparentBackgroundAndNoBrush) {
  platform::TestMachine machine;
  LabelsOnWhite labels;
  HDC dc = GetDC(labels.centred.m_hWnd);
  // Set to the opposite first, so that the transparent mode found afterwards must come from the
  // label's handling of the message.
  SetBkMode(dc, OPAQUE);
  EXPECT_EQ(SendMessageW(labels.centred.m_hWnd, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), 0),
            reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH)));
  EXPECT_EQ(GetBkMode(dc), TRANSPARENT);
  ReleaseDC(labels.centred.m_hWnd, dc);
}

}  // namespace
