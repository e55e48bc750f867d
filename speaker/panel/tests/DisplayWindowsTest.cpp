// The on-screen display windows and their manager on the test's thread and manual clock: where the
// windows go, how their layered alpha fades, how long they stay, when they do not show, pinning,
// keeping the three in step, fitting the text, and the slices they are drawn from.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/Screenshot.h"
#include "platform/kernel/MachineClock.h"
#include "platform/machine/Machine.h"
#include "platform/user/Screen.h"
#include "platform/user/SimulatedProgram.h"
#include "speaker/device/QuenbyRegManager.h"
#include "speaker/panel/LangMFC.h"
#include "speaker/panel/MultWindowManager.h"
#include "speaker/panel/PanelGlobals.h"
#include "speaker/panel/PanelResources.h"
#include "speaker/panel/tests/TransparentButtonDialog.h"
#include "win/resources.h"

namespace {

using namespace std::chrono_literals;
using panel_test::ArtFile;
using panel_test::PanelSession;

// The manager with its three windows made, without a dialog, on a 1280 x 1024 screen.
class DisplayBench {
 public:
  // The screen and its work area are set before CreateWindows, because the windows take their
  // places from them when they are made. The globals are filled in after ResetPanelGlobals and
  // before the manager exists. The default work area leaves 30 of the 1024 rows free at the
  // bottom.
  explicit DisplayBench(RECT workArea = RECT{0, 0, 1280, 994}, int dpi = 96) {
    session.SetDpi(dpi);
    session.SetScreenSize(1280, 1024);
    session.Machine()->Get<platform::Screen>().SetWorkArea(workArea);
    ResetPanelGlobals();
    g_strAppFolder = PanelSession::kFolder;
    g_blendFunction = BLENDFUNCTION{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    g_RegManager.displayAllowed = 1;
    manager = std::make_unique<MultWindowManager>(nullptr);
    manager->CreateWindows();
  }
  // g_RegManager outlives the bench, so a test that turned the display off must not leave it off
  // for the next one.
  ~DisplayBench() { g_RegManager.displayAllowed = 1; }

  void Pump() {
    // PeekMessageW returns when the queue is empty, where GetMessageW would wait on a clock that
    // the test itself has to move.
    for (MSG msg; PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE);) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
  // Moves the clock in steps of 10 ms and pumps after each one. WM_TIMER messages do not pile up,
  // so one jump of 500 ms could deliver a single tick where ten are due at 50 ms. A span that is
  // no multiple of 10 is rounded up: 25 ms moves the clock by 30.
  void Advance(std::chrono::milliseconds by) {
    for (auto moved = 0ms; moved < by; moved += 10ms) {
      session.Machine()->Get<platform::MachineClock>().Advance(10ms);
      Pump();
    }
  }
  // The drawing test indexes its list of covered areas by this order.
  std::vector<GenVDWindow*> Windows() {
    return {&manager->levelWindow, &manager->nowPlayingWindow, &manager->surroundWindow};
  }
  // The window's layered alpha, or -1 while it is hidden.
  static int Shown(const GenVDWindow& window) {
    BYTE alpha = 0;
    DWORD flags = 0;
    // A visible window at alpha 0 gives 0, not -1, which is how the first tick of a fade-in is
    // told from a hidden window.
    if (!IsWindowVisible(window.m_hWnd) || !GetLayeredWindowAttributes(window.m_hWnd, nullptr, &alpha, &flags)) return -1;
    return alpha;
  }
  bool AllHidden() {
    for (GenVDWindow* window : Windows())
      if (Shown(*window) != -1) return false;
    return true;
  }
  // A hidden window counts as -1, so AllAt(0) also requires all three to be visible.
  bool AllAt(int alpha) {
    for (GenVDWindow* window : Windows())
      if (Shown(*window) != alpha) return false;
    return true;
  }

  // Declared before the manager and so destroyed after it: the windows go while the session they
  // were made in still exists.
  PanelSession session;
  std::unique_ptr<MultWindowManager> manager;
};

RECT WindowPlace(const CWnd& window) {
  RECT r{};
  GetWindowRect(window.m_hWnd, &r);
  return r;
}

// RECT is a plain C struct without a comparison of its own; the placement checks use this one
// inside EXPECT_TRUE.
bool operator==(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// The windows are an eighth of the work area high and the two lower ones a third of it wide,
// fractions dropped: 1024 / 8 = 128 and 1280 / 3 = 426. That puts the top of the lower pair at
// 1024 - 128 = 896 and the left of the surround window at 1280 - 426 = 854.
TEST(DisplayWindows, TheyAreLayeredToolWindowsPlacedOnTheWorkArea) {
  DisplayBench bench(RECT{0, 0, 1280, 1024});
  const struct {
    const CWnd& window;
    const char16_t* name;
    RECT place;
  } rows[] = {{bench.manager->levelWindow, u"EQWindow", {0, 896, 426, 1024}},
              {bench.manager->nowPlayingWindow, u"NowPlayinWindow", {0, 0, 1280, 128}},
              {bench.manager->surroundWindow, u"SurroundWindow", {854, 896, 1280, 1024}}};
  for (const auto& row : rows) {
    EXPECT_TRUE(WindowPlace(row.window) == row.place) << std::u16string_view(row.name).size();
    WCHAR title[32] = {};
    GetWindowTextW(row.window.m_hWnd, title, 32);
    EXPECT_EQ(std::u16string_view(title), row.name);
    // Comparing the masked style with the whole mask requires all three bits, not just one of
    // them.
    EXPECT_EQ(GetWindowLongW(row.window.m_hWnd, GWL_EXSTYLE) & (WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_LAYERED),
              static_cast<LONG>(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_LAYERED));
    // WS_CHILD is in the mask but not in the expected value, so it has to be clear.
    EXPECT_EQ(GetWindowLongW(row.window.m_hWnd, GWL_STYLE) & (WS_POPUP | WS_CHILD), static_cast<LONG>(WS_POPUP));
    EXPECT_FALSE(IsWindowVisible(row.window.m_hWnd));
  }
  // Until its first event the surround window names no mode.
  EXPECT_EQ(bench.manager->surroundWindow.text, u"Surround Mode");
  // The level window's indicator: range 100 in 14-unit segments, painted by the window.
  const QuenbyLevelIndicator& indicator = bench.manager->levelWindow.indicator;
  EXPECT_EQ(GetDlgCtrlID(indicator.m_hWnd), 150);
  EXPECT_EQ(GetParent(indicator.m_hWnd), bench.manager->levelWindow.m_hWnd);
  EXPECT_EQ(indicator.maxPos, 100);
  EXPECT_EQ(indicator.unitsPerSegment, 14);
  EXPECT_FALSE(indicator.ownWindow);
}

TEST(DisplayWindows, TheAlphaFadesInAndOutInNineStepsAndReversesMidFade) {
  DisplayBench bench;
  bench.manager->ShowDisplays();
  EXPECT_TRUE(bench.manager->shown);
  std::vector<int> fadeIn;
  for (int tick = 0; tick < 10; ++tick) {
    bench.Advance(50ms);
    fadeIn.push_back(DisplayBench::Shown(bench.manager->levelWindow));
  }
  // A tick adds 32, starting from a visible window at 0; after 224 the next step would give 256
  // and stops at 235, the level the window then holds.
  EXPECT_EQ(fadeIn, (std::vector<int>{0, 32, 64, 96, 128, 160, 192, 224, 235, 235}));
  EXPECT_TRUE(bench.AllAt(235));
  EXPECT_EQ(bench.manager->levelWindow.fadeState, FadeOutWindow::kShown);

  // The hold ends 5 seconds after the show: nine steps down, the last one hides.
  bench.Advance(4500ms);
  // The ten ticks above took 500 ms, and the 4500 since then bring the clock to the 5 seconds.
  std::vector<int> fadeOut;
  for (int tick = 0; tick < 9; ++tick) {
    bench.Advance(50ms);
    fadeOut.push_back(DisplayBench::Shown(bench.manager->surroundWindow));
  }
  // A tick takes 32 away, from 235 down to 11 after seven steps; one more would go below 0, and
  // the window is hidden instead.
  EXPECT_EQ(fadeOut, (std::vector<int>{235, 203, 171, 139, 107, 75, 43, 11, -1}));
  EXPECT_TRUE(bench.AllHidden());
  EXPECT_FALSE(bench.manager->nowPlayingWindow.active);

  // A show while fading out turns the fade round where it stands.
  bench.manager->ShowDisplays();
  bench.Advance(500ms);
  bench.Advance(4500ms);
  for (int tick = 0; tick < 3; ++tick) bench.Advance(50ms);
  // Three ticks into the fade-out the alpha is 235 - 2 * 32 = 171. The values below start from
  // here, so they mean nothing if this fails.
  ASSERT_EQ(DisplayBench::Shown(bench.manager->levelWindow), 171);
  bench.manager->ShowDisplays();
  std::vector<int> reversed;
  for (int tick = 0; tick < 5; ++tick) {
    bench.Advance(50ms);
    reversed.push_back(DisplayBench::Shown(bench.manager->levelWindow));
  }
  // The first tick after the show is still one step lower, 171 - 32 = 139; then the alpha climbs
  // by 32 a tick and stops at 235.
  EXPECT_EQ(reversed, (std::vector<int>{139, 171, 203, 235, 235}));
}

TEST(DisplayWindows, TheyStayFiveSecondsAfterTheLastEvent) {
  DisplayBench bench;
  bench.manager->ShowDisplays();
  bench.Advance(3000ms);
  bench.manager->ShowDisplays();
  // This is 7900 ms after the first show, past its 5 seconds, so the windows are up because the
  // second show started the hold again.
  bench.Advance(4900ms);
  EXPECT_TRUE(bench.AllAt(235));
  // Now 5600 ms after the second show: the 5000 of the hold and nine ticks of 50 for the fade make
  // 5450.
  bench.Advance(700ms);
  EXPECT_TRUE(bench.AllHidden());
  EXPECT_FALSE(bench.manager->levelWindow.active);
}

TEST(DisplayWindows, WithDisplayOffNothingShowsButShownWindowsGetAFreshHold) {
  DisplayBench bench;
  g_RegManager.displayAllowed = 0;
  bench.manager->ShowDisplays();
  bench.Advance(1000ms);
  EXPECT_TRUE(bench.AllHidden());

  g_RegManager.displayAllowed = 1;
  bench.manager->ShowDisplays();
  bench.Advance(3000ms);
  g_RegManager.displayAllowed = 0;
  // The windows are already up, so this call has nothing to show but has to restart the hold:
  // without it they would begin to fade 2000 ms into the 4900 below.
  bench.manager->ShowDisplays();
  bench.Advance(4900ms);
  EXPECT_TRUE(bench.AllAt(235));
  bench.Advance(700ms);
  EXPECT_TRUE(bench.AllHidden());
}

TEST(DisplayWindows, MediaCenterInFrontKeepsThemDownButNotBehind) {
  DisplayBench bench;
  platform::SimulatedProgram mediaCenter(u"ehshell.exe");
  const HWND centerWindow = mediaCenter.CreateWindow(u"eHome Render Window", u"Windows Media Center", nullptr);
  ASSERT_NE(centerWindow, nullptr);
  mediaCenter.Run([&] { SetForegroundWindow(centerWindow); });
  // The checks that follow mean nothing unless the window really came to the front, hence ASSERT.
  ASSERT_EQ(GetForegroundWindow(), centerWindow);
  bench.manager->ShowDisplays();
  bench.Advance(1000ms);
  EXPECT_TRUE(bench.AllHidden());

  // The Media Center window stays open behind this one: what counts is the window in front, not
  // whether the program is running.
  platform::SimulatedProgram other(u"notepad.exe");
  const HWND otherWindow = other.CreateWindow(u"Notepad", u"Untitled", nullptr);
  other.Run([&] { SetForegroundWindow(otherWindow); });
  ASSERT_EQ(GetForegroundWindow(), otherWindow);
  bench.manager->ShowDisplays();
  bench.Advance(1000ms);
  EXPECT_TRUE(bench.AllAt(235));
}

TEST(DisplayWindows, PinnedTheyStayUntilTheNextShowRequest) {
  DisplayBench bench;
  EXPECT_FALSE(bench.manager->PinDisplays());  // nothing up to pin
  bench.manager->ShowDisplays();
  bench.Advance(500ms);
  EXPECT_TRUE(bench.manager->PinDisplays());
  for (GenVDWindow* window : bench.Windows()) EXPECT_TRUE(window->pinned);
  // Four times the usual hold, so windows that were not pinned would be long gone.
  bench.Advance(20s);
  EXPECT_TRUE(bench.AllAt(235));

  // For pinned windows a show request does the reverse of its usual work: it releases them and
  // they fade out, within the 600 ms allowed here.
  bench.manager->ShowDisplays();
  bench.Advance(600ms);
  EXPECT_TRUE(bench.AllHidden());
  for (GenVDWindow* window : bench.Windows()) EXPECT_FALSE(window->pinned);
}

TEST(DisplayWindows, OneWindowGoneMakesTheTickHideTheOthersAtOnce) {
  // Each row picks the window that goes missing and names the two trace lines its absence has to
  // produce. The lambdas capture nothing, so they convert to plain function pointers and can work
  // on the manager made anew for each row. The texts are matched exactly, including the two
  // different spellings in the surround row.
  const struct {
    GenVDWindow* (*gone)(MultWindowManager&);
    const char16_t* closing;
    const char16_t* closed;
  } rows[] = {{[](MultWindowManager& m) -> GenVDWindow* { return &m.nowPlayingWindow; },
               u"\nNowPlayInInvisible-Closing Rest\n", u"\nNowPlayInInvisible-Finished Closing Rest\n"},
              {[](MultWindowManager& m) -> GenVDWindow* { return &m.levelWindow; }, u"\nEQWinInvisible-Closing Rest\n",
               u"\nEQWinInvisible-Finished Closing Rest\n"},
              {[](MultWindowManager& m) -> GenVDWindow* { return &m.surroundWindow; },
               u"\nSurroundInInvisible-Closing Rest\n", u"\nSurroundInvisible-Finished Closing Rest\n"}};
  for (const auto& row : rows) {
    DisplayBench bench;
    bench.manager->ShowDisplays();
    bench.Advance(500ms);
    GenVDWindow* gone = row.gone(*bench.manager);
    // An alpha below 0 makes the next FadeStep hide the window, so this one goes without a
    // fade-out while others stay up.
    gone->alpha = -1;
    gone->FadeStep();
    ASSERT_EQ(DisplayBench::Shown(*gone), -1);
    ASSERT_FALSE(bench.AllHidden());
    bench.manager->OnTick(TrackInfo());
    EXPECT_TRUE(bench.AllHidden()) << std::u16string_view(row.closing).size();
    EXPECT_FALSE(bench.manager->shown);
    const auto& trace = bench.session.Machine()->DebugOutput();
    // Guards the index below: with fewer than two entries, size() - 2 would wrap round.
    ASSERT_GE(trace.size(), 2u);
    EXPECT_EQ(trace[trace.size() - 2], row.closing);
    EXPECT_EQ(trace.back(), row.closed);
  }
}

TEST(DisplayWindows, ADisplayChangeMakesThemAnewOnTheNewWorkAreaHidden) {
  DisplayBench bench;
  bench.manager->ShowDisplays();
  bench.Advance(200ms);  // half-way in
  // Has to come before OnDisplayChange, which lays the windows out on the work area it finds.
  bench.session.Machine()->Get<platform::Screen>().SetWorkArea(RECT{0, 0, 800, 570});
  bench.manager->OnDisplayChange();
  // 570 / 8 = 71 and 800 / 3 = 266 with the fractions dropped, and 570 - 71 = 499 for the top.
  EXPECT_TRUE(WindowPlace(bench.manager->levelWindow) == (RECT{0, 499, 266, 570}));
  EXPECT_TRUE(WindowPlace(bench.manager->nowPlayingWindow) == (RECT{0, 0, 800, 71}));
  // Much longer than the rest of the interrupted fade, to show that it does not carry on in the
  // new windows.
  bench.Advance(1000ms);
  EXPECT_TRUE(bench.AllHidden());
  for (GenVDWindow* window : bench.Windows()) {
    EXPECT_EQ(window->fadeState, FadeOutWindow::kHidden);
    EXPECT_EQ(window->alpha, 0);
    EXPECT_FALSE(window->active);
  }
  // The next show fades them in from nothing.
  bench.manager->ShowDisplays();
  bench.Advance(50ms);
  // Visible at 0, not hidden: the fade starts over instead of going on from the alpha it had
  // reached.
  EXPECT_TRUE(bench.AllAt(0));
  bench.Advance(500ms);
  EXPECT_TRUE(bench.AllAt(235));
}

TEST(DisplayWindows, FitTextKeeps48PointsForAShortTextAndShrinksALongOneInHalfPoints) {
  DisplayBench bench;
  SurroundVDWindow& window = bench.manager->surroundWindow;
  const CString face = LoadLangString(IDS_PANEL_FONT_FACE, platform::MainModule());
  // Measures a text without help from FitText, so that its choice can be checked against the next
  // size up. The old font goes back into the DC before this one is destroyed.
  const auto extentAt = [&](int tenths, const CString& text) {
    CFont font;
    font.CreatePointFont(tenths, face);
    CClientDC dc(&window);
    CFont* old = dc.SelectObject(&font);
    const CSize extent = dc.GetTextExtent(text);
    dc.SelectObject(old);
    return extent;
  };
  const CRect box(0, 0, 426, 128);
  const CString shortText(u"Bass");
  window.FitText(&shortText, &box);
  // Sizes are in tenths of a point: 480 is 48 points, and a half point is 5.
  EXPECT_EQ(window.FontTenths(), 480);

  const CString longText(u"Surround - Multichannel Stereo Mode");
  window.FitText(&longText, &box);
  const int tenths = window.FontTenths();
  EXPECT_LT(tenths, 480);
  EXPECT_EQ(tenths % 5, 0);
  EXPECT_LE(window.MeasureText(longText).cx, box.Width());
  EXPECT_GT(extentAt(tenths + 5, longText).cx, box.Width());  // the largest half point that fits
  LOGFONTW made{};
  window.font.GetLogFont(&made);
  // A negative lfHeight is the character height in pixels, here at 96 per inch with 720 tenths of
  // a point to the inch: 480 tenths would give -64.
  EXPECT_EQ(made.lfHeight, -MulDiv(96, tenths, 720));

  // A box lower than any font ends at 1 point.
  const CRect flat(0, 0, 426, 2);
  window.FitText(&longText, &flat);
  EXPECT_EQ(window.FontTenths(), 10);
}

// The band of the now-playing window's view where its line of text runs.
CRect RunningLine(const NowPlayinWindow& window) {
  const ScrollingText& line = window.marquee;
  // Centred on firstRect: a top of 40, a height of 30 and a text 20 high give 40 + 15 - 10 = 45.
  // The band spans the full width of the view, since the text runs sideways through it.
  const int top = line.firstRect.top + line.firstRect.Height() / 2 - line.textHeight / 2;
  return CRect(line.viewRect.left, top, line.viewRect.right, top + line.textHeight);
}

// The shown windows' pixels: where only a background slice shows (outside each window's pictures,
// texts, icons and indicator), its colour at the windows' alpha over the desktop; the left slice
// at 0, the right one at the width less its own, the middle tiled up to it.
TEST(DisplayWindows, TheyAreDrawnFromTheirSlicesAtTheirAlpha) {
  const ArtFile left("VD-BigLeft.png"), middle("VD-BigMid.png"), right("VD-BigRight.png");
  const ArtFile overLeft("VD-BigLeftH.png");
  for (int dpi : {96, 120}) {
    SCOPED_TRACE(dpi);
    DisplayBench bench(RECT{0, 0, 1280, 994}, dpi);
    bench.manager->ShowDisplays();
    // Later than the fade-in, which ends by 450 ms, and earlier than the end of the hold at 5000,
    // so the windows stand at 235.
    bench.Advance(1000ms);
    const platform::Surface shot =
        panel_test::ThroughPng(platform::Screenshot::Screen(), "displays-" + std::to_string(dpi));
    // A point clear of the windows: with a work area 994 high they take rows 0 to 123 and those
    // from 870 on.
    const platform::Bgra desktop = shot.At(640, 500);
    MultWindowManager& m = *bench.manager;
    // Where the indicator's window lies: the manager gave its rectangle the dialog's width, here none.
    CRect indicator = WindowPlace(m.levelWindow.indicator);
    // From screen coordinates into those of the level window, with the rectangle's two corners
    // taken as 2 points.
    MapWindowPoints(nullptr, m.levelWindow, reinterpret_cast<POINT*>(&indicator), 2);
    // The areas to leave out, in the order of Windows().
    const std::vector<std::vector<CRect>> contents = {
        {m.levelWindow.pictureRect, m.levelWindow.textRect, indicator},
        {m.nowPlayingWindow.leftPictureRect, m.nowPlayingWindow.rightPictureRect, RunningLine(m.nowPlayingWindow),
         m.nowPlayingWindow.labelRect},
        {m.surroundWindow.pictureRect, m.surroundWindow.textRect, m.surroundWindow.effectIconRect,
         m.surroundWindow.headphoneIconRect}};
    for (std::size_t index = 0; index < 3; ++index) {
      GenVDWindow* window = bench.Windows()[index];
      const auto content = [&](int x, int y) {
        for (const CRect& r : contents[index])
          if (r.PtInRect(CPoint(x, y))) return true;
        return false;
      };
      const RECT place = WindowPlace(*window);
      const int width = place.right - place.left, height = place.bottom - place.top;
      const int limit = width - right.Width();
      // Both edges of the left and right slices, then for the middle its first and last columns,
      // the start of its second tile and the window's centre.
      const struct {
        int x;
        const ArtFile& art;
      } columns[] = {{0, left},          {left.Width() - 1, left},     {left.Width(), middle},
                     {left.Width() + middle.Width(), middle},          {width / 2, middle},
                     {limit - 1, middle}, {limit, right},              {width - 1, right}};
      // Counts the comparisons, since the skips below could otherwise leave nothing compared and
      // the test would still pass.
      int checked = 0;
      for (int y = 0; y < height; ++y) {
        // The art row that the stretch puts at y: with a slice 200 high in a window 124 high, y =
        // 62 shows row 100. The left slice's height serves for all three.
        const int artRow = y * left.Height() / height;
        // Below the gloss, with a row of margin for the stretch.
        if (artRow - 1 < 0 || artRow + 1 >= left.Height() || overLeft.Rgba(0, artRow - 1)[3] != 0) continue;
        for (const auto& column : columns) {
          if (content(column.x, y)) continue;
          // Column 0 stands for the whole row, so the slices have to be uniform across their
          // width.
          const unsigned char* p = column.art.Rgba(0, artRow);
          const platform::Bgra seen = shot.At(place.left + column.x, place.top + y);
          // The window's share is 235 of 255 and the desktop's the other 20: art 100 over 50 gives
          // (23500 + 1000) / 255 = 96, and one step either way is allowed for rounding.
          const auto near = [](int art, int under, int got) { return std::abs((art * 235 + under * 20) / 255 - got) <= 1; };
          EXPECT_TRUE(near(p[2], desktop.b, seen.b) && near(p[1], desktop.g, seen.g) && near(p[0], desktop.r, seen.r))
              << column.x << "," << y << " in " << place.left << "," << place.top;
          ++checked;
        }
      }
      // Each window's content leaves some of every slice's rows uncovered below the gloss.
      EXPECT_GT(checked, 10);
    }
  }
}

}  // namespace
