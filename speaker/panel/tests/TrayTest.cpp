// The panel in the notification area, started as a user starts it: hidden into its icon and
// brought back, by the icon, its own minimise button, the restore message and a second instance.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "EffectRequests.h"
#include "PanelSession.h"
#include "TransparentButtonDialog.h"
#include "ambr_library/AmbrPropertySet.h"
#include "platform/devices/HidBus.h"
#include "platform/devices/SimulatedPod.h"
#include "platform/gdi/Screenshot.h"
#include "platform/kernel/MachineClock.h"
#include "platform/menus/Menus.h"
#include "platform/registry/Registry.h"
#include "platform/shell/NotificationArea.h"
#include "platform/user/Input.h"
#include "platform/user/Screen.h"
#include "speaker/panel/CQuenbyDlg.h"
#include "speaker/panel/PanelGlobals.h"
#include "speaker/device/PodMessage.h"
#include "speaker/device/StravikVistaObject.h"
#include "speaker/panel/PanelResources.h"
#include "win/registry.h"
#include "win/user.h"

namespace {

using namespace std::chrono_literals;
using panel_test::EffectSet;
using panel_test::PanelSession;
using platform::NotificationArea;
using platform::WindowsVersion;

constexpr UINT kTrayCallback = 0x8064;

NotificationArea& Tray(PanelSession& session) { return session.Machine()->Get<NotificationArea>(); }

bool ShownAtFullSize(HWND panel) { return IsWindowVisible(panel) && !IsIconic(panel); }

// The top-level windows titled "Sonavel", of every program.
int PanelsOnTheMachine() {
  int count = 0;
  for (HWND window = FindWindowW(nullptr, u"Sonavel"); window != nullptr;
       window = FindWindowExW(nullptr, window, nullptr, u"Sonavel"))
    ++count;
  return count;
}

// Starts the program with "Minimize" and waits for its icon, watching that the panel never shows
// at its full size meanwhile; the panel, null when it never came.
HWND StartMinimized(PanelSession& session, bool& shownAtFullSize, std::u16string arguments = u"Minimize") {
  session.Start(std::move(arguments));
  HWND panel = session.WaitForPanel();
  if (panel == nullptr) return nullptr;
  shownAtFullSize = false;
  const bool iconCame = session.AdvanceUntil([&] {
    shownAtFullSize = shownAtFullSize || ShownAtFullSize(panel);
    return !Tray(session).Icons().empty();
  });
  return iconCame ? panel : nullptr;
}

TEST(Tray, AMinimizeStartShowsOnlyTheIconUntilItIsDoubleClicked) {
  const panel_test::ArtFile background("New_window_base.png");
  const struct {
    WindowsVersion version;
    int dpi;
  } runs[] = {{WindowsVersion::XP, 96}, {WindowsVersion::XP, 120}, {WindowsVersion::Vista, 96},
              {WindowsVersion::Vista, 120}};
  for (const auto [version, dpi] : runs) {
    SCOPED_TRACE(static_cast<int>(version) * 1000 + dpi);
    PanelSession session;
    session.SetVersion(version);
    session.SetDpi(dpi);
    session.StoreSetting(u"mDisplayAllowed", 0);
    bool shownAtFullSize = true;
    HWND panel = StartMinimized(session, shownAtFullSize);
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(shownAtFullSize);
    // Quiet for a while: still hidden, one icon.
    session.AdvanceUntil([] { return false; }, 10ms, 200ms);
    EXPECT_FALSE(IsWindowVisible(panel));

    const auto icons = Tray(session).Icons();
    ASSERT_EQ(icons.size(), 1u);
    EXPECT_EQ(icons[0].hwnd, panel);
    EXPECT_EQ(icons[0].id, 0u);
    EXPECT_EQ(icons[0].callbackMessage, kTrayCallback);
    EXPECT_EQ(icons[0].icon, g_hTrayIcon);
    EXPECT_NE(icons[0].icon, nullptr);
    EXPECT_EQ(icons[0].tip, u"Sonavel");

    // Where the panel would stand, the desktop shows.
    const platform::Surface shot = panel_test::ThroughPng(
        platform::Screenshot::Screen(),
        std::string("minimized-start-") + (version == WindowsVersion::XP ? "xp-" : "vista-") + std::to_string(dpi));
    const RECT work = session.Machine()->Get<platform::Screen>().WorkArea();
    const double scale = dpi / 96.0;
    const int x = static_cast<int>(((work.right - work.left) / 2 - background.Width() / 2) * scale);
    const int y = static_cast<int>(((work.bottom - work.top) / 2 - background.Height() / 2) * scale);
    const platform::Bgra desktop = shot.At(2, 2);
    int differing = 0;
    for (int py = std::max(y, 0); py < std::min(y + background.Height(), shot.Height() - 40); py += 7)
      for (int px = std::max(x, 0); px < std::min(x + background.Width(), shot.Width()); px += 7)
        differing += shot.At(px, py) != desktop;
    EXPECT_EQ(differing, 0);

    ASSERT_TRUE(Tray(session).DoubleClick(panel, 0));
    EXPECT_TRUE(session.AdvanceUntil([&] { return ShownAtFullSize(panel) && Tray(session).Icons().empty(); }));
    EXPECT_EQ(GetForegroundWindow(), panel);
    session.End();
  }
}

// Hidden by its own button, activated without showing by the restore message's 0x100, and a
// second hide while hidden refused by the shell as the same icon.
TEST(Tray, TheMinimiseButtonAndTheRestoreAndHideMessages) {
  PanelSession session;
  session.StoreSetting(u"mDisplayAllowed", 0);
  bool shownAtFullSize = true;
  HWND panel = StartMinimized(session, shownAtFullSize);
  ASSERT_NE(panel, nullptr);
  ASSERT_TRUE(Tray(session).DoubleClick(panel, 0));
  ASSERT_TRUE(session.AdvanceUntil([&] { return ShownAtFullSize(panel) && PanelSession::Painted(panel); }));

  RECT button{};
  GetWindowRect(GetDlgItem(panel, IDC_MINIMIZE), &button);
  session.Machine()->Get<platform::Input>().ClickAt(
      POINT{(button.left + button.right) / 2, (button.top + button.bottom) / 2});
  EXPECT_TRUE(session.AdvanceUntil([&] { return !IsWindowVisible(panel) && Tray(session).Icons().size() == 1; }));

  EXPECT_EQ(SendMessageW(panel, CQuenbyDlg::kRestorePanel, CQuenbyDlg::kRestoreWithoutShowing, 0), 1);
  EXPECT_TRUE(Tray(session).Icons().empty());
  EXPECT_FALSE(IsWindowVisible(panel));
  EXPECT_EQ(GetForegroundWindow(), panel);

  for (int hide = 0; hide < 2; ++hide) {
    EXPECT_EQ(SendMessageW(panel, CQuenbyDlg::kHideToTray, CQuenbyDlg::kHideToTray, CQuenbyDlg::kHideToTray), 1);
    EXPECT_EQ(Tray(session).Icons().size(), 1u) << hide;
    EXPECT_FALSE(IsWindowVisible(panel)) << hide;
  }
  // Any other mouse message on the icon does nothing.
  ASSERT_TRUE(Tray(session).Click(panel, 0));
  session.AdvanceUntil([] { return false; }, 10ms, 100ms);
  EXPECT_FALSE(IsWindowVisible(panel));
  EXPECT_EQ(Tray(session).Icons().size(), 1u);

  // The program's end takes the icon with it.
  session.End();
  EXPECT_TRUE(Tray(session).Icons().empty());
}

TEST(Tray, ASecondInstanceShowsTheHiddenPanelOrClosesItAndShowsNothing) {
  for (const char16_t* arguments : {u"", u"Close"}) {
    SCOPED_TRACE(arguments[0] == 0 ? "none" : "Close");
    PanelSession session;
    session.StoreSetting(u"mDisplayAllowed", 0);
    bool shownAtFullSize = true;
    HWND panel = StartMinimized(session, shownAtFullSize);
    ASSERT_NE(panel, nullptr);
    session.RunAnother(arguments);
    EXPECT_LE(PanelsOnTheMachine(), 1);
    if (arguments[0] == 0) {
      EXPECT_TRUE(session.AdvanceUntil([&] { return ShownAtFullSize(panel) && Tray(session).Icons().empty(); }));
      EXPECT_TRUE(session.Running());
    } else {
      EXPECT_TRUE(session.AdvanceUntil([&] { return !session.Running(); }));
      EXPECT_TRUE(Tray(session).Icons().empty());
      EXPECT_EQ(PanelsOnTheMachine(), 0);
    }
    session.End();
    // The second instance left the first one's values alone: its end saved its settings.
    EXPECT_EQ(session.Setting(u"mDisplayAllowed"), 0u);
    EXPECT_TRUE(session.Setting(u"mToolTipsOn").has_value());
  }
}

// Pod codes of the reports the menu and the exit send.
constexpr BYTE kPowerCode = 0x01;
constexpr BYTE kUsbAuxCode = 0x0F;
constexpr BYTE kSurroundDownCode = 0x4C;
constexpr BYTE kCenterDownCode = 0x4E;
constexpr BYTE kMMReportToggleCode = 0x4F;
constexpr BYTE kStravikToggleCode = 0x55;
constexpr BYTE kSurroundStateCode = 0x5D;
constexpr BYTE kExitNoticeCode = 0x60;
// A status report's byte: USB input, surround on, the media reports off.
constexpr BYTE kStatusUsbSurroundOn = 0x24;

ULONG EffectProperty(ambr::AmbrPropertyId property) { return static_cast<ULONG>(property); }

// A panel started into the notification area with the pod plugged and, on XP, the effect library
// behind the speaker's filter in an input mode that is not stereo; its icon's menu driven by a
// queued choice.
class TrayBench {
 public:
  explicit TrayBench(WindowsVersion version = WindowsVersion::XP,
                     LANGID language = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US)) {
    session.SetVersion(version);
    session.SetUserLanguage(language);
    if (version == WindowsVersion::XP) driver = panel_test::PlugEffect(session, 6);
    pod.Plug();
  }

  // Started into the notification area, once the displays that its start shows have gone again:
  // a display that fades out shows itself first and so takes the foreground, which closes a menu.
  bool Start(std::u16string arguments = u"Minimize") {
    bool shownAtFullSize = false;
    panel = StartMinimized(session, shownAtFullSize, std::move(arguments));
    return panel != nullptr && !shownAtFullSize && session.AdvanceUntil([&] { return DisplaysHidden(); });
  }

  // Right-clicks the icon and chooses `command` from its menu, moving the clock by `step` while
  // it waits; the menus shown. Unless `settle` is false, returns once the command has been acted
  // on.
  std::vector<platform::ShownMenu> Choose(UINT command, bool settle = true, std::chrono::milliseconds step = 10ms) {
    auto& menus = session.Machine()->Get<platform::Menus>();
    menus.Clear();
    menus.QueueChoice(command);
    EXPECT_TRUE(Tray(session).RightClick(panel, 0));
    std::vector<platform::ShownMenu> shown;
    EXPECT_TRUE(session.AdvanceUntil([&] {
      const auto opened = menus.Shown();
      if (opened.empty()) return false;
      for (const platform::ShownMenu& level : opened)
        if (IsWindow(level.window)) return false;
      shown = menus.Shown();
      return true;
    }, step));
    // The command runs where the callback did, before the panel answers anything sent to it.
    if (settle) SendMessageW(panel, WM_NULL, 0, 0);
    return shown;
  }

  void Settle() {
    auto& clock = session.Machine()->Get<platform::MachineClock>();
    panel_test::WaitUntilPodQuiet(pod, [&] { clock.Advance(10ms); });
  }
  // How many reports of `code` the pod received after the first `from`.
  std::size_t Count(BYTE code, std::size_t from = 0) const {
    const auto reports = pod.OutputReports();
    std::size_t count = 0;
    for (std::size_t i = from; i < reports.size(); ++i) count += reports[i].size() > 2 && reports[i][2] == code;
    return count;
  }
  // Waits (moving the clock) until the pod received `count` reports of `code`.
  bool Receives(BYTE code, std::size_t count, std::size_t from = 0) {
    return session.AdvanceUntil([&] { return Count(code, from) >= count; });
  }
  // The last value the effect was set to for `property`; -1 when it never was.
  LONG LastSet(ambr::AmbrPropertyId property) const {
    LONG value = -1;
    for (const EffectSet& set : panel_test::SetsReceived(*driver))
      if (set.id == EffectProperty(property)) value = set.value;
    return value;
  }
  std::u16string DisplayButtonText() const {
    WCHAR text[32] = {};
    GetWindowTextW(GetDlgItem(panel, IDC_DISPLAY_ON_OFF), text, 32);
    return text;
  }
  std::vector<HWND> Displays() const {
    std::vector<HWND> found;
    for (const char16_t* title : {u"EQWindow", u"NowPlayinWindow", u"SurroundWindow"})
      found.push_back(FindWindowW(nullptr, title));
    return found;
  }
  bool DisplaysHidden() const {
    for (HWND display : Displays())
      if (IsWindowVisible(display)) return false;
    return true;
  }

  PanelSession session;
  platform::SimulatedPod& pod = session.Machine()->Get<platform::HidBus>().AddPod();
  std::shared_ptr<platform::HostAudioDriver> driver;
  HWND panel = nullptr;
};

// What the menu shows at TrackPopupMenu: its texts in the run's language and its check marks
// from the settings and the pod's input, on the surround window, at the icon.
TEST(TrayMenu, ShowsTheLanguagesTextsAndTheLiveSettingsChecked) {
  const std::vector<std::u16string> english{u"Settings", u"Power",       u"Display Mode", u"Usb Input", u"Surround",
                                            u"HeadPhone", u"ToolTips On", u"About...",     u"Exit"};
  const std::vector<std::u16string> german{u"Einstellungen", u"Ein/Aus",        u"Anzeigemodus",
                                           u"USB-Eingang",   u"Surround",       u"Kopfhörer",
                                           u"QuickInfos ein", u"Info über...", u"Beenden"};
  const std::vector<std::u16string> englishModes{u"On", u"Off", u"Show Settings"};
  const std::vector<std::u16string> germanModes{u"Ein", u"Aus", u"Einstellungen anzeigen"};
  struct Case {
    bool german;
    DWORD surround, headphone, display, toolTips;
    bool usb;
    bool headphoneChecked;  // headphones follow the effect: off with it
  };
  const Case cases[] = {
      {false, 1, 1, 1, 1, true, true},
      {false, 0, 1, 0, 0, false, false},
      {true, 1, 0, 0, 1, true, false},
      {true, 0, 0, 1, 0, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.german << c.surround << c.headphone << c.display << c.toolTips << c.usb);
    TrayBench bench(WindowsVersion::XP, c.german ? MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN)
                                                 : MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US));
    bench.session.StoreSetting(u"SurrounOn", c.surround);
    bench.session.StoreSetting(u"HeadPhoneOn", c.headphone);
    bench.session.StoreSetting(u"mDisplayAllowed", c.display);
    bench.session.StoreSetting(u"mToolTipsOn", c.toolTips);
    ASSERT_TRUE(bench.Start());
    if (c.usb) {
      // The input toggle goes from AUX to USB with the report that asks the pod for it.
      bench.Choose(ID_TRAY_USB_INPUT);
      EXPECT_TRUE(bench.Receives(kUsbAuxCode, 1));
    }
    // A choice in the submenu shows it too; choosing the mode already set changes nothing.
    const auto shown = bench.Choose(c.display != 0 ? ID_TRAY_DISPLAY_ON : ID_TRAY_DISPLAY_OFF);
    ASSERT_EQ(shown.size(), 2u);
    const platform::ShownMenu& menu = shown[0];
    EXPECT_EQ(menu.flags, static_cast<UINT>(TPM_RETURNCMD | TPM_CENTERALIGN | TPM_RIGHTBUTTON));
    EXPECT_EQ(menu.owner, FindWindowW(nullptr, u"SurroundWindow"));
    const RECT icon = *Tray(bench.session).Place(bench.panel, 0);
    EXPECT_EQ((menu.place.left + menu.place.right) / 2, (icon.left + icon.right) / 2);
    std::vector<std::u16string> texts;
    for (const auto& item : menu.items) texts.push_back(item.text);
    EXPECT_EQ(texts, c.german ? german : english);
    ASSERT_EQ(menu.items.size(), 9u);
    EXPECT_TRUE(menu.items[2].popup);
    EXPECT_EQ(menu.items[3].checked, c.usb);
    EXPECT_EQ(menu.items[4].checked, c.surround != 0);
    EXPECT_EQ(menu.items[5].checked, c.headphoneChecked);
    EXPECT_EQ(menu.items[6].checked, c.toolTips != 0);
    for (int unchecked : {0, 1, 7, 8}) EXPECT_FALSE(menu.items[unchecked].checked) << unchecked;

    std::vector<std::u16string> modes;
    for (const auto& item : shown[1].items) modes.push_back(item.text);
    EXPECT_EQ(modes, c.german ? germanModes : englishModes);
    ASSERT_EQ(shown[1].items.size(), 3u);
    EXPECT_EQ(shown[1].items[0].checked, c.display != 0);
    EXPECT_EQ(shown[1].items[1].checked, c.display == 0);
    EXPECT_FALSE(shown[1].items[2].checked);
    // Still hidden in the notification area: nothing but Settings shows the panel.
    EXPECT_FALSE(IsWindowVisible(bench.panel));
    EXPECT_EQ(Tray(bench.session).Icons().size(), 1u);
    bench.session.End();
  }
}

// The open menu on the screen, above the icon inside the work area, at 96 and 120 DPI.
TEST(TrayMenu, OpensAboveTheIconInsideTheWorkArea) {
  for (int dpi : {96, 120}) {
    SCOPED_TRACE(dpi);
    TrayBench bench;
    bench.session.SetDpi(dpi);
    bench.session.StoreSetting(u"mDisplayAllowed", 0);
    ASSERT_TRUE(bench.Start());
    auto& menus = bench.session.Machine()->Get<platform::Menus>();
    menus.SetManual(true);
    ASSERT_TRUE(Tray(bench.session).RightClick(bench.panel, 0));
    ASSERT_TRUE(bench.session.AdvanceUntil([&] { return !menus.Shown().empty(); }));
    const platform::ShownMenu menu = menus.Shown().front();
    const platform::Surface shot =
        panel_test::ThroughPng(platform::Screenshot::Screen(), "tray-menu-" + std::to_string(dpi));
    const RECT work = bench.session.Machine()->Get<platform::Screen>().WorkArea();
    const RECT icon = *Tray(bench.session).Place(bench.panel, 0);
    EXPECT_EQ(menu.place.bottom, work.bottom);
    EXPECT_LE(menu.place.right, work.right);
    EXPECT_EQ((menu.place.left + menu.place.right) / 2, (icon.left + icon.right) / 2);
    // The menu covers the desktop where it stands and nowhere else.
    const platform::Bgra desktop = shot.At(2, 2);
    int covered = 0, sampled = 0;
    for (int y = menu.place.top + 2; y < menu.place.bottom - 2; y += 5)
      for (int x = menu.place.left + 2; x < menu.place.right - 2; x += 5, ++sampled) covered += shot.At(x, y) != desktop;
    EXPECT_EQ(covered, sampled);
    EXPECT_EQ(shot.At(menu.place.left - 3, menu.place.top + 3), desktop);
    EXPECT_EQ(shot.At(menu.place.left + 3, menu.place.top - 3), desktop);

    menus.SetManual(false);
    bench.session.Machine()->Get<platform::Input>().ClickAt(POINT{5, 5});
    EXPECT_TRUE(bench.session.AdvanceUntil([&] { return !IsWindow(menu.window); }));
    EXPECT_EQ(Tray(bench.session).Icons().size(), 1u);
    bench.session.End();
  }
}

TEST(TrayMenu, SettingsShowsThePanelPowerAndUsbInputGoToThePod) {
  TrayBench bench;
  ASSERT_TRUE(bench.Start());
  bench.Choose(ID_TRAY_POWER);
  EXPECT_TRUE(bench.Receives(kPowerCode, 1));
  bench.Choose(ID_TRAY_USB_INPUT);
  EXPECT_TRUE(bench.Receives(kUsbAuxCode, 1));
  EXPECT_TRUE(bench.Choose(ID_TRAY_USB_INPUT)[0].items[3].checked);
  EXPECT_TRUE(bench.Receives(kUsbAuxCode, 2));
  EXPECT_FALSE(bench.Choose(ID_TRAY_SETTINGS)[0].items[3].checked);
  EXPECT_TRUE(ShownAtFullSize(bench.panel));
  EXPECT_TRUE(Tray(bench.session).Icons().empty());
  EXPECT_EQ(GetForegroundWindow(), bench.panel);
  bench.session.End();
}

TEST(TrayMenu, OnAndOffSwitchTheDisplaysAndToolTipsFlip) {
  TrayBench bench;
  bench.session.StoreSetting(u"mDisplayAllowed", 1);
  bench.session.StoreSetting(u"mToolTipsOn", 0);
  ASSERT_TRUE(bench.Start());
  // A level change shows the displays.
  SendMessageW(bench.panel, PodMessage::LevelIndicatorChanged, 0, PodMessage::SurroundUp);
  ASSERT_FALSE(bench.DisplaysHidden());
  EXPECT_EQ(bench.DisplayButtonText(), u"On");
  // In small steps of the clock: a display whose hold ends shows itself to fade out, and so takes
  // the foreground from the menu, which closes.
  bench.Choose(ID_TRAY_DISPLAY_OFF, true, 1ms);
  EXPECT_EQ(bench.DisplayButtonText(), u"Off");
  EXPECT_TRUE(bench.session.AdvanceUntil([&] { return bench.DisplaysHidden(); }));
  const auto offShown = bench.Choose(ID_TRAY_TOOLTIPS);
  ASSERT_EQ(offShown.size(), 1u);
  EXPECT_FALSE(offShown[0].items[6].checked);
  const auto tipsOn = bench.Choose(ID_TRAY_DISPLAY_ON);
  ASSERT_EQ(tipsOn.size(), 2u);
  EXPECT_TRUE(tipsOn[0].items[6].checked);
  EXPECT_TRUE(tipsOn[1].items[1].checked);
  EXPECT_EQ(bench.DisplayButtonText(), u"On");
  EXPECT_FALSE(bench.Choose(ID_TRAY_DISPLAY_ON)[1].items[1].checked);
  bench.session.End();
  EXPECT_EQ(bench.session.Setting(u"mDisplayAllowed"), 1u);
  EXPECT_EQ(bench.session.Setting(u"mToolTipsOn"), 1u);
}

// Surround and HeadPhone switch the real effect; with USB input the effect's switch also goes to
// the pod.
// Show Settings is the pod's Display key: the displays show unless they are switched off.
TEST(TrayMenu, ShowSettingsShowsTheDisplaysAsTheDisplayKeyDoes) {
  for (DWORD allowed : {1u, 0u}) {
    SCOPED_TRACE(allowed);
    TrayBench bench;
    bench.session.StoreSetting(u"mDisplayAllowed", allowed);
    ASSERT_TRUE(bench.Start());
    bench.Choose(ID_TRAY_SHOW_SETTINGS);
    EXPECT_EQ(bench.DisplaysHidden(), allowed == 0);
    EXPECT_FALSE(IsWindowVisible(bench.panel));
    bench.session.End();
  }
}

TEST(TrayMenu, SurroundAndHeadPhoneSwitchTheEffect) {
  using Id = ambr::AmbrPropertyId;
  TrayBench bench;
  bench.session.StoreSetting(u"SurrounOn", 1);
  bench.session.StoreSetting(u"HeadPhoneOn", 0);
  ASSERT_TRUE(bench.Start());
  bench.Choose(ID_TRAY_HEADPHONE);
  EXPECT_EQ(bench.LastSet(Id::OutputMode), 1);
  EXPECT_TRUE(bench.Choose(ID_TRAY_HEADPHONE)[0].items[5].checked);
  EXPECT_EQ(bench.LastSet(Id::OutputMode), 0);

  EXPECT_EQ(bench.Count(kStravikToggleCode), 0u);
  bench.Choose(ID_TRAY_SURROUND);
  EXPECT_EQ(bench.LastSet(Id::Enable), 0);
  bench.Choose(ID_TRAY_USB_INPUT);
  const auto shown = bench.Choose(ID_TRAY_SURROUND);
  EXPECT_FALSE(shown[0].items[4].checked);
  EXPECT_EQ(bench.LastSet(Id::Enable), 1);
  EXPECT_TRUE(bench.Receives(kStravikToggleCode, 1));
  EXPECT_TRUE(bench.Choose(ID_TRAY_POWER)[0].items[4].checked);
  bench.session.End();
  EXPECT_EQ(bench.session.Setting(u"SurrounOn"), 1u);
}

TEST(TrayMenu, OnVistaSurroundSwitchesTheEffectsRegistryValue) {
  TrayBench bench(WindowsVersion::Vista);
  auto& registry = bench.session.Machine()->Get<platform::Registry>();
  registry.SetUserIsAdministrator(true);
  const std::u16string ambiora = u"HKEY_LOCAL_MACHINE\\Software\\Stravik Labs\\APO\\Ambiora";
  const std::u16string enable = MakeApoValueName(kAmbrApoPropertyKey, 0);
  const BYTE on[4] = {1, 0, 0, 0};
  registry.SetValueAt(ambiora, enable, REG_DWORD, on);
  bench.session.StoreSetting(u"SurrounOn", 1);
  ASSERT_TRUE(bench.Start());
  const auto value = [&] {
    const auto stored = registry.ValueAt(ambiora, enable);
    return stored && !stored->data.empty() ? stored->data[0] : 0xFF;
  };
  EXPECT_EQ(value(), 1);
  bench.Choose(ID_TRAY_SURROUND);
  EXPECT_EQ(value(), 0);
  bench.Choose(ID_TRAY_SURROUND);
  EXPECT_EQ(value(), 1);
  bench.session.End();
}

TEST(TrayMenu, AboutShowsTheAboutBoxModally) {
  TrayBench bench;
  ASSERT_TRUE(bench.Start());
  bench.Choose(ID_TRAY_ABOUT, false);
  HWND about = nullptr;
  ASSERT_TRUE(bench.session.AdvanceUntil([&] {
    about = FindWindowW(u"#32770", u"About Sonavel");
    return about != nullptr && IsWindowVisible(about);
  }));
  EXPECT_FALSE(IsWindowEnabled(bench.panel));
  PostMessageW(about, WM_COMMAND, IDOK, 0);
  EXPECT_TRUE(bench.session.AdvanceUntil([&] { return !IsWindow(about) && IsWindowEnabled(bench.panel); }));
  EXPECT_FALSE(IsWindowVisible(bench.panel));
  bench.session.End();
}

}  // namespace
