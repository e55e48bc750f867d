// The now-playing display window on the panel's own dialog (made on the test's thread) with the
// simulated pod and the simulated Winamp: the player's track as a running line with its time
// label, the short messages of the pod's events for 5 seconds, and the dialog told when the
// window has faded out. Pictures at 96 and 120 DPI are checked against places computed from the
// window's rectangle and the layout's rules.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "platform/gdi/Screenshot.h"
#include "speaker/device/PodMessage.h"
#include "speaker/panel/DisplayEvent.h"
#include "speaker/panel/PanelGlobals.h"
#include "speaker/panel/tests/DisplayShots.h"
#include "speaker/panel/tests/LevelBench.h"
#include "testing/players/SimulatedWinamp.h"

namespace {

using namespace std::chrono_literals;
using panel_test::LevelBench;
using panel_test::RectText;
using platform::WindowsVersion;


CString Inserted(LPCWSTR format, const CString& first, const CString& second) {
  CString made;
  made.FormatMessage(format, first, second);
  return made;
}

// The panel at `dpi` with its displays kept on screen, as pod keys pressed now and then would, so
// that the window takes every tick.
struct NowPlayingPanel {
  explicit NowPlayingPanel(int dpi = 96, bool usbInput = true)
      : bench(WindowsVersion::XP, 6, usbInput, 1, [=](panel_test::PanelSession& session) { session.SetDpi(dpi); }),
        window(bench.here.dialog->Displays().nowPlayingWindow) {
    bench.here.dialog->Displays().ShowDisplays();
    bench.here.Advance(600ms);
  }
  // One tick of the dialog's 100 ms timer.
  void Tick() {
    bench.here.dialog->Displays().ShowDisplays();
    bench.here.Advance(100ms);
  }
  bool TicksUntil(const std::function<bool()>& condition, int ticks = 30) {
    for (int tick = 0; tick < ticks && !condition(); ++tick) Tick();
    return condition();
  }
  void PlayOnWinamp(const players::Track& track) {
    if (!winamp.Running()) {
      winamp.Install();
      ASSERT_TRUE(winamp.Start());
    }
    winamp.Play(track);
    winamp.BringToTop();
  }

  LevelBench bench;
  NowPlayinWindow& window;
  players::SimulatedWinamp winamp;
};

// The window's places by the layout's rules: the picture at both ends filling the height, the
// label right-aligned 5 pixels before the right one, the view between the left picture and the
// label less 5 pixels.
struct NowPlayingPlaces {
  explicit NowPlayingPlaces(NowPlayinWindow& window) {
    window.GetClientRect(&client);
    const int picture = client.Height();
    left = CRect(0, 0, picture, client.bottom);
    right = CRect(client.right - picture, 0, client.right, client.bottom);
    const int labelWidth = panel_test::ExtentAt(window, window.label, window.FontTenths()).cx;
    label = CRect(right.left - labelWidth - 5, 0, right.left, client.bottom);
    view = CRect(left.right, 0, label.left - 5, client.bottom);
  }
  CRect client, left, right, label, view;
};

// The ink inside `area` of the window's picture, checked to lie in `within`; whether there was any.
bool InkWithin(const platform::Surface& shot, const CRect& area, const CRect& within) {
  const CRect ink = panel_test::InkBox(shot, [&](int x, int y) { return area.PtInRect(CPoint(x, y)); });
  if (ink.IsRectEmpty()) return false;
  EXPECT_TRUE(within.PtInRect(ink.TopLeft()) && within.PtInRect(CPoint(ink.right - 1, ink.bottom - 1)))
      << RectText(ink) << " in " << RectText(within);
  return true;
}

TEST(NowPlayingWindow, ShowsThePlayersTrackWithItsTimeLabelOrThatThereIsNone) {
  for (int dpi : {96, 120}) {
    SCOPED_TRACE(dpi);
    NowPlayingPanel panel(dpi);
    NowPlayinWindow& window = panel.window;
    const std::string at = "-" + std::to_string(dpi);

    // No player: the message and no label.
    EXPECT_EQ(window.text, u"No player detected");
    EXPECT_EQ(window.label, u"");
    NowPlayingPlaces places(window);
    EXPECT_EQ(window.labelRect, places.label);
    platform::Surface shot = panel_test::DisplayShot(window, "nowplaying-none" + at);
    EXPECT_TRUE(InkWithin(shot, CRect(places.left.right, 0, places.right.left, places.client.bottom), places.view));

    panel.PlayOnWinamp({u"Title", u"Artist", u"", 3, 200, 10, u""});
    ASSERT_TRUE(panel.TicksUntil([&] { return window.text == u" Artist  :  Title"; }));
    panel.Tick();
    EXPECT_EQ(window.label, Inserted(u" %1 / %2", window.current.positionText, window.current.durationText));
    EXPECT_FALSE(window.current.durationText.IsEmpty());
    places = NowPlayingPlaces(window);
    EXPECT_EQ(window.labelRect, places.label) << RectText(window.labelRect) << " for " << RectText(places.label);
    EXPECT_EQ(window.marquee.viewRect, places.view);
    shot = panel_test::DisplayShot(window, "nowplaying-track" + at);
    EXPECT_TRUE(InkWithin(shot, places.view, places.view));
    EXPECT_TRUE(InkWithin(shot, CRect(places.view.right, 0, places.right.left, places.client.bottom), places.label));

    // A track without artist and title: only the time label.
    panel.PlayOnWinamp({u"", u"", u"", 4, 100, 5, u""});
    ASSERT_TRUE(panel.TicksUntil([&] { return window.text.IsEmpty(); }));
    panel.Tick();
    EXPECT_EQ(window.label, Inserted(u" %1 / %2", window.current.positionText, window.current.durationText));
    places = NowPlayingPlaces(window);
    shot = panel_test::DisplayShot(window, "nowplaying-untitled" + at);
    EXPECT_FALSE(InkWithin(shot, places.view, places.view));
    EXPECT_TRUE(InkWithin(shot, CRect(places.view.right, 0, places.right.left, places.client.bottom), places.label));
  }
}

// A text wider than its view runs 4 pixels left on each tick, its second copy 30 pixels behind the
// first, and comes round when the first has left the view; a narrower one stays where it starts.
TEST(NowPlayingWindow, AWideTrackTextRunsAndANarrowOneStays) {
  for (int dpi : {96, 120}) {
    SCOPED_TRACE(dpi);
    NowPlayingPanel panel(dpi);
    NowPlayinWindow& window = panel.window;
    const ScrollingText& line = window.marquee;
    panel.PlayOnWinamp({u"Hi", u"A", u"", 1, 200, 10, u""});
    ASSERT_TRUE(panel.TicksUntil([&] { return window.text == u" A  :  Hi"; }));
    for (int tick = 0; tick < 5; ++tick) {
      panel.Tick();
      ASSERT_LE(line.textWidth, line.viewRect.Width());
      EXPECT_EQ(line.firstRect.left, line.viewRect.left);
    }

    const std::u16string title(u"A title longer than its view");
    panel.PlayOnWinamp({title, u"Artist", u"", 2, 200, 10, u""});
    ASSERT_TRUE(panel.TicksUntil([&] { return window.text == CString(u" Artist  :  ") + title.c_str(); }));
    // A label that changes its width moves the view, which starts the line again: hold it still.
    panel.winamp.Pause();
    panel.Tick();
    panel.Tick();
    ASSERT_GT(line.textWidth, line.viewRect.Width());
    const int width = line.textWidth;
    for (int tick = 0; tick < 8; ++tick) {
      const int before = line.firstRect.left;
      panel.Tick();
      EXPECT_EQ(line.firstRect.left, before - 4);
      EXPECT_EQ(line.firstRect.Width(), width);
      EXPECT_EQ(line.secondRect.left, line.firstRect.right + 30);
    }
    // On screen: ink up to the first copy's end, none in the gap, the second copy's after it.
    const CRect view = line.viewRect;
    ASSERT_TRUE(panel.TicksUntil([&] { return line.secondRect.left < view.right - 40; }, 400));
    const int gapLeft = line.firstRect.right, gapRight = line.secondRect.left;
    {
      const platform::Surface shot = panel_test::DisplayShot(window, "nowplaying-running-" + std::to_string(dpi));
      const auto inkIn = [&](int from, int to) {
        return !panel_test::InkBox(shot, [&](int x, int y) {
                  return x >= std::max<int>(from, view.left) && x < std::min<int>(to, view.right) && y >= view.top &&
                         y < view.bottom;
                }).IsRectEmpty();
      };
      EXPECT_TRUE(inkIn(view.left, gapLeft));
      EXPECT_FALSE(inkIn(gapLeft, gapRight));
      EXPECT_TRUE(inkIn(gapRight, view.right));
    }
    // Once the first copy has left the view the second, moved on, takes its place.
    bool cameRound = false;
    for (int tick = 0, ticks = (line.firstRect.right - view.left) / 4 + 2; tick < ticks && !cameRound; ++tick) {
      const CRect before = line.firstRect;
      panel.Tick();
      if (line.firstRect.left < before.left) continue;
      cameRound = true;
      EXPECT_LT(before.right - 4, view.left);
      EXPECT_EQ(line.firstRect.left, before.right - 4 + 30);
      EXPECT_EQ(line.secondRect.left, line.firstRect.right + 30);
    }
    EXPECT_TRUE(cameRound);
  }
}

// A short message stays 5 seconds, through track changes, and the track comes back after it, also
// one without artist.
TEST(NowPlayingWindow, AShortMessageHoldsFiveSecondsThenTheTrackComesBack) {
  for (int dpi : {96, 120}) {
    SCOPED_TRACE(dpi);
    NowPlayingPanel panel(dpi);
    NowPlayinWindow& window = panel.window;
    panel.PlayOnWinamp({u"Title", u"Artist", u"", 1, 200, 10, u""});
    ASSERT_TRUE(panel.TicksUntil([&] { return window.text == u" Artist  :  Title"; }));

    panel.bench.here.dialog->Displays().ForwardEvent(PodMessage::Shuffle);
    EXPECT_EQ(window.text, u"Shuffle");
    EXPECT_TRUE(g_bNowPlayingMessage);
    panel.Tick();
    const NowPlayingPlaces places(window);
    const platform::Surface shot = panel_test::DisplayShot(window, "nowplaying-shuffle-" + std::to_string(dpi));
    EXPECT_TRUE(InkWithin(shot, places.view, places.view));

    panel.PlayOnWinamp({u"Second", u"Band", u"", 2, 200, 10, u""});
    for (int tick = 0; tick < 45; ++tick) panel.Tick();
    EXPECT_EQ(panel.bench.here.dialog->NowPlaying().title, u"Second");
    EXPECT_EQ(window.text, u"Shuffle");
    ASSERT_TRUE(panel.TicksUntil([&] { return window.text == u" Band  :  Second"; }, 6));
    EXPECT_FALSE(g_bNowPlayingMessage);

    panel.PlayOnWinamp({u"Untitled artist", u"", u"", 3, 200, 10, u""});
    ASSERT_TRUE(panel.TicksUntil([&] { return window.current.title == u"Untitled artist"; }));
    ASSERT_EQ(window.current.artist, u"");
    panel.bench.here.dialog->Displays().ForwardEvent(PodMessage::Repeat);
    EXPECT_EQ(window.text, u"Repeat");
    ASSERT_TRUE(panel.TicksUntil([&] { return window.text != u"Repeat"; }, 60));
    EXPECT_EQ(window.text, Inserted(u" %1  :  %2", CString(), CString(u"Untitled artist")));
  }
}

// Each event's message in the run's language, by the pod's input and power state; a surround
// request on the USB input shows the track.
TEST(NowPlayingWindow, ThePodsEventsShowTheirMessages) {
  const struct {
    UINT id;
    bool usb;
    bool powerOn;
    const char16_t* text;  // null: the track
  } rows[] = {{PodMessage::Surround, false, true, u"Not available via Auxiliary input"},
              {PodMessage::HeadPhoneToggle_40D, false, true, u"Not available via Auxiliary input"},
              {PodMessage::AUX, false, true, u"Input mode Aux"},
              {PodMessage::USBAUX, false, true, u"Input mode Aux"},
              {PodMessage::Surround, true, true, nullptr},
              {PodMessage::USB, true, true, u"Input mode USB"},
              {PodMessage::Power, true, true, u"Power On"},
              {PodMessage::Power, true, false, u"Power Off"},
              {DisplayEvent::ApplicationStartFailed, true, true, u"Application Installation Error"},
              {DisplayEvent::PresetRecalled1 + 2, true, true, u"Recall Preset 3"},
              {DisplayEvent::PresetStored1 + 1, true, true, u"Store Preset 2"},
              {PodMessage::Repeat, true, true, u"Repeat"}};
  for (bool usb : {false, true}) {
    NowPlayingPanel panel(96, usb);
    NowPlayinWindow& window = panel.window;
    MultWindowManager& displays = panel.bench.here.dialog->Displays();
    panel.PlayOnWinamp({u"%1 %s 100%", u"Art", u"", 1, 200, 10, u""});
    // The player's texts show as typed.
    const CString track(u" Art  :  %1 %s 100%");
    ASSERT_TRUE(panel.TicksUntil([&] { return window.text == track; }));
    for (const auto& row : rows) {
      if (row.usb != usb) continue;
      SCOPED_TRACE(testing::Message() << std::hex << row.id << (row.powerOn ? " on" : " off"));
      g_bPodPowerOn = row.powerOn;
      displays.ForwardEvent(PodMessage::Shuffle);
      ASSERT_EQ(window.text, u"Shuffle");
      displays.ForwardEvent(row.id);
      EXPECT_EQ(window.text, row.text != nullptr ? CString(row.text) : track);
      EXPECT_EQ(g_bNowPlayingMessage, row.text != nullptr);
      displays.ForwardEvent(DisplayEvent::NowPlayingMessageExpired);
      EXPECT_EQ(window.text, track);
    }
  }
}

// The same messages from the pod's keys through the panel's handlers: the power key shows the state
// it toggled to, the input keys the pod's input, the surround key on the auxiliary input that it
// is not available there.
TEST(NowPlayingWindow, ThePodsKeysShowTheirMessages) {
  for (bool usb : {false, true}) {
    SCOPED_TRACE(usb);
    NowPlayingPanel panel(96, usb);
    CQuenbyDlg& dialog = *panel.bench.here.dialog;
    NowPlayinWindow& window = panel.window;
    const auto press = [&](UINT key) {
      panel_test::WhileClockRuns(panel.bench.here, [&] { dialog.SendMessage(key, key, 0); });
      return window.text;
    };
    g_bPodPowerOn = false;
    EXPECT_EQ(press(PodMessage::Power), u"Power On");
    EXPECT_EQ(press(PodMessage::Power), u"Power Off");
    EXPECT_EQ(press(PodMessage::Shuffle), u"Shuffle");
    EXPECT_EQ(press(usb ? PodMessage::USB : PodMessage::AUX), usb ? u"Input mode USB" : u"Input mode Aux");
    if (!usb) {
      EXPECT_EQ(press(PodMessage::Surround), u"Not available via Auxiliary input");
    }
  }
}

// The dialog's window procedure with a count of the now-playing window's fade-out notices in front.
WNDPROC g_dialogProcedure = nullptr;
int g_fadeDoneNotices = 0;

LRESULT CALLBACK CountFadeDoneNotices(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == CQuenbyDlg::kNowPlayingFadeDone && wParam == message && lParam == static_cast<LPARAM>(message))
    ++g_fadeDoneNotices;
  return CallWindowProcW(g_dialogProcedure, hwnd, message, wParam, lParam);
}

// The window gone from the screen tells the dialog once, which puts its level mode back to the
// volume well before its own 5 seconds would.
TEST(NowPlayingWindow, ItsFadeOutTellsTheDialogOnce) {
  NowPlayingPanel panel;
  CQuenbyDlg& dialog = *panel.bench.here.dialog;
  dialog.SurroundIndicator().SetPos(80);
  dialog.OnLevelChange(0, PodMessage::SurroundUp);
  ASSERT_EQ(dialog.LevelMode(), 3);
  panel.bench.here.Advance(600ms);
  g_fadeDoneNotices = 0;
  g_dialogProcedure = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(dialog.m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CountFadeDoneNotices)));
  ASSERT_NE(g_dialogProcedure, nullptr);

  panel.bench.Click(panel.window);
  for (int step = 0; step < 100; ++step) panel.bench.here.Advance(10ms);
  EXPECT_TRUE(panel.bench.DisplaysHidden());
  EXPECT_EQ(g_fadeDoneNotices, 1);
  EXPECT_EQ(dialog.LevelMode(), 0);
  for (int step = 0; step < 100; ++step) panel.bench.here.Advance(100ms);
  EXPECT_EQ(g_fadeDoneNotices, 1);
  SetWindowLongPtrW(dialog.m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_dialogProcedure));
}

}  // namespace
