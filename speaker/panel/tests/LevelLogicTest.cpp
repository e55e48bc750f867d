// The panel's level logic end to end on its own dialog (made on the test's thread): the simulated
// pod on the link, the real effect library behind the speaker's filter, and the speaker's volume
// as the simulated mixer (XP) or endpoint (Vista).
#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "platform/gdi/Screenshot.h"
#include "speaker/device/PodMessage.h"
#include "speaker/panel/PanelGlobals.h"
#include "speaker/panel/PanelResources.h"
#include "speaker/panel/tests/LevelBench.h"
#include "speaker/panel/tests/TransparentButtonDialog.h"
#include "win/ntkernel.h"

namespace {

using namespace std::chrono_literals;
using namespace panel_test;
using platform::WindowsVersion;

// Each row starts a panel of its own, since the bench takes the USB flag when it is made. The
// indicator, the effect and the display must follow the drag in both rows; only the step messages
// to the pod depend on the flag.
TEST(LevelLogic, DraggingTheSurroundIndicatorStepsThePodOnlyWithUsbInput) {
  for (bool usb : {true, false}) {
    SCOPED_TRACE(usb);
    LevelBench bench(WindowsVersion::XP, 6, usb);
    QuenbyScrollIndicator& surround = bench.here.dialog->SurroundIndicator();
    ASSERT_FALSE(surround.IsDisabled());
    ASSERT_EQ(bench.here.dialog->PodSurroundLevel(), 50);
    // The start has already sent the pod surround steps when USB is on, so the counts are taken
    // before the drag and only what comes on top of them is compared.
    const std::size_t before = bench.Settled(kSurroundUpCode);
    const std::size_t downBefore = bench.CountNow(kSurroundDownCode);
    // 75 of the row's 149 pixels is 50, the remembered level: the press alone sends nothing.
    bench.Drag(surround, 75, 400);
    EXPECT_EQ(surround.pos, 100);
    EXPECT_EQ(bench.here.dialog->PodSurroundLevel(), 100);
    EXPECT_EQ(bench.EffectSurround(), 100);
    EXPECT_TRUE(IsWindowVisible(bench.here.dialog->Displays().levelWindow));
    EXPECT_EQ(bench.here.dialog->Displays().levelWindow.indicator.pos, 100);
    // Mode 3 is the one a surround change puts the panel in; a volume change puts it in mode 0.
    EXPECT_EQ(bench.here.dialog->LevelMode(), 3);
    EXPECT_TRUE(g_bLevelModeActive);
    // On the step scale of the start's count 50 is step 17, so the 17 messages take the pod to
    // step 34 for level 100.
    EXPECT_EQ(bench.Received(kSurroundUpCode, before + 17) - before, usb ? 17u : 0u);
    EXPECT_EQ(bench.CountNow(kSurroundDownCode), downBefore);
  }
}

TEST(LevelLogic, ASurroundLevelOfZeroReachesTheEffectAndNothingElse) {
  LevelBench bench(WindowsVersion::XP, 6, true);
  // The check at the end that nothing is shown means something only from here: displays left over
  // from the start would look like displays the drag brought up.
  bench.WaitFor([&] { return bench.DisplaysHidden(); });  // the start's displays gone
  const std::size_t up = bench.Settled(kSurroundUpCode), down = bench.CountNow(kSurroundDownCode);
  // Pixel 0 is level 0 and -30 is held there too. Going from 50 to 0 would be 17 steps down on the
  // pod's scale, yet neither count may move.
  bench.Drag(bench.here.dialog->SurroundIndicator(), 0, -30);
  EXPECT_EQ(bench.here.dialog->PodSurroundLevel(), 0);
  EXPECT_EQ(bench.EffectSurround(), 0);
  EXPECT_EQ(bench.Settled(kSurroundUpCode), up);
  EXPECT_EQ(bench.CountNow(kSurroundDownCode), down);
  EXPECT_TRUE(bench.DisplaysHidden());
}

// At its start the panel counts the pod's surround and centre levels down from 147 to its
// indicators' 50: 49 to 17 is 32 steps each.
TEST(LevelLogic, TheStartCountsThePodLevelsDownFromAboveTheTop) {
  for (bool usb : {true, false}) {
    LevelBench bench(WindowsVersion::XP, 6, usb);
    EXPECT_EQ(bench.Received(kSurroundDownCode, 32), usb ? 32u : 0u);
    EXPECT_EQ(bench.CountNow(kCenterDownCode), usb ? 32u : 0u);
    EXPECT_EQ(bench.CountNow(kSurroundUpCode), 0u);
    EXPECT_EQ(bench.here.dialog->PodSurroundLevel(), 50);
    EXPECT_EQ(bench.here.dialog->PodCenterLevel(), 50);
  }
}

// One drag, two ways back: on XP the mixer reports the change to the panel, on Vista a timer tick
// reads the speaker again. That is why the XP branch waits for the level while the Vista branch
// advances the clock by 100 ms and then expects it.
TEST(LevelLogic, DraggingTheVolumeSetsTheSpeakerAndTheVistaTickReadsItBack) {
  for (WindowsVersion version : {WindowsVersion::XP, WindowsVersion::Vista}) {
    SCOPED_TRACE(static_cast<int>(version));
    LevelBench bench(version);
    QuenbyScrollIndicator& volume = bench.here.dialog->VolumeIndicator();
    bench.here.Advance(200ms);  // a Vista tick has read the speaker's volume
    bench.Drag(volume, 10, 100);  // 100 of 149 pixels: 36 of 55
    // 100 * 55 / 149 is 36.9, cut to 36. An assert, because the later checks are built on this
    // number.
    ASSERT_EQ(volume.pos, 36);
    EXPECT_EQ(bench.here.dialog->LevelMode(), 0);
    platform::AudioControl& speaker = bench.here.session.Machine()->Get<platform::SpeakerAudio>().Volume();
    // MulDiv rounds to the nearest: 36 * 65535 / 55 is 42895.6, so 42896. Scaled back that is just
    // over 36, so reading the volume again does not make the indicator slip to 35.
    EXPECT_EQ(speaker.MixerValue(), static_cast<DWORD>(MulDiv(36, 65535, 55)));
    if (version == WindowsVersion::XP) {
      // The mixer tells the panel of the change, which the pod then hears of.
      EXPECT_TRUE(bench.WaitFor([&] { return bench.here.dialog->VolumeLevel() == 36; }));
    }
    if (version == WindowsVersion::Vista) {
      bench.here.Advance(100ms);
      EXPECT_EQ(bench.here.dialog->VolumeLevel(), 36);
      EXPECT_EQ(volume.pos, 36);
      EXPECT_TRUE(bench.WaitFor([&] {
        const std::vector<BYTE> sent = bench.Payloads(kVolumeLevelCode);
        // The pod gets the level less 55 as a signed byte: 36 - 55 is -19, sent as 0xED. Only the
        // last payload counts, as other volumes may have been sent before the drag.
        return !sent.empty() && sent.back() == static_cast<BYTE>(36 - 55);
      }));
    }
  }
}

TEST(LevelLogic, TheSpeakersVolumeGoesToThePodOnItsScaleAndOnlyInRange) {
  LevelBench bench;
  CQuenbyDlg& dialog = *bench.here.dialog;
  const std::size_t before = bench.Settled(kVolumeLevelCode);
  // 55 maps to 0, 0 to -55 (0xC9) and 20 to -35 (0xDD). The refused values sit between two zeros,
  // so the second 0 is dropped as unchanged only if 56 and -1 left the remembered level alone.
  for (int level : {55, 0, 56, -1, 0, 20}) dialog.OnVolumeLevelChanged(level);
  bench.Received(kVolumeLevelCode, before + 3);
  std::vector<BYTE> sent = bench.Payloads(kVolumeLevelCode);
  sent.erase(sent.begin(), sent.begin() + static_cast<std::ptrdiff_t>(before));
  // 56 and -1 are no volume; the second 0 is no change.
  EXPECT_EQ(sent, (std::vector<BYTE>{0x00, 0xC9, 0xDD}));
  EXPECT_EQ(dialog.VolumeLevel(), 20);
  EXPECT_EQ(dialog.VolumeIndicator().pos, 20);
  EXPECT_EQ(dialog.Displays().levelWindow.indicator.pos, 20);
}

TEST(LevelLogic, OnlyTheVolumeReportLeavingShowsTheVolume) {
  LevelBench bench;
  CQuenbyDlg& dialog = *bench.here.dialog;
  // Gives the panel a volume of 30 to fall back on, distinct from the surround's 80, so that the
  // number on the display tells which of the two it shows.
  dialog.OnVolumeLevelChanged(30);
  QuenbyLevelIndicator& shown = dialog.Displays().levelWindow.indicator;
  dialog.SurroundIndicator().SetPos(80);
  dialog.OnLevelChange(0, PodMessage::SurroundUp);
  ASSERT_EQ(dialog.LevelMode(), 3);
  ASSERT_EQ(shown.pos, 80);
  EXPECT_EQ(dialog.SendMessage(PodMessage::PodOutputSent, kSurroundUpCode, kSurroundUpCode), 0);
  EXPECT_EQ(dialog.LevelMode(), 3);
  EXPECT_EQ(shown.pos, 80);
  EXPECT_EQ(dialog.SendMessage(PodMessage::PodOutputSent, kVolumeLevelCode, kVolumeLevelCode), 0);
  EXPECT_EQ(dialog.LevelMode(), 0);
  EXPECT_EQ(shown.pos, 30);
}

// The centre and surround indicators follow the effect's input mode: only a multichannel input
// has them, and the pod hears of the surround state only when it changes.
TEST(LevelLogic, TheSpeakerConfigurationEnablesTheCentreAndSurroundLevels) {
  const ArtFile disabledArt("indicatorDisabled.png"), offArt("indicatorOff.png");
  LevelBench bench(WindowsVersion::XP, 6, true);
  CQuenbyDlg& dialog = *bench.here.dialog;
  // 12 is what the effect object reports when the effect does not answer the read.
  const struct {
    LONG mode;
    // Makes the driver refuse the one read of the mode, which leaves the panel with 12.
    bool refuseRead;
    bool effectOn;
    bool enabled;
  } rows[] = {{6, false, true, true},  {0, false, true, false}, {1, false, true, false}, {6, true, true, true},
              {2, false, true, false}, {8, false, true, false}, {8, false, true, false}, {6, false, false, false},
              {6, false, true, true}};
  bool surroundActive = true;
  // The rows build on one another, as surroundActive carries over from row to row. The state
  // changes at the second, fourth, fifth and last row, and just these send the pod a message; the
  // two equal rows with 8 send none.
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::Message() << "mode " << (row.refuseRead ? 12 : row.mode) << (row.effectOn ? " on" : " off"));
    const std::size_t changes = bench.Settled(kSurroundStateCode);
    bench.effect->Manager().SetAMBRMode(row.mode);
    bench.effect->Manager().SetEnable(row.effectOn ? 1 : 0);
    // Set up last, right before the refresh: the refusal takes the next request, and earlier it
    // would hit the setting of the mode or of the enable state instead of the read.
    if (row.refuseRead) bench.driver->RefuseNext(1, STATUS_UNSUCCESSFUL);
    dialog.RefreshSpeakerConfig();
    EXPECT_EQ(dialog.InputMode(), row.refuseRead ? 12 : row.mode);
    EXPECT_EQ(dialog.CenterIndicator().IsDisabled(), !row.enabled);
    EXPECT_EQ(dialog.SurroundIndicator().IsDisabled(), !row.enabled);
    EXPECT_EQ(IsWindowEnabled(GetDlgItem(dialog, IDC_SURROUND_SLIDER)) != FALSE, row.enabled);
    EXPECT_EQ(IsWindowEnabled(GetDlgItem(dialog, IDC_CENTER_SLIDER)) != FALSE, row.enabled);
    // With the effect off the pod is not told: the state stays what it was.
    const bool nowActive = row.effectOn ? row.enabled : surroundActive;
    EXPECT_EQ(g_bSurroundActive, nowActive);

    // On screen: the surround indicator's last segment in the disabled or the normal art.
    bench.here.Pump();
    const platform::Surface shot = platform::Screenshot::Window(dialog);
    RECT place{};
    GetWindowRect(dialog.SurroundIndicator(), &place);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&place), 2);
    const unsigned char* art = (row.enabled ? offArt : disabledArt).Rgba(2, 2);
    // Each segment takes its art's width plus a gap of 5, so six of them lie left of the seventh.
    // At level 50 that last one is unlit, hence the off art for the normal look.
    EXPECT_EQ(shot.At(place.left + 2 + (offArt.Width() + 5) * 6, place.top + 2),
              (platform::Bgra{art[2], art[1], art[0], 255}));

    const std::size_t expected = nowActive != surroundActive ? 1 : 0;
    EXPECT_EQ(bench.Received(kSurroundStateCode, changes + expected) - changes, expected);
    surroundActive = nowActive;
  }
}

TEST(LevelLogic, TheEffectAndHeadphoneButtonsClickedReachTheEffectAndThePod) {
  LevelBench bench(WindowsVersion::XP, 6, true);
  CQuenbyDlg& dialog = *bench.here.dialog;
  ambr::AMBRManagerBase& effect = bench.effect->Manager();
  ASSERT_EQ(effect.GetEnable(), 1);
  // Taken before the headphone clicks, so the total of two at the end also shows that those clicks
  // send the pod no toggle.
  const std::size_t toggles = bench.Settled(kStravikToggleCode);

  bench.Click(GetDlgItem(dialog, IDC_HEADPHONES));
  EXPECT_EQ(effect.GetOutputMode(), 1);
  bench.Click(GetDlgItem(dialog, IDC_HEADPHONES));
  EXPECT_EQ(effect.GetOutputMode(), 0);

  bench.Click(GetDlgItem(dialog, IDC_EFFECT));
  EXPECT_EQ(effect.GetEnable(), 0);
  EXPECT_EQ(g_RegManager.surroundOn, 0u);
  // Headphones follow the effect: off and disabled with it.
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, IDC_HEADPHONES)));
  EXPECT_FALSE(g_bSurroundActive);
  bench.Click(GetDlgItem(dialog, IDC_EFFECT));
  EXPECT_EQ(effect.GetEnable(), 1);
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, IDC_HEADPHONES)));
  EXPECT_TRUE(g_bSurroundActive);
  EXPECT_EQ(bench.Received(kStravikToggleCode, toggles + 2) - toggles, 2u);
}

TEST(LevelLogic, ClickingADisplayFadesAllThreeAndDisplayOffHidesThem) {
  LevelBench bench;
  CQuenbyDlg& dialog = *bench.here.dialog;
  MultWindowManager& displays = dialog.Displays();
  ASSERT_TRUE(bench.WaitFor([&] { return displays.levelWindow.fadeState == FadeOutWindow::kShown; }));
  bench.Click(displays.surroundWindow);
  EXPECT_FALSE(displays.shown);
  EXPECT_TRUE(bench.WaitFor([&] { return bench.DisplaysHidden(); }));

  dialog.SurroundIndicator().SetPos(70);
  dialog.OnLevelChange(0, PodMessage::SurroundUp);
  ASSERT_TRUE(bench.WaitFor([&] { return displays.levelWindow.fadeState == FadeOutWindow::kShown; }));
  HWND onOff = GetDlgItem(dialog, IDC_DISPLAY_ON_OFF);
  dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_DISPLAY_ON_OFF, BN_CLICKED), reinterpret_cast<LPARAM>(onOff));
  EXPECT_FALSE(displays.displayAllowed);
  EXPECT_TRUE(bench.WaitFor([&] { return bench.DisplaysHidden(); }));
}

TEST(LevelLogic, FiveQuietSecondsEndTheLevelModeAndPinnedDisplaysShowTheVolume) {
  LevelBench bench;
  CQuenbyDlg& dialog = *bench.here.dialog;
  dialog.OnVolumeLevelChanged(25);
  dialog.SurroundIndicator().SetPos(60);
  dialog.OnLevelChange(0, PodMessage::SurroundUp);
  bench.here.Advance(4900ms);
  EXPECT_TRUE(g_bLevelModeActive);
  EXPECT_EQ(dialog.LevelMode(), 3);
  bench.here.Advance(200ms);
  EXPECT_FALSE(g_bLevelModeActive);
  EXPECT_EQ(dialog.LevelMode(), 0);

  dialog.OnLevelChange(0, PodMessage::SurroundUp);
  bench.here.Advance(500ms);
  ASSERT_TRUE(dialog.Displays().PinDisplays());
  // 500 and 4600 ms make 5100 since the level change but only 4600 since the pin, so the quiet
  // time is counted from the change. Pinned, the displays stay up and go back to the volume, and
  // the level mode stays active.
  bench.here.Advance(4600ms);
  EXPECT_EQ(dialog.Displays().levelWindow.indicator.pos, 25);
  EXPECT_TRUE(g_bLevelModeActive);
  EXPECT_TRUE(IsWindowVisible(dialog.Displays().levelWindow));
}

}  // namespace
