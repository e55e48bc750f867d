// The pod's keys and events end to end on the panel made on the test's thread: keys and status
// reports from the simulated pod, the real effect library behind the speaker's filter (XP) or the
// effect's registry values (Vista), and the speaker's volume on the simulated mixer or endpoint.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "platform/process/ProcessLauncher.h"
#include "platform/registry/Registry.h"
#include "platform/user/SimulatedProgram.h"
#include "speaker/device/GlobalFlags.h"
#include "speaker/device/LivePayloads.h"
#include "speaker/device/PodCommandTable.h"
#include "speaker/device/PodMessage.h"
#include "speaker/panel/PanelGlobals.h"
#include "speaker/panel/PanelResources.h"
#include "speaker/panel/tests/LevelBench.h"
#include "testing/players/SimulatedITunes.h"
#include "testing/players/SimulatedMediaPlayer.h"
#include "testing/players/SimulatedWinamp.h"
#include "testing/players/TitlePlayers.h"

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

// Until the link has written every report the panel queued so far.
void Drain(LevelBench& bench) {
  bench.WaitFor([&] { return QueuedReports(*bench.here.dialog) == 0; });
  bench.Settle();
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
    Drain(bench);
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
  bench.pod.SendStatus({0x24, 0, 0, 0, 0, 0});
  ASSERT_TRUE(bench.WaitFor([&] { return g_bPodStatusSeen; }));
  EXPECT_TRUE(dialog.EffectObject()->IsAvailable());
  EXPECT_TRUE(g_bEffectAvailable);
  // The stored setting, on, reaches the new filter.
  EXPECT_EQ(replugged->Manager().GetEnable(), 1);
}

TEST(PodCommands, AStatusMessageWithoutPayloadOnlyWritesTheLog) {
  LevelBench bench(WindowsVersion::XP, 6, true);
  CQuenbyDlg& dialog = *bench.here.dialog;
  Drain(bench);
  const std::size_t settled = bench.pod.OutputReports().size();
  EXPECT_EQ(dialog.SendMessage(PodMessage::HWStatus, PodMessage::HWStatus, 0), 1);
  Drain(bench);
  EXPECT_EQ(bench.pod.OutputReports().size(), settled);
  EXPECT_FALSE(g_bPodStatusSeen);
  EXPECT_EQ(g_RegManager.displayAllowed, 1u);
}

}  // namespace

namespace {

using players::SimulatedPlayer;

// The panel on the test's thread with one simulated player of the kind `kind` installed before
// it and running, in front of the panel or behind it.
struct PlayerBench {
  enum Kind { Winamp, ITunes, MediaPlayer, MusicMatch };

  PlayerBench(WindowsVersion version, Kind kind) : kind(kind) {
    here.session.SetVersion(version);
    g_bVista = version == WindowsVersion::Vista;
    g_bWindows52 = version == WindowsVersion::XP64;
    switch (kind) {
      case Winamp: player = std::make_unique<players::SimulatedWinamp>(); break;
      case ITunes: player = std::make_unique<players::SimulatedITunes>(); break;
      case MediaPlayer: player = std::make_unique<players::SimulatedMediaPlayer>(); break;
      case MusicMatch: player = players::MakeMusicMatch(); break;
    }
    player->Install();
    here.Create();
    EXPECT_TRUE(player->Start());
    player->Play({u"Title", u"Artist", u"", 1, 200, 10, u""});
  }
  ~PlayerBench() {
    // The managers go before the player whose objects they may still hold.
    here.dialog->DestroyWindow();
    here.dialog.reset();
  }

  // Ticks until the panel's processor takes the player as the active one; `front` decides which
  // of the two windows is in the foreground then.
  bool Activate(bool front) {
    for (int tick = 0; tick < 30; ++tick) {
      player->BringToTop();
      SetForegroundWindow(front ? player->MainWindow() : here.dialog->m_hWnd);
      here.Advance(100ms);
      CMediaControl* active = here.dialog->Players().ChooseActivePlayer();
      if (active != nullptr && active->GetPlayerWindow() == player->MainWindow() &&
          active->GetState() == CMediaControl::Connected)
        return true;
    }
    return false;
  }

  // The transport commands the player received, by its own names.
  std::vector<std::u16string> Received() const {
    std::vector<std::u16string> received;
    if (kind == Winamp) {
      for (WPARAM id : static_cast<players::SimulatedWinamp&>(*player).Commands()) {
        const std::string digits = std::to_string(id);
        received.push_back(u"command " + std::u16string(digits.begin(), digits.end()));
      }
      return received;
    }
    if (kind == MusicMatch) return received;
    const auto calls = kind == ITunes ? static_cast<players::SimulatedITunes&>(*player).Calls()
                                      : static_cast<players::SimulatedMediaPlayer&>(*player).Calls();
    for (const std::u16string& call : calls)
      for (const char16_t* name : {u"Play", u"Pause", u"Stop", u"FastForward", u"Rewind", u"NextTrack", u"BackTrack",
                                   u"play", u"pause", u"stop", u"fastForward", u"fastReverse", u"next", u"previous"})
        if (call.starts_with(name)) received.push_back(call);
    return received;
  }

  Kind kind;
  PanelHere here;
  std::unique_ptr<SimulatedPlayer> player;
};

std::string Narrow(const std::vector<std::u16string>& texts) {
  std::string narrow;
  for (const auto& text : texts) narrow += std::string(text.begin(), text.end()) + ";";
  return narrow;
}

// Winamp takes all seven keys everywhere; on 5.2 iTunes and Windows Media Player take the four
// playback keys; elsewhere only iTunes does, and only while it is not in front.
TEST(PodCommands, TransportKeysReachThePlayerByItsProgramAndTheWindowsVersion) {
  const struct {
    WindowsVersion version;
    PlayerBench::Kind kind;
    bool front;
    UINT key;
    bool reached;
    LRESULT result;
  } rows[] = {
      {WindowsVersion::XP, PlayerBench::Winamp, true, PodMessage::NextTrack, true, 1},
      {WindowsVersion::Vista, PlayerBench::Winamp, false, PodMessage::Pause, true, 1},
      {WindowsVersion::XP, PlayerBench::Winamp, true, PodMessage::Record, false, 0},
      {WindowsVersion::XP, PlayerBench::ITunes, false, PodMessage::Pause, true, 1},
      {WindowsVersion::XP, PlayerBench::ITunes, false, PodMessage::Stop, false, 1},
      {WindowsVersion::XP, PlayerBench::ITunes, true, PodMessage::Pause, false, 0},
      {WindowsVersion::Vista, PlayerBench::ITunes, false, PodMessage::Forward, true, 1},
      {WindowsVersion::XP64, PlayerBench::ITunes, true, PodMessage::Rewind, true, 1},
      {WindowsVersion::XP64, PlayerBench::MediaPlayer, true, PodMessage::Pause, true, 1},
      {WindowsVersion::XP64, PlayerBench::MediaPlayer, true, PodMessage::NextTrack, false, 1},
      {WindowsVersion::Vista, PlayerBench::MediaPlayer, true, PodMessage::Pause, false, 0},
      {WindowsVersion::XP, PlayerBench::MediaPlayer, false, PodMessage::Pause, false, 0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::Message() << "version " << static_cast<int>(row.version) << " player " << row.kind
                                    << " front " << row.front << " key " << std::hex << row.key);
    PlayerBench bench(row.version, row.kind);
    ASSERT_TRUE(bench.Activate(row.front));
    const auto before = bench.Received();
    EXPECT_EQ(bench.here.dialog->SendMessage(row.key, row.key, 0), row.result);
    bench.here.Pump();
    const auto after = bench.Received();
    EXPECT_EQ(after.size() > before.size(), row.reached) << Narrow(after);
    // Every key with a player is announced.
    EXPECT_EQ(bench.here.dialog->Displays().shown, true);
  }
}

TEST(PodCommands, TransportKeysWithoutAPlayerDoNothing) {
  PanelHere here;
  here.Create();
  here.dialog->Displays().shown = false;
  for (UINT key : {PodMessage::Play, PodMessage::Stop, PodMessage::Pause}) {
    EXPECT_EQ(here.dialog->SendMessage(key, key, 0), 0);
    EXPECT_FALSE(here.dialog->Displays().shown);
  }
}

TEST(PodCommands, ShuffleAndRepeatGoToThePlayerByItsWindowClass) {
  const struct {
    PlayerBench::Kind kind;
    UINT key;
    std::u16string expected;  // Winamp's command; the other players are checked by their kind
  } rows[] = {
      {PlayerBench::MediaPlayer, PodMessage::Shuffle, u""}, {PlayerBench::MediaPlayer, PodMessage::Repeat, u""},
      {PlayerBench::Winamp, PodMessage::Shuffle, u"command 40023"},
      {PlayerBench::Winamp, PodMessage::Repeat, u"command 40022"},
      {PlayerBench::ITunes, PodMessage::Shuffle, u""},      {PlayerBench::ITunes, PodMessage::Repeat, u""},
      {PlayerBench::MusicMatch, PodMessage::Shuffle, u""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::Message() << "player " << row.kind << " key " << std::hex << row.key);
    PlayerBench bench(WindowsVersion::XP, row.kind);
    if (row.kind == PlayerBench::ITunes)
      static_cast<players::SimulatedITunes&>(*bench.player).SetCurrentPlaylist(players::ITunesPlaylist{u"Library"});
    ASSERT_TRUE(bench.Activate(true));
    const auto before = bench.Received();
    const std::size_t commandsBefore = bench.player->Messages(WM_COMMAND).size();
    EXPECT_EQ(bench.here.dialog->SendMessage(row.key, row.key, 0), 0);
    const auto after = bench.Received();
    const auto commands = bench.player->Messages(WM_COMMAND);
    if (row.kind == PlayerBench::ITunes) {
      const auto playlist = static_cast<players::SimulatedITunes&>(*bench.player).CurrentPlaylist();
      ASSERT_TRUE(playlist.has_value());
      if (row.key == PodMessage::Shuffle) {
        EXPECT_EQ(playlist->shuffle, VARIANT_TRUE);
      } else {
        EXPECT_NE(playlist->repeat, ITPlaylistRepeatModeOff);
      }
      continue;
    }
    if (row.kind == PlayerBench::MediaPlayer) {
      ASSERT_EQ(commands.size(), commandsBefore + 1);
      EXPECT_EQ(commands.back().wParam, row.key == PodMessage::Shuffle ? 18842u : 18843u);
      continue;
    }
    if (row.expected.empty()) {
      EXPECT_EQ(commands.size(), commandsBefore);
      EXPECT_EQ(after, before);
      continue;
    }
    ASSERT_GT(after.size(), before.size());
    EXPECT_TRUE(after.back().starts_with(row.expected)) << Narrow(after);
  }
}

}  // namespace

namespace {

constexpr char16_t kMediaCenterCommand[] =
    u"HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\Applications\\ehshell.exe\\Shell\\Open\\Command";
constexpr char16_t kMediaCenterProgram[] = u"C:\\WINDOWS\\ehome\\ehshell.exe";

// The key messages the full-screen key leaves for the panel itself, in order.
std::vector<std::pair<UINT, WPARAM>> PanelKeys(CQuenbyDlg& dialog) {
  std::vector<std::pair<UINT, WPARAM>> keys;
  for (MSG msg; PeekMessageW(&msg, dialog.m_hWnd, WM_KEYDOWN, WM_KEYUP, PM_REMOVE);)
    keys.emplace_back(msg.message, msg.wParam);
  return keys;
}

std::size_t StartsOf(PanelHere& here, std::u16string_view program) {
  const auto starts = here.session.Machine()->Get<platform::ProcessLauncher>().Starts();
  return static_cast<std::size_t>(std::count_if(starts.begin(), starts.end(), [&](const platform::ProcessStart& start) {
    return std::u16string_view(start.module) == program;
  }));
}

// With Media Center running the key maximises it, then starts its registered command less its
// argument part; without it, the active player's window is maximised and restored in turn.
TEST(PodCommands, TheFullScreenKeyMaximisesMediaCenterThenRestartsIt) {
  const struct {
    std::u16string command;
    bool restarts;
  } rows[] = {{std::u16string(kMediaCenterProgram) + u" \"%1\"", true}, {u"%1\"", false}};
  for (const auto& row : rows) {
    PanelHere here;
    here.session.Machine()->Get<platform::Registry>().SetValueAt(kMediaCenterCommand, u"", REG_SZ,
                                                               platform::StringValueBytes(row.command));
    players::SimulatedMediaCenter mediaCenter;
    mediaCenter.Install();
    here.Create();
    ASSERT_TRUE(mediaCenter.Start());
    CQuenbyDlg& dialog = *here.dialog;
    const std::vector<std::pair<UINT, WPARAM>> keys{{WM_KEYDOWN, VK_CONTROL}, {WM_KEYUP, 0x54}, {WM_KEYUP, VK_CONTROL}};

    EXPECT_EQ(dialog.SendMessage(PodMessage::FullScreen, PodMessage::FullScreen, 0), 0);
    EXPECT_TRUE(IsZoomed(mediaCenter.MainWindow()));
    EXPECT_TRUE(g_bMediaCenterMaximized);
    EXPECT_EQ(PanelKeys(dialog), keys);
    const std::size_t starts = StartsOf(here, kMediaCenterProgram);

    dialog.SendMessage(PodMessage::FullScreen, PodMessage::FullScreen, 0);
    EXPECT_FALSE(g_bMediaCenterMaximized);
    EXPECT_EQ(StartsOf(here, kMediaCenterProgram), starts + (row.restarts ? 1 : 0));
    EXPECT_EQ(PanelKeys(dialog), keys);
    here.dialog->DestroyWindow();
    here.dialog.reset();
  }

  PlayerBench bench(WindowsVersion::XP, PlayerBench::Winamp);
  ASSERT_TRUE(bench.Activate(true));
  CQuenbyDlg& dialog = *bench.here.dialog;
  dialog.SendMessage(PodMessage::FullScreen, PodMessage::FullScreen, 0);
  EXPECT_TRUE(IsZoomed(bench.player->MainWindow()));
  dialog.SendMessage(PodMessage::FullScreen, PodMessage::FullScreen, 0);
  EXPECT_FALSE(IsZoomed(bench.player->MainWindow()));
  EXPECT_FALSE(g_bMediaCenterMaximized);
}

}  // namespace

namespace {

// Every message of the pod link carries its payload to the panel, which frees it whatever the
// handler does with the message, also for the ids it ignores.
TEST(PodCommands, EveryHandlerTakesItsMessagesPayload) {
  PanelHere here;
  here.Create();
  CQuenbyDlg& dialog = *here.dialog;
  LivePayloads& payloads = dialog.PodLink().Payloads();
  for (UINT id : {PodMessage::Mute, PodMessage::Display, PodMessage::Surround, PodMessage::HeadPhoneToggle_40D,
                  PodMessage::Record, PodMessage::Shuffle, PodMessage::Play, PodMessage::LevelMode,
                  PodMessage::VolumeUp, PodMessage::BassDown, PodMessage::TrebleUp, PodMessage::VolumeMode,
                  PodMessage::HeadPhoneToggleOn, PodMessage::HeadPhoneToggleOff, PodMessage::PodRemoved,
                  PodMessage::PodWriteFailed, PodMessage::SurroundUp, PodMessage::CenterLevelDown,
                  PodMessage::FullScreen, PodMessage::AUX}) {
    SCOPED_TRACE(id);
    const LPARAM lParam = payloads.Give(CommandPayload::Copy(std::array<BYTE, 2>{0x12, 0x34}));
    ASSERT_EQ(payloads.Count(), 1u);
    dialog.PostMessage(id, id, lParam);
    here.Pump();
    EXPECT_EQ(payloads.Count(), 0u);
  }
}

// The input keys go back to the volume mode; only USB asks the pod for its status, after the
// effect toggle when the effect is on.
TEST(PodCommands, TheInputKeysShowTheVolumeAndUsbAsksForTheStatus) {
  for (UINT key : {PodMessage::USB, PodMessage::AUX}) {
    SCOPED_TRACE(key);
    LevelBench bench(WindowsVersion::XP, 6, true);
    CQuenbyDlg& dialog = *bench.here.dialog;
    dialog.SurroundIndicator().SetPos(60);
    dialog.OnLevelChange(0, PodMessage::SurroundUp);
    ASSERT_EQ(dialog.LevelMode(), 3);
    Drain(bench);
    const std::size_t settled = bench.pod.OutputReports().size();
    EXPECT_EQ(dialog.SendMessage(key, key, 0), 0);
    EXPECT_EQ(dialog.LevelMode(), 0);
    EXPECT_FALSE(g_bLevelModeActive);
    // The surround window, told of the key, finds the multichannel input again at once.
    EXPECT_TRUE(g_bSurroundActive);
    EXPECT_EQ(dialog.Displays().levelWindow.indicator.pos, dialog.VolumeIndicator().pos);
    Drain(bench);
    // So the pod hears that the surround is on before the effect toggle and the status request.
    const std::vector<BYTE> expected = key == PodMessage::USB
                                           ? std::vector<BYTE>{kSurroundStateCode, kStravikToggleCode, kStatusPodCode}
                                           : std::vector<BYTE>{};
    EXPECT_EQ(CodesAfter(bench, settled), expected);
  }
}

// The pod's own surround and centre level keys move the panel's indicator by one and step the
// pod and the effect with it; the indicator keeps them within 0..100.
TEST(PodCommands, ThePodsLevelKeysMoveTheIndicatorsByOne) {
  LevelBench bench(WindowsVersion::XP, 6, true);
  CQuenbyDlg& dialog = *bench.here.dialog;
  const struct {
    UINT key;
    QuenbyScrollIndicator& indicator;
    int start;
    int expected;
    int mode;
  } rows[] = {{PodMessage::SurroundUp, dialog.SurroundIndicator(), 50, 51, 3},
              {PodMessage::SurroundDown, dialog.SurroundIndicator(), 0, 0, 3},
              {PodMessage::CenterLevelUp, dialog.CenterIndicator(), 100, 100, 4},
              {PodMessage::CenterLevelDown, dialog.CenterIndicator(), 30, 29, 4}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.key);
    row.indicator.SetPos(row.start);
    dialog.OnLevelChange(0, row.key);
    EXPECT_EQ(dialog.SendMessage(row.key, row.key, 0), 1);
    EXPECT_EQ(row.indicator.pos, row.expected);
    EXPECT_EQ(row.key <= PodMessage::SurroundDown ? dialog.PodSurroundLevel() : dialog.PodCenterLevel(), row.expected);
    EXPECT_EQ(dialog.LevelMode(), row.mode);
  }
  EXPECT_EQ(bench.EffectSurround(), 0);
}

}  // namespace

namespace {

// The display key shows the windows when display is allowed, and takes pinned ones down.
TEST(PodCommands, TheDisplayKeyShowsOrTakesDownTheDisplays) {
  LevelBench bench;
  CQuenbyDlg& dialog = *bench.here.dialog;
  MultWindowManager& displays = dialog.Displays();
  ASSERT_TRUE(bench.WaitFor([&] { return bench.DisplaysHidden(); }));
  for (DWORD allowed : {0u, 1u}) {
    g_RegManager.displayAllowed = allowed;
    displays.shown = false;
    EXPECT_EQ(dialog.SendMessage(PodMessage::Display, PodMessage::Display, 0), 1);
    EXPECT_EQ(displays.shown, allowed != 0);
  }
  ASSERT_TRUE(bench.WaitFor([&] { return IsWindowVisible(displays.levelWindow) != FALSE; }));
  for (GenVDWindow* window : {static_cast<GenVDWindow*>(&displays.levelWindow),
                              static_cast<GenVDWindow*>(&displays.nowPlayingWindow),
                              static_cast<GenVDWindow*>(&displays.surroundWindow)})
    window->pinned = true;
  EXPECT_EQ(dialog.SendMessage(PodMessage::Display, PodMessage::Display, 0), 1);
  EXPECT_TRUE(bench.WaitFor([&] { return bench.DisplaysHidden(); }));
}

}  // namespace
