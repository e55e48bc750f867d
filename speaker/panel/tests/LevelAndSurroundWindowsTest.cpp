// The level and surround display windows on the panel's own dialog (made on the test's thread)
// with the simulated pod, the real effect library behind the speaker's filter and the speaker's
// simulated volume controls: what each shows for the events that reach it, read back from their
// pictures at 96 and 120 DPI against places computed from the window and the layout's rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "platform/audio/SpeakerAudio.h"
#include "platform/registry/Registry.h"
#include "platform/user/Screen.h"
#include "speaker/device/PodMessage.h"
#include "speaker/device/QuenbyRegManager.h"
#include "speaker/panel/PanelGlobals.h"
#include "speaker/panel/SkinArt.h"
#include "speaker/panel/tests/DisplayShots.h"
#include "speaker/panel/tests/LevelBench.h"
#include "win/files.h"

namespace {

using namespace std::chrono_literals;
using panel_test::ArtFile;
using panel_test::ArtPixel;
using panel_test::LevelBench;
using panel_test::RectText;
using platform::Bgra;
using platform::WindowsVersion;

constexpr int kSegment = 17, kSegmentGap = 5;


// The panel at `dpi` on a work area of `workWidth` x 738 with the effect in `inputMode`.
struct DisplayPanel {
  explicit DisplayPanel(int dpi, int workWidth = 1024, LONG inputMode = 6)
      : bench(WindowsVersion::XP, inputMode, true, 1, [=](panel_test::PanelSession& session) {
          session.SetDpi(dpi);
          session.SetScreenSize(1920, 768);
          session.Machine()->Get<platform::Screen>().SetWorkArea(RECT{0, 0, workWidth, 738});
        }) {}

  MultWindowManager& Displays() { return bench.here.dialog->Displays(); }
  // Shows the windows and lets them fade in.
  void Show() {
    Displays().ShowDisplays();
    bench.here.Advance(600ms);
  }

  LevelBench bench;
};

// The level window's places by the layout's rules, from its client rectangle, the extent of its
// text in the font it had before the event and the indicator's size before the layout.
struct LevelPlaces {
  LevelPlaces(EQVDWindow& window, int tenthsBefore, CSize barBefore) {
    window.GetClientRect(&client);
    picture = CRect(0, 0, client.Height() * 48 / 48, client.Height());
    const CSize extent = panel_test::ExtentAt(window, window.text, tenthsBefore);
    const int barBottom = 5 + (client.Height() - 10) / 2 + 10;
    bar = CRect(client.right - 5 - 150, barBottom - 20, client.right - 5, barBottom);
    text = CRect(picture.right + 5, 5, picture.right + 5 + extent.cx, client.bottom - 5);
    stacked = !(bar.left > text.right);
    if (!stacked) return;
    text.right = client.right;
    bar = CRect(0, client.bottom - barBefore.cy, 0, client.bottom);
    bar.left = text.left + text.Width() / 2 - barBefore.cx / 2;
    bar.right = bar.left + barBefore.cx;
    text.bottom = bar.top - 5;
  }
  CRect Segment(int index) const {
    const int left = bar.left + (kSegment + kSegmentGap) * index;
    return CRect(left, bar.top, left + kSegment, bar.top + 20);
  }

  CRect client, picture, text, bar;
  bool stacked = false;
};

// The art each of the seven segments shows for `pos` in `units` per segment, as a bar or a marker.
std::vector<std::string> SegmentArt(int pos, int units, bool marker) {
  const int full = pos / units, rest = pos % units;
  std::vector<std::string> art(7, "indicatorOff.png");
  if (marker) {
    art[std::clamp(full + (rest > 3 ? 1 : 0) - 1, 0, 6)] = "indicatorOn.png";
    return art;
  }
  for (int i = 0; i < std::min(full, 7); ++i) art[i] = "indicatorOn.png";
  if (full < 7) art[full] = rest < 2 ? "indicatorOff.png" : rest < 6 ? "indicatorLow.png" : "indicatorMed.png";
  return art;
}

// The level window's picture checked against the places: the picture's colour filling its
// height up to its right edge, the segments' art, and every ink pixel in the text rectangle.
void ExpectLevelWindow(EQVDWindow& window, const LevelPlaces& places, const ArtFile& picture,
                       const std::vector<std::string>& segments, const std::string& name) {
  const platform::Surface shot = panel_test::DisplayShot(window, name);
  const int middle = places.client.Height() / 2 + 5;
  EXPECT_EQ(shot.At(places.picture.right - 4, middle), ArtPixel(picture, 24, 24));
  EXPECT_FALSE(shot.At(places.picture.right + 1, middle) == ArtPixel(picture, 24, 24));
  for (int i = 0; i < 7; ++i) {
    const CRect segment = places.Segment(i);
    const ArtFile art(segments[static_cast<std::size_t>(i)]);
    EXPECT_EQ(shot.At(segment.CenterPoint().x, segment.CenterPoint().y), ArtPixel(art, 8, 10)) << "segment " << i;
  }
  const CRect ink = panel_test::InkBox(shot, [&](int x, int y) {
    return !places.picture.PtInRect(CPoint(x, y)) && !places.bar.PtInRect(CPoint(x, y));
  });
  ASSERT_FALSE(ink.IsRectEmpty());
  EXPECT_TRUE(places.text.PtInRect(ink.TopLeft()) && places.text.PtInRect(CPoint(ink.right - 1, ink.bottom - 1)))
      << ink.left << "," << ink.top << "," << ink.right << "," << ink.bottom << " in " << places.text.left << ","
      << places.text.top << "," << places.text.right << "," << places.text.bottom;
}

// Each event is laid out from the indicator's size and the font the one before left: after the
// start's two spaces, which fit beside it, the bar is the dialog's surround indicator's width
// and 20 high.
struct LevelSteps {
  explicit LevelSteps(DisplayPanel& panel)
      : window(panel.Displays().levelWindow), bar(panel.Displays().indicatorWidth, 20), tenths(window.FontTenths()) {}
  // What the next event's layout will be.
  LevelPlaces Next() {
    LevelPlaces places(window, tenths, bar);
    return places;
  }
  void Done(const LevelPlaces& places) {
    bar = places.bar.Size();
    tenths = window.FontTenths();
  }

  EQVDWindow& window;
  CSize bar;
  int tenths;
};

TEST(LevelWindow, ShowsTheLevelThatChangedLastWithItsRangeAndLook) {
  const ArtFile speaker("EQImage.png"), muted("MutedSound.png");
  for (int dpi : {96, 120}) {
    // A narrow work area stacks the text above the bar, a wide one leaves room beside it.
    bool seen[2] = {false, false};
    for (int workWidth : {1024, 1900}) {
      SCOPED_TRACE(testing::Message() << dpi << " DPI, " << workWidth << " wide");
      DisplayPanel panel(dpi, workWidth);
      CQuenbyDlg& dialog = *panel.bench.here.dialog;
      EQVDWindow& window = panel.Displays().levelWindow;
      LevelSteps steps(panel);
      const auto barSize = [&] {
        CRect r;
        window.indicator.GetWindowRect(&r);
        return r.Size();
      };
      const CSize created = barSize();
      const std::string at = "-" + std::to_string(dpi) + "-" + std::to_string(workWidth);
      const auto expect = [&](const char* name, const ArtFile& picture, const std::vector<std::string>& segments) {
        LevelPlaces places = steps.Next();
        EXPECT_EQ(window.indicatorRect, places.bar)
            << RectText(window.indicatorRect) << " for " << RectText(places.bar);
        EXPECT_EQ(window.textRect, places.text) << RectText(window.textRect) << " for " << RectText(places.text);
        ExpectLevelWindow(window, places, picture, segments, std::string("level-") + name + at);
        EXPECT_EQ(window.drawFormat, places.stacked ? static_cast<UINT>(DT_CENTER | DT_SINGLELINE)
                                                    : static_cast<UINT>(DT_LEFT | DT_VCENTER | DT_SINGLELINE));
        seen[places.stacked ? 1 : 0] = true;
        steps.Done(places);
      };

      dialog.OnBassLevelChanged(30);
      panel.Show();
      EXPECT_EQ(window.text, u"Bass");
      EXPECT_EQ(window.indicator.maxPos, 55);
      EXPECT_EQ(window.indicator.unitsPerSegment, 7);
      expect("bass", speaker, SegmentArt(30, 7, true));

      // The speaker's own volume, so that the mute's read of the controls finds nothing else changed.
      platform::SpeakerAudio& speakerAudio = panel.bench.here.session.Machine()->Get<platform::SpeakerAudio>();
      speakerAudio.Volume().SetMixerValue(static_cast<DWORD>(MulDiv(40, 65535, 55)));
      ASSERT_TRUE(panel.bench.WaitFor([&] { return dialog.VolumeLevel() == 40; }));
      EXPECT_EQ(window.text, u"Volume");
      EXPECT_EQ(window.indicator.maxPos, 55);
      expect("volume", speaker, SegmentArt(40, 7, false));

      dialog.SurroundIndicator().SetPos(80);
      dialog.OnLevelChange(0, PodMessage::SurroundUp);
      panel.bench.here.Pump();
      EXPECT_EQ(window.text, u"Surround");
      EXPECT_EQ(window.indicator.maxPos, 100);
      EXPECT_EQ(window.indicator.unitsPerSegment, 14);
      expect("surround", speaker, SegmentArt(80, 14, true));

      // Muting the speaker swaps the picture only; the indicator is never resized.
      platform::AudioControl& mute = speakerAudio.Mute();
      mute.SetLevel(1.0f);
      ASSERT_TRUE(panel.bench.WaitFor([&] { return g_bMuteShown; }));
      panel.Show();
      expect("muted", muted, SegmentArt(80, 14, true));
      mute.SetLevel(0.0f);
      ASSERT_TRUE(panel.bench.WaitFor([&] { return !g_bMuteShown; }));
      expect("unmuted", speaker, SegmentArt(80, 14, true));
      EXPECT_EQ(window.text, u"Surround");
      EXPECT_EQ(barSize(), created);
    }
    EXPECT_TRUE(seen[0] && seen[1]) << dpi;
  }
}

// A muted picture that cannot be read leaves the picture out (its place none, the text from the
// window's edge) and the panel running, without the corrupt-installation message.
TEST(LevelWindow, AnUnreadableMutedPictureIsLeftOut) {
  const ArtFile speaker("EQImage.png");
  DisplayPanel panel(96);
  CQuenbyDlg& dialog = *panel.bench.here.dialog;
  EQVDWindow& window = panel.Displays().levelWindow;
  const HANDLE file = CreateFileW(ArtFile("MutedSound.png").MachinePath().c_str(), GENERIC_WRITE, 0, nullptr,
                                  CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  const char broken[] = "not a picture";
  DWORD written = 0;
  WriteFile(file, broken, sizeof broken, &written, nullptr);
  CloseHandle(file);

  panel.bench.here.session.Machine()->Get<platform::SpeakerAudio>().Mute().SetLevel(1.0f);
  ASSERT_TRUE(panel.bench.WaitFor([&] { return g_bMuteShown; }));
  panel.Show();
  EXPECT_EQ(window.picture.bitmap, nullptr);
  CRect client;
  window.GetClientRect(&client);
  EXPECT_EQ(window.textRect, client);
  const platform::Surface shot = panel_test::DisplayShot(window, "level-unreadable");
  EXPECT_FALSE(shot.At(client.Height() / 2, client.Height() / 2 + 5) == ArtPixel(speaker, 24, 24));
  EXPECT_FALSE(g_bInstallErrorShown);
  EXPECT_TRUE(IsWindow(dialog.m_hWnd));
}

// The surround window's places by the layout's rules: the picture at the left filling the height,
// the text's line above the two icons, which fill the rest of the height at their aspect ratio.
struct SurroundPlaces {
  explicit SurroundPlaces(SurroundVDWindow& window) {
    window.GetClientRect(&client);
    picture = CRect(0, 0, client.Height(), client.Height());
    const int textBottom = panel_test::ExtentAt(window, window.text, window.FontTenths()).cy;
    text = CRect(picture.right, 0, client.right, textBottom);
    effect = CRect(picture.right, textBottom, picture.right + (client.bottom - textBottom), client.bottom);
    headphone = CRect(effect.right + 5, textBottom, effect.right + 5 + effect.Width(), client.bottom);
  }
  CRect client, picture, text, effect, headphone;
};

// The picture, the text's ink inside its line and each icon's centre in its art (or, for none,
// the background showing there).
void ExpectSurroundWindow(SurroundVDWindow& window, const ArtFile* effectArt, const ArtFile* headphoneArt,
                          const std::string& name) {
  const ArtFile picture("SurroundImage.png"), background("VD-BigMid.png");
  const SurroundPlaces places(window);
  EXPECT_EQ(window.textRect, places.text);
  const platform::Surface shot = panel_test::DisplayShot(window, name);
  const int middle = places.client.Height() / 2 + 5;
  EXPECT_EQ(shot.At(places.picture.right - 4, middle), ArtPixel(picture, 24, 24));
  for (const auto& [place, art] : {std::pair{places.effect, effectArt}, std::pair{places.headphone, headphoneArt}}) {
    const CPoint centre = place.CenterPoint();
    EXPECT_EQ(shot.At(centre.x, centre.y), art != nullptr ? ArtPixel(*art, 11, 11) : ArtPixel(background, 4, 60))
        << centre.x << "," << centre.y;
  }
  const CRect ink = panel_test::InkBox(shot, [&](int x, int) { return x >= places.picture.right; });
  ASSERT_FALSE(ink.IsRectEmpty());
  EXPECT_TRUE(places.text.PtInRect(ink.TopLeft()) && places.text.PtInRect(CPoint(ink.right - 1, ink.bottom - 1)))
      << RectText(ink) << " in " << RectText(places.text);
}

// The effect's input mode, read from the effect on XP and from the registry on Vista, picks
// "Stereo" or "Multi".
TEST(SurroundWindow, ShowsTheInputsModeFromItsFirstEventOn) {
  const ArtFile effectOn("icon_stravik_on.png"), effectOff("icon_stravik_off.png");
  const ArtFile headphonesOff("icon_headphones_off.png");
  const struct {
    WindowsVersion version;
    LONG mode;
    const char16_t* text;
  } rows[] = {{WindowsVersion::XP, 8, u"Surround - Stereo"},
              {WindowsVersion::XP, 2, u"Surround - Multi"},
              {WindowsVersion::Vista, 0, u"Surround - Stereo"},
              {WindowsVersion::Vista, 6, u"Surround - Multi"}};
  for (int dpi : {96, 120}) {
    for (const auto& row : rows) {
      SCOPED_TRACE(testing::Message() << dpi << " DPI, mode " << row.mode);
      LevelBench bench(row.version, 6, true, 1, [&](panel_test::PanelSession& session) {
        session.SetDpi(dpi);
        if (row.version != WindowsVersion::Vista) return;
        const BYTE bytes[4] = {static_cast<BYTE>(row.mode == 6 ? 1 : 0), 0, 0, 0};
        session.Machine()->Get<platform::Registry>().SetValueAt(
            u"HKEY_LOCAL_MACHINE\\SOFTWARE\\Stravik Labs\\APO\\MultiChannel", u"MultiChannelState", REG_DWORD, bytes);
      });
      if (bench.effect != nullptr) bench.effect->Manager().SetAMBRMode(row.mode);
      CQuenbyDlg& dialog = *bench.here.dialog;
      SurroundVDWindow& window = dialog.Displays().surroundWindow;
      dialog.ShowLevelMode();
      bench.here.Advance(600ms);
      EXPECT_EQ(window.text, row.text);
      ExpectSurroundWindow(window, g_RegManager.surroundOn != 0 ? &effectOn : &effectOff, &headphonesOff,
                           "surround-" + std::to_string(dpi) + "-" + std::to_string(row.mode));
    }
  }
}

// The effect and headphone events swap the icons between their on and off art and leave the text;
// an icon whose file is gone is left out and the panel runs on.
TEST(SurroundWindow, TheEffectAndHeadphoneEventsChangeOnlyTheIcons) {
  const ArtFile effectOn("icon_stravik_on.png"), effectOff("icon_stravik_off.png");
  const ArtFile headphonesOn("icon_headphones_on.png"), headphonesOff("icon_headphones_off.png");
  for (int dpi : {96, 120}) {
    SCOPED_TRACE(dpi);
    DisplayPanel panel(dpi, 1024, 2);
    CQuenbyDlg& dialog = *panel.bench.here.dialog;
    SurroundVDWindow& window = dialog.Displays().surroundWindow;
    dialog.ShowLevelMode();
    panel.bench.here.Advance(600ms);
    ASSERT_EQ(window.text, u"Surround - Multi");
    const std::string at = "-" + std::to_string(dpi);

    g_RegManager.surroundOn = 0;
    dialog.Displays().ForwardEvent(PodMessage::Surround);
    EXPECT_EQ(window.text, u"Surround - Multi");
    ExpectSurroundWindow(window, &effectOff, &headphonesOff, "surround-effect-off" + at);
    g_RegManager.surroundOn = 1;
    g_RegManager.headPhoneOn = 1;
    dialog.Displays().ForwardEvent(PodMessage::HeadPhoneToggle_40D);
    EXPECT_EQ(window.text, u"Surround - Multi");
    ExpectSurroundWindow(window, &effectOn, &headphonesOn, "surround-headphones-on" + at);

    ASSERT_TRUE(DeleteFileW(headphonesOn.MachinePath().c_str()));
    dialog.Displays().ForwardEvent(PodMessage::HeadPhoneToggle_40D);
    ExpectSurroundWindow(window, &effectOn, nullptr, "surround-headphones-missing" + at);
    EXPECT_EQ(window.headphoneIconRect.Width(), 0);
    EXPECT_FALSE(g_bInstallErrorShown);
    EXPECT_TRUE(IsWindow(dialog.m_hWnd));
  }
}

}  // namespace
