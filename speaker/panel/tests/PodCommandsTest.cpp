// The pod's keys and events end to end on the panel made on the test's thread: keys and status
// reports from the simulated pod, the real effect library behind the speaker's filter (XP) or the
// effect's registry values (Vista), and the speaker's volume on the simulated mixer or endpoint.
#include <gtest/gtest.h>

#include <chrono>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "platform/user/SimulatedProgram.h"
#include "speaker/device/GlobalFlags.h"
#include "speaker/device/PodMessage.h"
#include "speaker/panel/PanelGlobals.h"
#include "speaker/panel/PanelResources.h"
#include "speaker/panel/tests/LevelBench.h"

namespace {

using namespace panel_test;

constexpr BYTE kCenterUpCode = 0x4D;
constexpr BYTE kMMReportToggleCode = 0x4F;
constexpr BYTE kStatusReplyCode = 0x61;

// The pod's key codes, as its input reports carry them.
constexpr BYTE kSurroundKey = 0x44;
constexpr BYTE kHeadphoneKey = 0x49;
constexpr BYTE kLevelModeKey = 0x2D;

std::size_t QueuedReports(CQuenbyDlg& dialog) {
  PodOutputQueue::Lock lock(dialog.PodLink().OutputQueue());
  return dialog.PodLink().OutputQueue().Size();
}

bool EffectButtonOn(CQuenbyDlg& dialog) {
  return static_cast<CTransparentToggleButton*>(CWnd::FromHandlePermanent(GetDlgItem(dialog, IDC_EFFECT)))->toggle;
}

bool HeadphoneBoxChecked(CQuenbyDlg& dialog) {
  return static_cast<CTransparentCheckButton*>(CWnd::FromHandlePermanent(GetDlgItem(dialog, IDC_HEADPHONES)))->isOn;
}

// Presses a pod key and waits until its handler ran.
template <class Condition>
bool PressUntil(LevelBench& bench, BYTE key, const Condition& handled) {
  bench.pod.PressKey(key);
  return bench.WaitFor(handled);
}

TEST(PodCommands, VolumeKeysStepTheSpeakerWithinItsRangeAndBringTheDisplaysUp) {
  for (WindowsVersion version : {WindowsVersion::XP, WindowsVersion::Vista}) {
    SCOPED_TRACE(static_cast<int>(version));
    LevelBench bench(version);
    CQuenbyDlg& dialog = *bench.here.dialog;
    platform::AudioControl& volume = bench.here.session.Machine()->Get<platform::SpeakerAudio>().Volume();
    ASSERT_TRUE(bench.WaitFor([&] { return bench.DisplaysHidden(); }));
    const struct {
      DWORD start;
      UINT key;
      DWORD expected;
    } rows[] = {{30000, PodMessage::VolumeUp, 31000},   {64532, PodMessage::VolumeUp, 65532},
                {64533, PodMessage::VolumeUp, 0xFFFC},  {65535, PodMessage::VolumeUp, 0xFFFC},
                {30000, PodMessage::VolumeDown, 29000}, {1001, PodMessage::VolumeDown, 1},
                {1000, PodMessage::VolumeDown, 0},      {0, PodMessage::VolumeDown, 0}};
    for (const auto& row : rows) {
      SCOPED_TRACE(row.start);
      volume.SetMixerValue(row.start);
      bench.here.Pump();
      EXPECT_EQ(dialog.SendMessage(row.key, row.key, 0), 1);
      EXPECT_NEAR(static_cast<double>(volume.MixerValue()), row.expected, 1.0);
    }
    EXPECT_TRUE(g_bLevelModeActive);
    EXPECT_EQ(dialog.LevelMode(), 0);
    EXPECT_TRUE(bench.WaitFor([&] { return IsWindowVisible(dialog.Displays().levelWindow) != FALSE; }));
    // The new level reaches the panel and the pod through the speaker's own change.
    EXPECT_TRUE(bench.WaitFor([&] { return dialog.VolumeLevel() == 0; }));
  }
}

// Without the tone hack (XP, or Vista with "TBNoHack") the keys only show the current level.
TEST(PodCommands, BassAndTrebleKeysStepTheSpeakerOnlyWithTheToneHack) {
  const struct {
    WindowsVersion version;
    bool hack;
  } rows[] = {{WindowsVersion::Vista, true}, {WindowsVersion::XP, false}, {WindowsVersion::Vista, false}};
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(row.version) << " hack " << row.hack);
    LevelBench bench(row.version);
    CQuenbyDlg& dialog = *bench.here.dialog;
    g_bTrebleBassHack = row.hack;
    auto& speaker = bench.here.session.Machine()->Get<platform::SpeakerAudio>();
    const struct {
      platform::AudioControl& control;
      UINT up;
      UINT down;
      int mode;
    } tones[] = {{speaker.Bass(), PodMessage::BassUp, PodMessage::BassDown, 1},
                 {speaker.Treble(), PodMessage::TrebleUp, PodMessage::TrebleDown, 2}};
    for (const auto& tone : tones) {
      tone.control.SetMixerValue(30000);
      bench.here.Pump();
      EXPECT_EQ(dialog.SendMessage(tone.up, tone.up, 0), 1);
      const DWORD afterUp = row.hack ? 31000 : 30000;
      EXPECT_NEAR(static_cast<double>(tone.control.MixerValue()), afterUp, 1.0);
      EXPECT_EQ(dialog.Displays().levelWindow.indicator.pos, MulDiv(static_cast<int>(afterUp), 55, 65535));
      EXPECT_EQ(dialog.LevelMode(), tone.mode);
      tone.control.SetMixerValue(500);
      bench.here.Pump();
      dialog.SendMessage(tone.down, tone.down, 0);
      EXPECT_EQ(tone.control.MixerValue(), row.hack ? 0u : 500u);
    }
    EXPECT_TRUE(bench.WaitFor([&] { return IsWindowVisible(dialog.Displays().levelWindow) != FALSE; }));
  }
}

TEST(PodCommands, TheSurroundKeySwitchesTheEffectOnlyWithUsbInput) {
  for (WindowsVersion version : {WindowsVersion::XP, WindowsVersion::Vista}) {
    SCOPED_TRACE(static_cast<int>(version));
    LevelBench bench(version, 6, true);
    CQuenbyDlg& dialog = *bench.here.dialog;
    ASSERT_TRUE(dialog.EffectObject()->IsEffectEnabled());
    const std::size_t changes = bench.Settled(kSurroundStateCode);
    // The pod hears of the surround going off when it was on: the multichannel input on XP.
    const bool wasActive = g_bSurroundActive;
    EXPECT_EQ(wasActive, version == WindowsVersion::XP);
    ASSERT_TRUE(PressUntil(bench, kSurroundKey, [&] { return !EffectButtonOn(dialog); }));
    EXPECT_FALSE(dialog.EffectObject()->IsEffectEnabled());
    if (version == WindowsVersion::XP) {
      EXPECT_EQ(bench.effect->Manager().GetEnable(), 0);
    }
    EXPECT_EQ(g_RegManager.surroundOn, 0u);
    EXPECT_FALSE(g_bSurroundActive);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, IDC_HEADPHONES)));
    EXPECT_EQ(bench.Received(kSurroundStateCode, changes + 1), changes + (wasActive ? 1 : 0));

    ASSERT_TRUE(PressUntil(bench, kSurroundKey, [&] { return EffectButtonOn(dialog); }));
    EXPECT_TRUE(dialog.EffectObject()->IsEffectEnabled());
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, IDC_HEADPHONES)));
    EXPECT_TRUE(bench.WaitFor([&] { return IsWindowVisible(dialog.Displays().surroundWindow) != FALSE; }));
  }

  LevelBench aux(WindowsVersion::XP, 6, false);
  CQuenbyDlg& dialog = *aux.here.dialog;
  ASSERT_TRUE(aux.WaitFor([&] { return aux.DisplaysHidden(); }));
  const std::size_t changes = aux.Settled(kSurroundStateCode);
  ASSERT_TRUE(PressUntil(aux, kSurroundKey, [&] { return IsWindowVisible(dialog.Displays().surroundWindow) != FALSE; }));
  EXPECT_EQ(aux.effect->Manager().GetEnable(), 1);
  EXPECT_TRUE(EffectButtonOn(dialog));
  EXPECT_EQ(aux.Settled(kSurroundStateCode), changes);
}

TEST(PodCommands, TheHeadphoneKeyTogglesTheEffectsHeadphonesOnlyWithUsbInputAndTheEffectOn) {
  const struct {
    bool usb;
    DWORD effectOn;
    bool toggles;
  } rows[] = {{true, 1, true}, {false, 1, false}, {true, 0, false}};
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::Message() << "usb " << row.usb << " effect " << row.effectOn);
    LevelBench bench(WindowsVersion::XP, 6, row.usb, row.effectOn);
    CQuenbyDlg& dialog = *bench.here.dialog;
    ASSERT_TRUE(bench.WaitFor([&] { return bench.DisplaysHidden(); }));
    bench.pod.PressKey(kHeadphoneKey);
    bench.Settle();
    EXPECT_EQ(bench.effect->Manager().GetOutputMode(), row.toggles ? 1 : 0);
    EXPECT_EQ(HeadphoneBoxChecked(dialog), row.toggles);
    // The display event shows unless the key did nothing at all.
    EXPECT_EQ(bench.DisplaysHidden(), row.usb && row.effectOn == 0);
  }
}

// The first press after 5 quiet seconds shows the volume; each press within 5 seconds moves on,
// through surround and centre only with USB input and the surround active.
TEST(PodCommands, TheLevelModeKeyStepsThroughTheModesOnTheManualClock) {
  for (bool usb : {true, false}) {
    SCOPED_TRACE(usb);
    LevelBench bench(WindowsVersion::XP, 6, usb);
    CQuenbyDlg& dialog = *bench.here.dialog;
    ASSERT_EQ(g_bSurroundActive, true);
    dialog.SurroundIndicator().SetPos(70);
    dialog.CenterIndicator().SetPos(30);
    bench.Settle();
    bench.here.Advance(5100ms);
    ASSERT_FALSE(g_bLevelModeActive);
    const std::vector<int> expected = usb ? std::vector<int>{0, 1, 2, 3, 4, 0, 1} : std::vector<int>{0, 1, 2, 0, 1};
    const int shownLevel[] = {dialog.VolumeIndicator().pos, dialog.BassIndicator().pos, dialog.TrebleIndicator().pos, 70, 30};
    for (std::size_t press = 0; press < expected.size(); ++press) {
      SCOPED_TRACE(press);
      EXPECT_EQ(dialog.SendMessage(PodMessage::LevelMode, PodMessage::LevelMode, 0), 0);
      EXPECT_EQ(dialog.LevelMode(), expected[press]);
      EXPECT_EQ(dialog.Displays().levelWindow.indicator.pos, shownLevel[expected[press]]);
      EXPECT_TRUE(g_bLevelModeActive);
      bench.here.Advance(300ms);
    }
    bench.here.Advance(5000ms);
    ASSERT_TRUE(PressUntil(bench, kLevelModeKey, [&] { return g_bLevelModeActive; }));
    EXPECT_EQ(dialog.LevelMode(), 0);
  }
}

TEST(PodCommands, OnlyTheFirstArrivalAsksForTheStatusAfterHalfASecond) {
  PanelHere here;
  here.Create();
  CQuenbyDlg& dialog = *here.dialog;
  const auto arrive = [&] {
    const std::size_t before = QueuedReports(dialog);
    const auto waited = WhileClockRuns(here, [&] { dialog.SendMessage(PodMessage::PodArrived, PodMessage::PodArrived, 0); });
    return std::pair{QueuedReports(dialog) - before, waited};
  };
  const auto [firstAsked, firstWait] = arrive();
  EXPECT_EQ(firstAsked, 1u);
  EXPECT_GE(firstWait, 500ms);
  EXPECT_TRUE(g_bPodStatusSeen);
  const auto [secondAsked, secondWait] = arrive();
  EXPECT_EQ(secondAsked, 0u);
  EXPECT_LT(secondWait, 500ms);
  // A removal makes the next arrival ask again.
  dialog.SendMessage(PodMessage::PodRemoved, PodMessage::PodRemoved, 0);
  EXPECT_FALSE(g_bPodStatusSeen);
  EXPECT_EQ(arrive().first, 1u);
}

// Another program may post the pod's ids; its lParam is only a number and is never read.
TEST(PodCommands, AForgedStatusReportIsHandledAsOneWithoutPayload) {
  PanelHere here;
  here.Create();
  CQuenbyDlg& dialog = *here.dialog;
  g_RegManager.displayAllowed = 1;
  const std::size_t before = QueuedReports(dialog);
  platform::SimulatedProgram other(u"other.exe");
  LRESULT result = 0;
  other.Run([&] { result = SendMessageW(dialog.m_hWnd, PodMessage::HWStatus, PodMessage::HWStatus, 0x12345678); });
  other.Run([&] { PostMessageW(dialog.m_hWnd, PodMessage::PodWriteFailed, 0, 0x7FFF0000); });
  here.Pump();
  EXPECT_EQ(result, 1);
  EXPECT_EQ(QueuedReports(dialog), before);
  EXPECT_FALSE(g_bPodStatusSeen);
  EXPECT_EQ(g_RegManager.displayAllowed, 1u);
}

}  // namespace

namespace {

// The codes of the reports the pod received after the first `skip`.
std::vector<BYTE> CodesAfter(const LevelBench& bench, std::size_t skip) {
  std::vector<BYTE> codes;
  const auto reports = bench.pod.OutputReports();
  for (std::size_t i = skip; i < reports.size(); ++i) codes.push_back(reports[i].size() > 2 ? reports[i][2] : 0);
  return codes;
}

std::vector<BYTE> Runs(std::initializer_list<std::pair<BYTE, int>> runs) {
  std::vector<BYTE> codes;
  for (const auto& [code, count] : runs) codes.insert(codes.end(), static_cast<std::size_t>(count), code);
  return codes;
}

// The status report brings the panel's state to the pod: the stored effect state wins, the pod's
// surround and centre levels are stepped up from nothing, and the volume is sent twice.
TEST(PodCommands, TheStatusReportSendsThePodThePanelsStateInOrder) {
  const struct {
    const char* name;
    BYTE status;
    DWORD effectOn;
    bool mediaCenter;
    int volume;
    std::vector<BYTE> expected;
  } rows[] = {
      // USB input, surround bit clear while the effect is on: the effect button's command runs.
      {"0x04 effect on, Media Center", 0x04, 1, true, 30,
       Runs({{kMMReportToggleCode, 1}, {kStatusReplyCode, 1}, {kStravikToggleCode, 1}, {kSurroundUpCode, 17},
             {kCenterUpCode, 17}, {kVolumeLevelCode, 2}})},
      // Surround bit set while the effect is off: the command runs once; the surround is inactive.
      {"0x24 effect off", 0x24, 0, false, 30,
       Runs({{kStatusReplyCode, 1}, {kSurroundStateCode, 1}, {kStravikToggleCode, 1}, {kSurroundUpCode, 17},
             {kCenterUpCode, 17}, {kSurroundStateCode, 1}, {kVolumeLevelCode, 2}})},
      // Media reports already on, the pod's surround state as stored: nothing to switch.
      {"0x65 effect on, Media Center", 0x65, 1, true, 55,
       Runs({{kStatusReplyCode, 1}, {kSurroundUpCode, 17}, {kCenterUpCode, 17}, {kVolumeLevelCode, 2}})},
      // AUX input: the command runs but nothing of the effect or the levels reaches the pod.
      {"0x00 effect on", 0x00, 1, false, 0, Runs({{kStatusReplyCode, 1}, {kVolumeLevelCode, 2}})},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    LevelBench bench(WindowsVersion::XP, 6, true, row.effectOn);
    CQuenbyDlg& dialog = *bench.here.dialog;
    g_bMediaCenter = row.mediaCenter;
    dialog.OnVolumeLevelChanged(row.volume);
    bench.Settle();
    const std::size_t settled = bench.pod.OutputReports().size();
    bench.pod.SendStatus({row.status, 0, 0, 0, 0, 0});
    bench.Received(kStatusReplyCode, bench.CountNow(kStatusReplyCode) + 1);
    EXPECT_EQ(CodesAfter(bench, settled), row.expected);
    // The volume reaches the pod by way of a neighbour within its range, and ends as the panel's.
    const std::vector<BYTE> volumes = bench.Payloads(kVolumeLevelCode);
    ASSERT_GE(volumes.size(), 2u);
    const int via = row.volume < 55 ? row.volume + 1 : row.volume - 1;
    EXPECT_EQ(volumes[volumes.size() - 2], static_cast<BYTE>(via - 55));
    EXPECT_EQ(volumes.back(), static_cast<BYTE>(row.volume - 55));
    EXPECT_EQ(dialog.VolumeLevel(), row.volume);
    EXPECT_EQ(dialog.Displays().levelWindow.indicator.pos, row.volume);
    EXPECT_EQ(dialog.LevelMode(), 0);
    EXPECT_EQ(bench.effect->Manager().GetEnable(), static_cast<int>(row.effectOn));
    EXPECT_EQ(g_bPodPowerOn, (row.status & 0x01) != 0);
    EXPECT_EQ(g_bMMReportSwitched, row.mediaCenter);
    EXPECT_TRUE(g_bPodStatusSeen);
    EXPECT_EQ(g_RegManager.displayAllowed, 1u);
  }
}

// After the speaker's filter went away and came back, the new effect object opens it again.
TEST(PodCommands, TheStatusReportReopensTheSpeakersFilterAfterAReplug) {
  LevelBench bench(WindowsVersion::XP, 6, true);
  CQuenbyDlg& dialog = *bench.here.dialog;
  auto& filters = bench.here.session.Machine()->Get<platform::KsAudioFilters>();
  filters.UnplugSpeaker();
  std::string error;
  const auto replugged = ambr::HostedManager::Load(AMBR4_KERN_PATH, error);
  ASSERT_NE(replugged, nullptr) << error;
  replugged->Manager().SetEnable(0);
  filters.PlugSpeaker(std::make_shared<platform::HostAudioDriver>(replugged));
  const StravikComObject* before = dialog.EffectObject();
  bench.pod.SendStatus({0x24, 0, 0, 0, 0, 0});
  ASSERT_TRUE(bench.WaitFor([&] { return dialog.EffectObject() != before; }));
  EXPECT_TRUE(dialog.EffectObject()->IsAvailable());
  EXPECT_TRUE(g_bEffectAvailable);
  // The stored setting, on, reaches the new filter.
  EXPECT_EQ(replugged->Manager().GetEnable(), 1);
}

TEST(PodCommands, AStatusMessageWithoutPayloadOnlyWritesTheLog) {
  LevelBench bench(WindowsVersion::XP, 6, true);
  CQuenbyDlg& dialog = *bench.here.dialog;
  bench.Settle();
  const std::size_t settled = bench.pod.OutputReports().size();
  const StravikComObject* effect = dialog.EffectObject();
  EXPECT_EQ(dialog.SendMessage(PodMessage::HWStatus, PodMessage::HWStatus, 0), 1);
  bench.Settle();
  EXPECT_EQ(bench.pod.OutputReports().size(), settled);
  EXPECT_EQ(dialog.EffectObject(), effect);
  EXPECT_FALSE(g_bPodStatusSeen);
  EXPECT_EQ(g_RegManager.displayAllowed, 1u);
}

}  // namespace
