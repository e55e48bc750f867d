// The panel's main dialog: started as a user starts it (what it shows, what it tells the effect and
// the pod, how it ends), and made on the test's own thread where a test drives its messages and
// its timer one step at a time.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "EffectRequests.h"
#include "PanelHere.h"
#include "PanelSession.h"
#include "TransparentButtonDialog.h"
#include "afx/CRichEditCtrl.h"
#include "afx/CWinApp.h"
#include "ambr_library/AmbrPropertySet.h"
#include "ambr_library/HostedManager.h"
#include "platform/audio/KsAudioFilters.h"
#include "platform/devices/HidBus.h"
#include "platform/devices/SimulatedPod.h"
#include "platform/files/FileSystem.h"
#include "platform/gdi/Screenshot.h"
#include "platform/kernel/MachineClock.h"
#include "platform/registry/Registry.h"
#include "platform/user/Input.h"
#include "platform/user/MessageBoxes.h"
#include "platform/user/Screen.h"
#include "speaker/device/StravikVistaObject.h"
#include "speaker/panel/CQuenbyDlg.h"
#include "speaker/panel/LangMFC.h"
#include "speaker/panel/PanelGlobals.h"
#include "speaker/panel/PanelResources.h"
#include "testing/players/SimulatedITunes.h"
#include "testing/players/SimulatedMediaPlayer.h"
#include "testing/players/SimulatedWinamp.h"
#include "win/commctrl.h"
#include "win/ks.h"
#include "win/gdiplus.h"
#include "win/registry.h"
#include "win/resources.h"
#include "win/user.h"

namespace {

using namespace std::chrono_literals;
using panel_test::ArtFile;
using panel_test::EffectSet;
using panel_test::PlugEffect;
using panel_test::SetsReceived;
using panel_test::PanelHere;
using panel_test::PanelSession;
using platform::WindowsVersion;

constexpr char16_t kSettingsKey[] = u"HKEY_CURRENT_USER\\Software\\Tellvarn\\Sonavel";
constexpr COLORREF kAmber = RGB(176, 73, 0);
constexpr COLORREF kHighlight = RGB(253, 253, 200);

// Views the caller's DWORD without copying it, so the value must live for as long as the span is
// in use. The bytes are in the machine's little-endian order, which is how the registry keeps a
// REG_DWORD.
std::span<const BYTE> DwordBytes(const DWORD& value) { return {reinterpret_cast<const BYTE*>(&value), 4}; }

// The panel reads its settings when it starts or is created, so a value meant for the run has to
// be stored before that.
void StoreSetting(PanelSession& session, std::u16string_view name, DWORD value) {
  session.Machine()->Get<platform::Registry>().SetValueAt(kSettingsKey, name, REG_DWORD, DwordBytes(value));
}

// Gives nothing when the value is missing or not four bytes long, so a comparison with a number
// fails for both instead of reading past the data. The top byte is widened before its shift, which
// in plain int would reach the sign bit.
std::optional<DWORD> Dword(PanelSession& session, std::u16string_view key, std::u16string_view name) {
  const auto value = session.Machine()->Get<platform::Registry>().ValueAt(key, name);
  if (!value || value->data.size() != 4) return std::nullopt;
  return static_cast<DWORD>(value->data[0] | (value->data[1] << 8) | (value->data[2] << 16) |
                            (static_cast<DWORD>(value->data[3]) << 24));
}

// A control's rectangle on the screen.
RECT ScreenRect(HWND panel, int id) {
  RECT rect{};
  GetWindowRect(GetDlgItem(panel, id), &rect);
  return rect;
}

// Started as a user starts it, then shown and painted.
HWND StartPanel(PanelSession& session, std::u16string arguments = u"") {
  session.Start(std::move(arguments));
  HWND panel = session.WaitForPanel();
  if (panel == nullptr) return panel;
  // Shown with nothing left to paint, and the display windows its start shows done fading in: no
  // thread of the panel draws while the test reads the screen, and the panel has had the time
  // for its first paint, which its thread may ask for a moment after it showed it.
  const auto displaysFading = [&] {
    // The display windows are told apart from the session's others by title. One holds the start
    // up while it is visible and has no alpha set or one below 235; a hidden one, as with
    // mDisplayAllowed at 0, does not.
    for (HWND window : session.Windows()) {
      WCHAR title[32] = {};
      GetWindowTextW(window, title, 32);
      const std::u16string_view name(title);
      BYTE alpha = 0;
      DWORD flags = 0;
      if ((name == u"EQWindow" || name == u"NowPlayinWindow" || name == u"SurroundWindow") && IsWindowVisible(window) &&
          GetLayeredWindowAttributes(window, nullptr, &alpha, &flags) && ((flags & LWA_ALPHA) == 0 || alpha < 235))
        return true;
    }
    return false;
  };
  // A control whose paint has begun has nothing left to paint either: the state must hold for a
  // few steps of the clock, each with a moment of real time for the panel's thread.
  int quiet = 0;
  session.AdvanceUntil([&] {
    // Counts quiet steps in a row: one step with something to paint or a display still fading sets
    // it back to 0, so five good steps spread over a longer time are not enough.
    quiet = PanelSession::Painted(panel) && !displaysFading() ? quiet + 1 : 0;
    return quiet >= 5;
  });
  return panel;
}

// Runs all four pairs of Windows version and dpi, each in a session of its own, and reads one
// screenshot per pair. The window's place and the logo's offset change with the dpi, while the art
// is compared pixel for pixel at its own size.
TEST(MainDialog, ShowsItsSkinTopmostWhereCenterPanelPutsIt) {
  const ArtFile background("New_window_base.png");
  const ArtFile logo("../res/Logo.png");
  const ArtFile minimize("button_minimize_normal.png");
  const ArtFile browseLeft("dig_button_left_normal.png");
  const ArtFile browseMid("dig_button_mid_normal.png");
  const ArtFile browseRight("dig_button_right_normal.png");
  for (WindowsVersion version : {WindowsVersion::XP, WindowsVersion::Vista}) {
    for (int dpi : {96, 120}) {
      SCOPED_TRACE(dpi);
      SCOPED_TRACE(static_cast<int>(version));
      PanelSession session;
      session.SetVersion(version);
      session.SetDpi(dpi);
      session.SetScreenSize(1280, 1024);
      // The work area is 30 pixels shorter than the screen. Centring on the screen's 1024 instead
      // would put the panel 15 pixels lower at 96 dpi, so the two can be told apart.
      session.Machine()->Get<platform::Screen>().SetWorkArea(RECT{0, 0, 1280, 994});
      // No display window may draw while the test reads the screen.
      StoreSetting(session, u"mDisplayAllowed", 0);
      HWND panel = StartPanel(session);
      ASSERT_NE(panel, nullptr);

      const double scale = dpi / 96.0;
      // Halves are whole numbers, and the scale comes last and cuts the fraction. Art 601 pixels
      // wide at 120 dpi would give (640 - 300) * 1.25 = 425.
      const int x = static_cast<int>((1280 / 2 - background.Width() / 2) * scale);
      const int y = static_cast<int>((994 / 2 - background.Height() / 2) * scale);
      RECT frame{};
      GetWindowRect(panel, &frame);
      EXPECT_EQ(frame.left, x);
      EXPECT_EQ(frame.top, y);
      EXPECT_NE(GetWindowLongW(panel, GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
      EXPECT_NE(GetWindowLongW(panel, GWL_EXSTYLE) & WS_EX_TOOLWINDOW, 0);
      WCHAR title[32] = {};
      GetWindowTextW(panel, title, 32);
      EXPECT_EQ(std::u16string_view(title), u"Sonavel");
      EXPECT_TRUE(IsWindowVisible(panel));

      const platform::Surface shot = panel_test::ThroughPng(
          platform::Screenshot::Screen(),
          "panel-" + std::string(version == WindowsVersion::XP ? "xp-" : "vista-") + std::to_string(dpi));
      // Left of the panel.
      const platform::Bgra desktop = shot.At(2, shot.Height() / 2);
      // Without this a panel that was never drawn would pass the checks of the key pixels, which
      // expect the desktop's colour.
      ASSERT_NE(shot.At(x + background.Width() / 2, y + background.Height() / 2), desktop);

      // The background: key pixels show the desktop, the others the art, wherever no control lies.
      const int logoX = 159 - static_cast<int>(logo.Width() * scale) / 2;
      const int logoY = 568 - (static_cast<int>(logo.Height() * scale) * 7) / 4;
      // Takes a screen point and tests it against the visible children, with one pixel to spare on
      // every side: a window's right and bottom lie just outside it, so <= is that spare pixel
      // there.
      const auto underChild = [&](int px, int py) {
        for (HWND child = GetWindow(panel, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
          RECT r{};
          GetWindowRect(child, &r);
          if (IsWindowVisible(child) && px >= r.left - 1 && px <= r.right && py >= r.top - 1 && py <= r.bottom) return true;
        }
        return false;
      };
      // The logo is painted on the skin and is no child window, so its rectangle is added by hand.
      // It is left out of underChild because the logo's own check needs those pixels.
      const auto underControl = [&](int px, int py) {
        return underChild(px, py) ||
               (px >= x + logoX && px < x + logoX + logo.Width() && py >= y + logoY && py < y + logoY + logo.Height());
      };
      int keyed = 0, drawn = 0;
      for (int ay = 0; ay < background.Height(); ay += 13) {
        for (int ax = 0; ax < background.Width(); ax += 11) {
          if (underControl(x + ax, y + ay)) continue;
          const unsigned char* art = background.Rgba(ax, ay);
          const platform::Bgra seen = shot.At(x + ax, y + ay);
          // The art marks its see-through parts with one opaque colour: 198, 114, 242. Pixels with
          // an alpha other than 255 belong to neither case and are not compared.
          if (art[0] == 198 && art[1] == 114 && art[2] == 242 && art[3] == 255) {
            EXPECT_EQ(seen, desktop) << ax << "," << ay;
            ++keyed;
          } else if (art[3] == 255) {
            EXPECT_EQ(seen, (platform::Bgra{art[2], art[1], art[0], 255})) << ax << "," << ay;
            ++drawn;
          }
        }
      }
      // The loop skips what controls cover, so these counts make sure that enough samples of both
      // kinds were really compared.
      EXPECT_GT(keyed, 100);
      EXPECT_GT(drawn, 1000);

      // The logo in its own colour at the scaled formula's place, where no control covers it.
      int logoSeen = 0;
      for (int ly = 0; ly < logo.Height(); ly += 3) {
        for (int lx = 0; lx < logo.Width(); lx += 3) {
          const unsigned char* p = logo.Rgba(lx, ly);
          if (p[3] != 255 || underChild(x + logoX + lx, y + logoY + ly)) continue;
          EXPECT_EQ(shot.At(x + logoX + lx, y + logoY + ly), (platform::Bgra{p[2], p[1], p[0], 255})) << lx << "," << ly;
          ++logoSeen;
        }
      }
      EXPECT_GT(logoSeen, 20);

      // The minimise art centred in its button.
      const RECT minimizeRect = ScreenRect(panel, IDC_MINIMIZE);
      EXPECT_EQ(panel_test::CentredImageCentre(shot, minimizeRect, minimize),
                (platform::Bgra{minimize.Rgba(minimize.Width() / 2, minimize.Height() / 2)[2],
                                minimize.Rgba(minimize.Width() / 2, minimize.Height() / 2)[1],
                                minimize.Rgba(minimize.Width() / 2, minimize.Height() / 2)[0], 255}));

      // Browse: its end slices at its ends, the middle's first column between them.
      const RECT browse = ScreenRect(panel, IDC_BROWSE);
      const auto opaque = [](const ArtFile& art, int ax, int ay) {
        const unsigned char* p = art.Rgba(ax, ay);
        return platform::Bgra{p[2], p[1], p[0], 255};
      };
      EXPECT_EQ(shot.At(browse.left + 1, browse.top + 2), opaque(browseLeft, 1, 2));
      EXPECT_EQ(shot.At(browse.right - browseRight.Width() + 1, browse.top + 2), opaque(browseRight, 1, 2));
      EXPECT_EQ(shot.At(browse.left + browseLeft.Width() + 3, browse.top + 2), opaque(browseMid, 0, 2));

      // Each label's text in amber inside its own rectangle, none around it.
      const struct {
        int id;
        UINT text;
      } labels[] = {{IDC_VOLUME_LABEL, IDS_VOLUME}, {IDC_TREBLE_LABEL, IDS_TREBLE}, {IDC_BASS_LABEL, IDS_BASS},
                    {IDC_CENTER_LABEL, IDS_CENTER}, {IDC_SURROUND_LABEL, IDS_SURROUND}, {IDC_TITLE, IDS_PANEL_TITLE},
                    {IDC_DISPLAY_LABEL, IDS_DISPLAY_MODE}};
      for (const auto& label : labels) {
        WCHAR text[64] = {};
        GetWindowTextW(GetDlgItem(panel, label.id), text, 64);
        EXPECT_EQ(CString(text), LoadLangString(label.text, platform::MainModule())) << label.id;
        const RECT inside = ScreenRect(panel, label.id);
        EXPECT_GT(panel_test::CountOf(shot, inside, kAmber), 0) << label.id;
        const RECT around{inside.left - 6, inside.top - 6, inside.right + 6, inside.bottom + 6};
        // Widening by 6 pixels on each side must not add a single amber pixel; equal counts
        // therefore mean that no text spills over its label.
        EXPECT_EQ(panel_test::CountOf(shot, around, kAmber), panel_test::CountOf(shot, inside, kAmber)) << label.id;
      }
      // The Music page is the selected one.
      EXPECT_GT(panel_test::CountOf(shot, ScreenRect(panel, IDC_MUSIC_PAGE), kHighlight), 0);
      EXPECT_EQ(panel_test::CountOf(shot, ScreenRect(panel, IDC_VIDEO_PAGE), kHighlight), 0);
      session.End();
    }
  }
}

// The requests the driver receives are the evidence. The first two must come in this order; the
// headphone state only has to be somewhere among the start's requests.
TEST(MainDialog, TheStoredEffectStatesReachTheEffectAtStart) {
  using Id = ambr::AmbrPropertyId;
  const auto id = [](Id property) { return static_cast<ULONG>(property); };
  for (DWORD headphones : {0u, 1u}) {
    PanelSession session;
    session.SetVersion(WindowsVersion::XP);
    auto driver = PlugEffect(session);
    // The value names are spelled as the panel reads and saves them; under another spelling the
    // setting would go unnoticed.
    StoreSetting(session, u"SurrounOn", 1);
    StoreSetting(session, u"HeadPhoneOn", headphones);
    HWND panel = StartPanel(session);
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(panel, IDC_EFFECT)));
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(panel, IDC_HEADPHONES)));
    const std::vector<EffectSet> atStart = SetsReceived(*driver);
    ASSERT_GE(atStart.size(), 3u);
    EXPECT_EQ(atStart[0], (EffectSet{id(Id::LowvaneFrontEnable), 0}));
    EXPECT_EQ(atStart[1], (EffectSet{id(Id::Enable), 1}));
    bool outputMode = false;
    for (const EffectSet& set : atStart) outputMode |= set == EffectSet{id(Id::OutputMode), static_cast<LONG>(headphones)};
    EXPECT_TRUE(outputMode) << headphones;

    // Forgets the start's requests, so what is read after the end was sent from here on.
    driver->ClearRequests();
    session.End();
    // Saved before the effect was switched off: the stored state is the one the user left.
    EXPECT_EQ(Dword(session, kSettingsKey, u"SurrounOn"), 1u);
    const std::vector<EffectSet> atEnd = SetsReceived(*driver);
    ASSERT_FALSE(atEnd.empty());
    EXPECT_EQ(atEnd.back(), (EffectSet{id(Id::Enable), 0}));
  }
}

// No driver is plugged: on Vista the panel writes the effect's states to values under the machine
// key, named by property index. 0 is the enable state and 4 the headphone one.
TEST(MainDialog, OnVistaTheEffectIsItsRegistryValues) {
  PanelSession session;
  session.SetVersion(WindowsVersion::Vista);
  auto& registry = session.Machine()->Get<platform::Registry>();
  // Set before the start, as the values lie under HKEY_LOCAL_MACHINE, which an ordinary user may
  // not write.
  registry.SetUserIsAdministrator(true);
  const std::u16string ambiora = u"HKEY_LOCAL_MACHINE\\Software\\Stravik Labs\\APO\\Ambiora";
  const DWORD one = 1;
  // Starts at 1, the opposite of the stored setting, so a 0 after the start can only have been
  // written by the panel.
  registry.SetValueAt(ambiora, MakeApoValueName(kAmbrApoPropertyKey, 0), REG_DWORD, DwordBytes(one));
  StoreSetting(session, u"SurrounOn", 0);
  StoreSetting(session, u"HeadPhoneOn", 1);
  ASSERT_NE(StartPanel(session), nullptr);
  EXPECT_EQ(Dword(session, ambiora, MakeApoValueName(kAmbrApoPropertyKey, 0)), 0u);
  // Headphones follow the effect: with it off they are off too.
  EXPECT_EQ(Dword(session, ambiora, MakeApoValueName(kAmbrApoPropertyKey, 4)), 0u);
  // Changes the store behind the running panel's back. The end must not take this 1 over.
  StoreSetting(session, u"SurrounOn", 1);
  session.End();
  EXPECT_EQ(Dword(session, ambiora, MakeApoValueName(kAmbrApoPropertyKey, 0)), 0u);
  EXPECT_EQ(Dword(session, kSettingsKey, u"SurrounOn"), 0u);  // the run's state, saved over the store
}

TEST(MainDialog, WithoutTheSpeakerFilterTheEffectButtonsShowTheirDisabledArt) {
  const ArtFile effectOff("icon_stravik_disabled.png");
  const ArtFile headphonesOff("icon_headphones_disabled.png");
  PanelSession session;
  session.SetVersion(WindowsVersion::XP);
  StoreSetting(session, u"mDisplayAllowed", 0);
  HWND panel = StartPanel(session);
  ASSERT_NE(panel, nullptr);
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(panel, IDC_EFFECT)));
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(panel, IDC_HEADPHONES)));
  const platform::Surface shot = panel_test::ThroughPng(platform::Screenshot::Screen(), "panel-no-effect");
  const auto centre = [](const ArtFile& art) {
    const unsigned char* p = art.Rgba(art.Width() / 2, art.Height() / 2);
    return platform::Bgra{p[2], p[1], p[0], 255};
  };
  EXPECT_EQ(panel_test::CentredImageCentre(shot, ScreenRect(panel, IDC_EFFECT), effectOff), centre(effectOff));
  const RECT headphones = ScreenRect(panel, IDC_HEADPHONES);
  // This icon sits at the left of its button instead of its middle, so it is looked up with the
  // other helper, which is given the icon's height.
  EXPECT_EQ(panel_test::LeftImageCentre(shot, headphones, headphonesOff, headphonesOff.Height()), centre(headphonesOff));
  session.End();
}

TEST(MainDialog, APodPluggedBeforeOrAfterStartIsAskedForItsStatus) {
  for (bool before : {true, false}) {
    PanelSession session;
    platform::SimulatedPod& pod = session.Machine()->Get<platform::HidBus>().AddPod();
    if (before) pod.Plug();
    ASSERT_NE(StartPanel(session), nullptr);
    // The plug waits for the panel, which waits 500 ms of the clock that this thread moves on
    // before it asks again: the start's request and then the arrival's.
    std::atomic<bool> plugged{before};
    std::jthread plugging;
    // On this thread the call would never return, as nothing would be left to move the clock.
    if (!before) plugging = std::jthread([&] {
        pod.Plug();
        plugged = true;
      });
    const std::size_t requests = before ? 1 : 2;
    ASSERT_TRUE(session.AdvanceUntil([&] { return plugged && pod.WaitForOutputReports(requests, 1ms); })) << before;
    // An arrival may still be waiting its 500 ms when the panel is closed.
    std::atomic<bool> ended{false};
    // End keeps this thread busy, so another has to move the clock while it waits. The flag is set
    // only after End has returned, and it must be set before the scope ends: the jthread joins
    // there and would otherwise loop for good.
    std::jthread clock([&] {
      while (!ended) {
        session.Machine()->Get<platform::MachineClock>().Advance(10ms);
        std::this_thread::sleep_for(1ms);
      }
    });
    session.End();
    ended = true;
    EXPECT_EQ(pod.OpenHandles(), 0);  // the link's threads stopped with the panel
  }
}

TEST(MainDialog, AMissingBackgroundSaysSoOnceInTheRunsLanguageAndEnds) {
  PanelSession session;
  session.SetUserLanguage(MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN));
  auto& files = session.Machine()->Get<platform::FileSystem>();
  std::filesystem::remove(files.HostPath(std::u16string(PanelSession::kArtFolder) + u"\\New_window_base.png"));
  session.Start(u"");
  // The panel closes itself at its start: the run ends without anyone closing it.
  EXPECT_TRUE(session.AdvanceUntil([&] { return !session.Running(); }));
  session.End();
  const auto boxes = session.Machine()->Get<platform::MessageBoxes>().Shown();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].type, static_cast<UINT>(MB_ICONEXCLAMATION));
  WCHAR german[128] = {};
  // The size is given in bytes, not characters: sizeof gives 256 for the 128 characters. The
  // result must be positive, or the comparison below would be with an empty text.
  ASSERT_GT(FindLangString(IDS_INSTALLATION_CORRUPT, MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN), platform::MainModule(),
                           german, sizeof(german)),
            0);
  EXPECT_EQ(boxes[0].text, german);
}

TEST(MainDialog, DraggingMovesThePanelByTheMouseAndEnterOrEscLeaveItOpen) {
  PanelSession session;
  HWND panel = StartPanel(session);
  ASSERT_NE(panel, nullptr);
  RECT before{};
  GetWindowRect(panel, &before);
  auto& input = session.Machine()->Get<platform::Input>();
  const POINT grip{before.left + 300, before.top + 560};
  // The grip has to lie on bare skin: over a child control the press would go to the control and
  // the panel would not move.
  ASSERT_EQ(WindowFromPoint(grip), panel);
  input.MoveTo(grip);
  input.ButtonDown(VK_LBUTTON);
  // A condition that is never true just lets time pass, so the panel's thread can take in each
  // mouse message before the next.
  session.AdvanceUntil([] { return false; }, 10ms, 20ms);
  input.MoveTo(POINT{grip.x - 40, grip.y + 25});
  session.AdvanceUntil([] { return false; }, 10ms, 20ms);
  // The end point is 30 left of and 5 below the grip. The detour over -40, +25 shows that the
  // panel follows the mouse's place and that no part of an earlier move is left over.
  input.MoveTo(POINT{grip.x - 30, grip.y + 5});
  session.AdvanceUntil([] { return false; }, 10ms, 20ms);
  input.ButtonUp(VK_LBUTTON);
  RECT after{};
  ASSERT_TRUE(session.AdvanceUntil([&] {
    GetWindowRect(panel, &after);
    return after.left == before.left - 30 && after.top == before.top + 5;
  })) << after.left << "," << after.top;

  for (int key : {VK_RETURN, VK_ESCAPE}) {
    // A key press goes to the foreground window. By default Enter and Esc end a dialog as OK and
    // Cancel, which this one must not do.
    SetForegroundWindow(panel);
    input.Press(key);
    session.AdvanceUntil([] { return false; }, 10ms, 50ms);
    EXPECT_TRUE(IsWindow(panel)) << key;
    EXPECT_TRUE(IsWindowVisible(panel)) << key;
  }
  session.End();
}

TEST(MainDialog, TheTickFillsTheRecordFromWinampInFront) {
  PanelHere here;
  here.Create();
  here.Advance(500ms);
  EXPECT_EQ(here.dialog->ActivePlayer(), nullptr);
  EXPECT_EQ(here.dialog->NowPlaying(), TrackInfo());

  players::SimulatedWinamp winamp;
  winamp.Install();
  ASSERT_TRUE(winamp.Start());
  winamp.Play({u"Title", u"Artist", u"", 12, 200, 10, u""});
  winamp.BringToTop();
  // Gives the tick up to ten rounds, a second of the clock, to notice the player; the checks after
  // the loop fail if it does not.
  for (int tick = 0; tick < 10 && here.dialog->NowPlaying().title != u"Title"; ++tick) here.Advance(100ms);
  CMediaControl* winAmpManager = here.dialog->Players().FindPlayerByName(u"Winamp");
  EXPECT_EQ(here.dialog->ActivePlayer(), winAmpManager);
  EXPECT_EQ(winAmpManager->GetState(), CMediaControl::Connected);
  EXPECT_EQ(here.dialog->NowPlaying().artist, u"Artist");
  EXPECT_EQ(here.dialog->NowPlaying().title, u"Title");
  EXPECT_EQ(here.dialog->NowPlaying().number, 12);
  here.dialog->DestroyWindow();
}

// The ticks that connect the manager named `name` to its running player; false when they do not.
bool TickUntilConnected(PanelHere& here, LPCWSTR name) {
  // The name has to be one the panel has a manager for, as the pointer is used unchecked. Twenty
  // ticks are at most two seconds of the clock; the final test decides, so a connection made by
  // the last tick still counts.
  CMediaControl* manager = here.dialog->Players().FindPlayerByName(name);
  for (int tick = 0; tick < 20 && manager->GetState() != CMediaControl::Connected; ++tick) here.Advance(100ms);
  return manager->GetState() == CMediaControl::Connected;
}

// Covers both ways of leaving: the player still there when the tick handles the announced quit,
// and the player crashed between the announcement and the tick.
TEST(MainDialog, TheTickLetsWindowsMediaPlayerGoWhenItAnnouncesItQuits) {
  for (bool windowGone : {false, true}) {
    PanelHere here;
    players::SimulatedMediaPlayer player;
    player.Install();  // before the panel: its manager reads the installed version when it is made
    here.Create();
    ASSERT_TRUE(player.Start());
    player.Play({u"Title", u"Artist", u"", 1, 200, 10, u""});
    CMediaControl* manager = here.dialog->Players().FindPlayerByName(u"Windows Media Player 9+");
    ASSERT_TRUE(TickUntilConnected(here, u"Windows Media Player 9+"));
    for (int tick = 0; tick < 4; ++tick) here.Advance(100ms);
    // Only the announcement, which reaches the manager through the pump and sets its flag; letting
    // go is left to the next tick. That gap is where the crash is put in.
    player.CloseToControl();
    here.Pump();
    ASSERT_EQ(manager->GetQuitRequested(), 1);
    if (windowGone) player.Crash();
    here.Advance(100ms);
    if (windowGone) {
      EXPECT_EQ(manager->GetQuitRequested(), 0);
    } else {
      // Stopped, then let go: the player, which only waited for its control, ends.
      EXPECT_NE(manager->GetState(), CMediaControl::Connected);
      EXPECT_TRUE(player.WaitUntilEnded(5000));
      const auto calls = player.Calls();
      EXPECT_NE(std::find(calls.begin(), calls.end(), u"stop"), calls.end());
    }
    // The managers go before the player whose control they may still hold.
    here.dialog->DestroyWindow();
    here.dialog.reset();
  }
}

TEST(MainDialog, TheTickLetsITunesGoWhenItAnnouncesItQuits) {
  for (bool windowGone : {false, true}) {
    PanelHere here;
    players::SimulatedITunes itunes;
    itunes.Install();
    here.Create();
    ASSERT_TRUE(itunes.Start());
    CMediaControl* manager = here.dialog->Players().FindPlayerByName(u"iTunes 4.5+");
    ASSERT_TRUE(TickUntilConnected(here, u"iTunes 4.5+"));
    // The count of connections is the measure of letting go, so it must be 1 before the quit for
    // the 0 afterwards to mean anything.
    ASSERT_EQ(itunes.Connections(), 1u);
    itunes.FireEvent(ITEventAboutToPromptUserToQuit);
    here.Pump();
    ASSERT_EQ(manager->GetQuitRequested(), 1);
    if (windowGone) itunes.Crash();
    here.Advance(100ms);
    if (windowGone) {
      EXPECT_EQ(manager->GetQuitRequested(), 0);
    } else {
      EXPECT_EQ(itunes.Connections(), 0u);
      EXPECT_NE(manager->GetState(), CMediaControl::Connected);
    }
    here.dialog->DestroyWindow();
    here.dialog.reset();
  }
}

TEST(MainDialog, ItsEndLetsGoOfTheITunesPeer) {
  PanelHere here;
  players::SimulatedITunes itunes;
  itunes.Install();
  here.Create();
  ASSERT_TRUE(itunes.Start());
  ASSERT_TRUE(TickUntilConnected(here, u"iTunes 4.5+"));
  ASSERT_EQ(itunes.Connections(), 1u);
  // Only the window is destroyed here. The dialog object stays alive, so its manager can still be
  // asked for its state; it is freed after that, while itunes still exists.
  here.dialog->DestroyWindow();
  EXPECT_EQ(itunes.Connections(), 0u);
  EXPECT_NE(here.dialog->Players().FindPlayerByName(u"iTunes 4.5+")->GetState(), CMediaControl::Connected);
  here.dialog.reset();
}

TEST(MainDialog, WinampsStreamUrlAnswerReachesItsManagerThroughTheDialog) {
  PanelHere here;
  here.Create();
  players::SimulatedWinamp winamp;
  winamp.Install();
  ASSERT_TRUE(winamp.Start());
  winamp.SetPanelTitle(u"Sonavel");
  winamp.BringToTop();
  for (int tick = 0; tick < 3; ++tick) here.Advance(100ms);
  CMediaControl* manager = here.dialog->Players().FindPlayerByName(u"Winamp");
  ASSERT_EQ(manager->GetState(), CMediaControl::Connected);

  using Answer = players::SimulatedWinamp::StreamUrlAnswer;
  using Answerer = players::SimulatedWinamp::Answerer;
  const auto radio = players::SimulatedWinamp::UrlBytes(u"http://radio.example/live");
  // Sets up the answer that the manager's request will get; the request itself is made by the next
  // line, and the URL comes back through the dialog before it returns.
  winamp.AnswerStreamUrl(Answer{Answerer::Winamp, players::SimulatedWinamp::After::Return, 1125, radio});
  EXPECT_EQ(manager->GetCurrentStreamUrl().Str(), u"http://radio.example/live");
  // Outside a request, or from another program during one, the dialog's answer is no.
  EXPECT_EQ(winamp.SendAnswerNow(), FALSE);
  winamp.AnswerStreamUrl(Answer{Answerer::OtherProgram, players::SimulatedWinamp::After::Return, 1125, radio});
  // No valid answer will come, so the manager waits until its time is up. This thread is inside
  // that call and cannot advance the clock by hand; it has to run by itself.
  here.session.Machine()->Get<platform::MachineClock>().SetMode(platform::MachineClock::Mode::AutoAdvance);
  EXPECT_EQ(manager->GetCurrentStreamUrl().Str(), u"");
  here.dialog->DestroyWindow();
}

TEST(MainDialog, ToolTipsComeFromTheToolsIdOnlyInTheWideFormAndWhenSwitchedOn) {
  for (DWORD on : {1u, 0u}) {
    PanelHere here;
    StoreSetting(here.session, u"mToolTipsOn", on);
    here.Create();
    // A plain parent for children that carry the panel's control ids: the text must depend on the
    // id alone, not on the window being one of the panel's own.
    HWND tools = CreateWindowExW(0, u"Static", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    const struct {
      int id;
      const char16_t* text;  // null: none
    } table[] = {{175, u"Drag to change the volume"},     {176, u"Drag to change the treble"},
                 {177, u"Drag to change the bass"},       {178, u"Drag to change the center level"},
                 {179, u"Drag to change the surround level"}, {1000, u"Hide the panel in the notification area"},
                 {1005, u"Turn headphone mode on or off"}, {1030, u"Choose the program for music"},
                 {1034, u"Turn the surround effect on or off"}, {1035, u"Choose the program for video"},
                 {1044, u"Choose the program for photos"}, {1001, nullptr},
                 {1024, nullptr}};
    for (const auto& row : table) {
      HWND tool = CreateWindowExW(0, u"Static", u"", WS_CHILD, 0, 0, 5, 5, tools, reinterpret_cast<HMENU>(row.id),
                                  nullptr, nullptr);
      for (UINT code : {TTN_NEEDTEXTW, TTN_NEEDTEXTA}) {
        // TTF_IDISHWND says that idFrom holds a window handle, so the dialog has to get the
        // control's id from that window. lpszText starts as null, so a text in it was put there by
        // the handler.
        NMTTDISPINFOW info{};
        info.hdr.hwndFrom = tools;
        info.hdr.idFrom = reinterpret_cast<UINT_PTR>(tool);
        info.hdr.code = code;
        info.uFlags = TTF_IDISHWND;
        info.lpszText = nullptr;
        EXPECT_EQ(SendMessageW(*here.dialog, WM_NOTIFY, info.hdr.idFrom, reinterpret_cast<LPARAM>(&info)), 0);
        // All three must hold: the setting on, the wide request and an id with a text. 1001 and
        // 1024 are ids without one.
        const bool wanted = on != 0 && code == TTN_NEEDTEXTW && row.text != nullptr;
        if (wanted) {
          ASSERT_NE(info.lpszText, nullptr) << row.id;
          EXPECT_EQ(std::u16string_view(info.lpszText), row.text) << row.id;
        } else {
          EXPECT_EQ(info.lpszText, nullptr) << row.id << " " << on << " " << (code == TTN_NEEDTEXTA);
        }
      }
    }
    DestroyWindow(tools);
  }
}

TEST(MainDialog, ADisplayChangeReadsTheWorkAreaAgain) {
  PanelHere here;
  here.Create();
  // The simulated screen changes first, since the message makes the dialog read the area at once.
  // The message says 800 by 600, so a bottom of 570 can only come from the work area.
  here.session.Machine()->Get<platform::Screen>().SetWorkArea(RECT{0, 0, 800, 570});
  SendMessageW(*here.dialog, WM_DISPLAYCHANGE, 32, MAKELPARAM(800, 600));
  EXPECT_EQ(g_rcWorkArea.right, 800);
  EXPECT_EQ(g_rcWorkArea.bottom, 570);
  // The display windows are made anew on it: the level window at its bottom left.
  RECT level{};
  GetWindowRect(here.dialog->Displays().levelWindow, &level);
  EXPECT_EQ(level.left, 0);
  // Whole-number division: 570 / 8 is 71, so the top is 499, and 800 / 3 is 266.
  EXPECT_EQ(level.top, 570 - 570 / 8);
  EXPECT_EQ(level.right, 800 / 3);
  EXPECT_EQ(level.bottom, 570);
  here.dialog->DestroyWindow();
}

// A label's new text repaints only the skin under the label; a button repainted after that still
// shows the skin under it, not the empty rest of that partial picture.
TEST(MainDialog, AButtonKeepsItsSkinAfterAPartialRepaint) {
  PanelHere here;
  here.Create();
  HWND panel = *here.dialog;
  ShowWindow(panel, SW_SHOW);
  UpdateWindow(panel);
  here.Pump();
  const auto skinRightOf = [&](int id) {
    RECT place{};
    GetWindowRect(GetDlgItem(panel, id), &place);
    MapWindowPoints(nullptr, panel, reinterpret_cast<POINT*>(&place), 2);
    const platform::Surface shot = platform::Screenshot::Window(panel);
    return shot.At(place.right - 2, (place.top + place.bottom) / 2);
  };
  const platform::Bgra before = skinRightOf(IDC_APP_PANDORA);
  // The label's change makes the panel paint a part of itself only; the pump lets that finish
  // before the button is repainted alone.
  SetWindowTextW(GetDlgItem(panel, IDC_VOLUME_LABEL), u"Loud");
  here.Pump();
  RedrawWindow(GetDlgItem(panel, IDC_APP_PANDORA), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  here.Pump();
  EXPECT_EQ(skinRightOf(IDC_APP_PANDORA), before);
  here.dialog->DestroyWindow();
}

TEST(MainDialog, TheDisplayButtonFlipsTheSettingAndItsCaption) {
  PanelHere here;
  StoreSetting(here.session, u"mDisplayAllowed", 1);
  here.Create();
  HWND button = GetDlgItem(*here.dialog, IDC_DISPLAY_ON_OFF);
  const auto caption = [&] {
    WCHAR text[16] = {};
    GetWindowTextW(button, text, 16);
    return std::u16string(text);
  };
  EXPECT_EQ(caption(), u"On");
  // Starts from On and clicks three times, so both directions are seen and the run ends at Off,
  // unlike the stored 1. The 0 read after the window is destroyed is therefore the saved state of
  // the run.
  for (const char16_t* expected : {u"Off", u"On", u"Off"}) {
    SendMessageW(*here.dialog, WM_COMMAND, MAKEWPARAM(IDC_DISPLAY_ON_OFF, BN_CLICKED), reinterpret_cast<LPARAM>(button));
    EXPECT_EQ(caption(), expected);
    EXPECT_EQ(g_RegManager.displayAllowed, std::u16string_view(expected) == u"On" ? 1u : 0u);
  }
  here.dialog->DestroyWindow();
  EXPECT_EQ(Dword(here.session, kSettingsKey, u"mDisplayAllowed"), 0u);
}

TEST(MainDialog, ConstructionDefaultsTheButtonPresetsAndKeepsStoredOnes) {
  PanelHere here;
  // The dialog reads its presets through the application object, so one with the right key and
  // name must exist before the dialog is made. The two make up the path Software, key, name used
  // below.
  struct App : CWinApp {
    App() : CWinApp(u"Sonavel") {}
  } app;
  app.SetRegistryKey(u"Tellvarn");
  const DWORD stored = 2500;
  here.session.Machine()->Get<platform::Registry>().SetValueAt(
      u"HKEY_CURRENT_USER\\Software\\Tellvarn\\Sonavel\\Button Presets", u"RecordTimer", REG_DWORD, DwordBytes(stored));
  {
    // Only constructed, never given a window: the presets are read and filled in by the
    // constructor alone. The inner scope destroys it before the global pointer is checked.
    CQuenbyDlg dialog(false);
    EXPECT_EQ(dialog.RecordTimer(), 2500);
    EXPECT_EQ(dialog.IconDisplayTime(), 3000);
    EXPECT_EQ(dialog.ImmediateIconDisplay(), 1);
    EXPECT_EQ(g_pMainDlg, &dialog);
  }
  // A skin load after the panel went finds nothing to close.
  EXPECT_EQ(g_pMainDlg, nullptr);
  const std::u16string presets = u"HKEY_CURRENT_USER\\Software\\Tellvarn\\Sonavel\\Button Presets";
  EXPECT_EQ(Dword(here.session, presets, u"IconDisplayTime"), 3000u);
  EXPECT_EQ(Dword(here.session, presets, u"ImmediateIconDisplay"), 1u);
  EXPECT_EQ(Dword(here.session, presets, u"RecordTimer"), 2500u);
}

}  // namespace
