// The pod's keys, events and status report turned into speaker, effect, player and display
// actions and into reports back to the pod; and the tester's switches of the test log.
#include <cmath>
#include <memory>
#include <string_view>
#include <utility>

#include "speaker/device/CvTrace.h"
#include "speaker/device/GlobalFlags.h"
#include "speaker/device/PodMessage.h"
#include "speaker/device/StravikVistaObject.h"
#include "speaker/device/StravikXpObject.h"
#include "speaker/panel/CQuenbyDlg.h"
#include "speaker/panel/PanelGlobals.h"
#include "speaker/panel/ReadRegistryString.h"
#include "speaker/panel/TestLog.h"
#include "win/kernel.h"
#include "win/shell.h"
#include "win/user.h"

namespace {

// One key press on the 0 to 65535 scale of the speaker's controls.
constexpr DWORD kLevelKeyStep = 1000;
// An up key from here on gives the top level.
constexpr DWORD kLastSteppedUp = 64533;
// 65532, which is also where the highest level that is still stepped, 64532, lands after one step
// of 1000. An up key therefore never goes above it.
constexpr DWORD kTopControlLevel = 0xFFFC;
// The pod's status byte: its power, surround state and media-report mode.
constexpr BYTE kStatusPowerOn = 0x01;
constexpr BYTE kStatusSurroundOn = 0x20;
constexpr BYTE kStatusMediaReports = 0x40;
constexpr int kPanelVolumeTop = 55;
constexpr float kPodLevelCount = 34.0f;
constexpr DWORD kPodSettleMs = 500;

constexpr char16_t kMediaCenterWindowClass[] = u"eHome Render Window";
constexpr char16_t kMediaCenterCommandKey[] = u"SOFTWARE\\Classes\\Applications\\ehshell.exe\\Shell\\Open\\Command";
// The registered command ends in its argument part, " \"%1\"".
constexpr int kMediaCenterArgumentLength = 5;

// A missing or too short payload counts as 0, which reads as power off, surround off and media
// reports off.
BYTE StatusByte(const CommandPayload* payload) {
  if (payload == nullptr || payload->bytes == nullptr || payload->start >= payload->length) return 0;
  return payload->bytes[payload->start];
}

// The pod's surround or centre level for an indicator's position: its share of the maximum in
// single precision, counted in the pod's steps.
int PodLevelOf(const QuenbyScrollIndicator& indicator) {
  // An indicator without a range gives level 0 instead of a division by zero.
  if (indicator.maxPos <= 0) return 0;
  const float share = static_cast<float>(static_cast<double>(indicator.pos) / indicator.maxPos);
  // The cast drops the fraction: position 50 of 100 gives 17 steps, and position 2 of 100 gives
  // 0.68, so 0.
  return static_cast<int>(share * kPodLevelCount);
}

// The command ids the shuffle and repeat keys send to a player's window, by its class.
struct ShuffleRepeatCommands {
  std::u16string_view windowClass;
  WPARAM shuffle;
  WPARAM repeat;
  const char16_t* trace;
};
constexpr ShuffleRepeatCommands kShuffleRepeatByClass[] = {
    {u"WMPlayerApp", 18842, 18843, u"MediaPlayer"},
    {u"eHome Render Window", 18843, 18843, u"Media Center"},
    {u"Winamp v1.x", 40023, 40022, u"WinAmp"},
};

// The transport keys that reach a player with the executable `exe`; only Winamp takes them all.
bool TransportReaches(const CString& exe, HWND playerWindow) {
  // Winamp is reached whatever the Windows version and whichever window is in front; the tests
  // below narrow it for the other players.
  if (exe == u"winamp.exe") return true;
  if (g_bWindows52) return exe == u"iTunes.exe" || exe == u"wmplayer.exe";
  return exe == u"iTunes.exe" && playerWindow != ::GetForegroundWindow();
}

}  // namespace

void CQuenbyDlg::ShowDisplaysUnlessPinned() {
  if (!m_displays.levelWindow.pinned) m_displays.ShowDisplays();
}

// The event reaches the windows even when they are pinned; pinning only holds back the call that
// shows them.
void CQuenbyDlg::Announce(UINT id) {
  m_displays.ForwardEvent(id);
  ShowDisplaysUnlessPinned();
}

LRESULT CQuenbyDlg::OnPodIgnored(WPARAM, LPARAM lParam) {
  // Taking the payload passes its ownership to the handler, and dropping the result frees it. The
  // handlers below do this even when they need none of its bytes.
  m_hidManager.TakePayload(lParam);
  return 0;
}

LRESULT CQuenbyDlg::OnPodMute(WPARAM wParam, LPARAM lParam) {
  m_hidManager.TakePayload(lParam);
  Announce(static_cast<UINT>(wParam));
  WriteTestLog(static_cast<DWORD>(wParam));
  return 0;
}

LRESULT CQuenbyDlg::OnPodPower(WPARAM wParam, LPARAM lParam) {
  m_hidManager.TakePayload(lParam);
  // The key does not say which state the pod went to, so the flag is flipped here; OnPodStatus
  // later sets it from the pod's own status byte.
  g_bPodPowerOn = !g_bPodPowerOn;
  // While this is false, OnPodStatus queues a surround state change.
  g_bSurroundActive = false;
  ::Sleep(kPodSettleMs);
  // Queued after the pause, which gives the pod half a second first. The pause blocks this thread,
  // so the panel handles no messages meanwhile.
  m_hidManager.QueueCommand(PodMessage::HWStatus);
  Announce(static_cast<UINT>(wParam));
  WriteTestLog(static_cast<DWORD>(wParam));
  return 0;
}

void CQuenbyDlg::ShowInputChange(UINT id) {
  // Runs while the old level mode is still in place; the mode goes back to volume only afterwards.
  OnLevelChange(0, LevelModeEvent());
  m_nLevelMode = 0;
  g_bLevelModeActive = false;
  // The level window gets a volume event to match the mode just reset, while the other two get the
  // input's own event.
  m_displays.levelWindow.OnDisplayEvent(PodMessage::VolumeUp);
  m_displays.nowPlayingWindow.OnDisplayEvent(id);
  m_displays.surroundWindow.OnDisplayEvent(id);
  ShowDisplaysUnlessPinned();
}

LRESULT CQuenbyDlg::OnPodUsb(WPARAM wParam, LPARAM lParam) {
  m_hidManager.TakePayload(lParam);
  g_bSurroundActive = false;
  ShowInputChange(static_cast<UINT>(wParam));
  const bool effectOn = m_pEffect != nullptr && m_pEffect->IsEffectEnabled();
  {
    // Held across both, so that the status request never follows a toggle the full queue refused.
    PodOutputQueue::Lock lock(m_hidManager.OutputQueue());
    // Asked before the toggle is queued, because the toggle may itself take the last place. With
    // one place left the toggle goes in, so the status request is still tried; with none left both
    // are dropped.
    const bool toggleRefused = effectOn && m_hidManager.OutputQueue().Full();
    if (effectOn) m_hidManager.QueueCommand(PodMessage::StravikToggle);
    if (!toggleRefused) m_hidManager.QueueCommand(PodMessage::HWStatus);
  }
  WriteTestLog(static_cast<DWORD>(wParam));
  return 0;
}

LRESULT CQuenbyDlg::OnPodAux(WPARAM wParam, LPARAM lParam) {
  m_hidManager.TakePayload(lParam);
  ShowInputChange(static_cast<UINT>(wParam));
  WriteTestLog(static_cast<DWORD>(wParam));
  return 0;
}

LRESULT CQuenbyDlg::OnPodDisplay(WPARAM wParam, LPARAM lParam) {
  m_hidManager.TakePayload(lParam);
  // The windows are given a copy, so the dialog keeps its own track information.
  m_displays.SetTrackInfo(TrackInfo(m_trackInfo));
  m_displays.ForwardEvent(static_cast<UINT>(wParam));
  // The key works as a switch: pinned windows fade out, otherwise they are pinned. If PinDisplays
  // returns false, they are merely shown, provided the stored setting allows displays.
  if (m_displays.levelWindow.pinned) {
    m_displays.levelWindow.FadeOut();
    m_displays.nowPlayingWindow.FadeOut();
    m_displays.surroundWindow.FadeOut();
  } else if (!m_displays.PinDisplays() && g_RegManager.displayAllowed != 0) {
    m_displays.ShowDisplays();
  }
  WriteTestLog(static_cast<DWORD>(wParam));
  return 1;
}

LRESULT CQuenbyDlg::OnPodSurround(WPARAM wParam, LPARAM lParam) {
  m_hidManager.TakePayload(lParam);
  // The effect is switched only for the USB input; on another input, or before an effect object
  // exists, the key just shows its event.
  if (m_hidManager.CurrentInput() != PodMessage::USB || m_pEffect == nullptr) {
    Announce(PodMessage::Surround);
    return 0;
  }
  // Worked out once before the switch, so the button and SyncSurroundState both get the state that
  // was asked for.
  const bool on = !m_pEffect->IsEffectEnabled();
  if (on)
    m_pEffect->EnableEffect();
  else
    m_pEffect->DisableEffect();
  m_effectButton.SetToggle(on);
  SyncSurroundState(on);
  ApplyHeadphoneRule();
  Announce(PodMessage::Surround);
  SetTimer(kLevelModeTimer, kFiveSeconds, nullptr);
  WriteTestLog(static_cast<DWORD>(wParam));
  return 0;
}

LRESULT CQuenbyDlg::OnPodHeadphone(WPARAM wParam, LPARAM lParam) {
  m_hidManager.TakePayload(lParam);
  const auto showHeadphoneEvent = [&] {
    m_displays.ForwardEvent(static_cast<UINT>(wParam));
    // Goes by the surround window's pin, where ShowDisplaysUnlessPinned goes by the level
    // window's.
    if (!m_displays.surroundWindow.pinned) m_displays.ShowDisplays();
  };
  if (m_hidManager.CurrentInput() != PodMessage::USB) {
    showHeadphoneEvent();
    return 0;
  }
  // On USB, headphone mode can change only while the effect is on; with the effect off the key
  // changes and shows nothing.
  if (m_pEffect != nullptr && m_pEffect->IsEffectEnabled()) {
    if (m_pEffect->IsHeadphoneMode())
      m_pEffect->SetHeadphoneOff();
    else
      m_pEffect->SetHeadphoneOn();
    // Read back from the effect, so the button follows what the effect reports and not what was
    // requested.
    m_headphoneButton.isOn = m_pEffect->IsHeadphoneMode();
    m_headphoneButton.Invalidate(TRUE);
    showHeadphoneEvent();
  }
  WriteTestLog(static_cast<DWORD>(wParam));
  return 0;
}

LRESULT CQuenbyDlg::OnPodGeneric(WPARAM wParam, LPARAM lParam) {
  m_hidManager.TakePayload(lParam);
  m_mediaProcessor.PollPlayers();
  Announce(static_cast<UINT>(wParam));
  WriteTestLog(static_cast<DWORD>(wParam));
  return 0;
}

LRESULT CQuenbyDlg::OnPodShuffleRepeat(WPARAM wParam, LPARAM lParam) {
  m_hidManager.TakePayload(lParam);
  CMediaControl* player = m_mediaProcessor.ChooseActivePlayer();
  if (player == nullptr) {
    m_mediaProcessor.PollPlayers();
    Announce(static_cast<UINT>(wParam));
    WriteTestLog(static_cast<DWORD>(wParam));
    return 0;
  }
  // The window and its class are read before PollPlayers runs, so the command goes to the window
  // found when the key arrived.
  const HWND window = player->GetPlayerWindow();
  const CString windowClass = player->GetWindowClass();
  m_mediaProcessor.PollPlayers();
  Announce(static_cast<UINT>(wParam));
  WriteTestLog(static_cast<DWORD>(wParam));
  const bool shuffle = wParam == PodMessage::Shuffle;
  // iTunes is driven through its control object and not by window commands, so it has no row in
  // the table.
  if (windowClass == u"iTunes") {
    CvTrace(u"iTunes");
    if (shuffle)
      player->ToggleShuffle();
    else
      player->ToggleRepeat();
    return 0;
  }
  // A window class that is not in the table gets no command, although the key has already been
  // announced.
  for (const ShuffleRepeatCommands& row : kShuffleRepeatByClass) {
    if (std::u16string_view(static_cast<LPCWSTR>(windowClass)) != row.windowClass) continue;
    CvTrace(row.trace);
    ::SendMessageW(window, WM_COMMAND, shuffle ? row.shuffle : row.repeat, 0);
    break;
  }
  return 0;
}

LRESULT CQuenbyDlg::OnPodTransport(WPARAM wParam, LPARAM lParam) {
  m_hidManager.TakePayload(lParam);
  m_mediaProcessor.PollPlayers();
  CMediaControl* player = m_mediaProcessor.ChooseActivePlayer();
  // Without a player the key is neither announced nor logged.
  if (player == nullptr) return 0;
  const CString exe = player->GetExeName();
  const bool reaches = TransportReaches(exe, player->GetPlayerWindow());
  const bool allKeys = exe == u"winamp.exe";
  if (reaches) {
    switch (wParam) {
      case PodMessage::Stop:
        if (allKeys) player->Stop();
        break;
      case PodMessage::NextTrack:
        if (allKeys) player->NextTrack();
        break;
      case PodMessage::PreviousTrack:
        if (allKeys) player->PreviousTrack();
        break;
      case PodMessage::Play: player->Play(); break;
      case PodMessage::Rewind: player->Rewind(); break;
      case PodMessage::Forward: player->FastForward(); break;
      case PodMessage::Pause: player->Pause(); break;
      default: break;
    }
  }
  m_mediaProcessor.PollPlayers();
  Announce(static_cast<UINT>(wParam));
  WriteTestLog(static_cast<DWORD>(wParam));
  // Tells whether the player can be reached, not whether the key did anything: Stop for a reached
  // iTunes returns 1 with no action.
  return reaches ? 1 : 0;
}

LRESULT CQuenbyDlg::OnPodLevelMode(WPARAM wParam, LPARAM lParam) {
  m_hidManager.TakePayload(lParam);
  // A first press only shows the current mode.
  if (g_bLevelModeActive) ++m_nLevelMode;
  // Modes 0 to 4 are volume, bass, treble, surround and centre. The last two need the USB input
  // with surround on, otherwise the cycle ends at treble: a press in mode 2 gives 3 and wraps to
  // 0. The same test catches a mode 4 left from when surround was on.
  const int last = m_hidManager.CurrentInput() == PodMessage::USB && g_bSurroundActive ? 4 : 2;
  if (m_nLevelMode > last) m_nLevelMode = 0;
  ShowLevelMode();
  WriteTestLog(static_cast<DWORD>(wParam));
  return 0;
}

// The limits are tested before the arithmetic, since an unsigned level would wrap below zero. Down
// from 1500 gives 500, and down from 1000 or less gives 0.
DWORD CQuenbyDlg::SteppedLevel(DWORD level, bool up) {
  if (up) return level < kLastSteppedUp ? level + kLevelKeyStep : kTopControlLevel;
  return level > kLevelKeyStep ? level - kLevelKeyStep : 0;
}

LRESULT CQuenbyDlg::OnPodVolumeKey(WPARAM wParam, LPARAM lParam) {
  m_hidManager.TakePayload(lParam);
  SetTimer(kLevelModeTimer, kFiveSeconds, nullptr);
  const DWORD level = SteppedLevel(GetControlLevel(g_wVolumeControl), wParam == PodMessage::VolumeUp);
  // The speaker's change message (or the Vista tick) brings the new level to the panel and the pod.
  SetControlLevel(level, g_wVolumeControl);
  ShowDisplaysUnlessPinned();
  // Looks at the mode before the next line resets it: a volume key pressed in another mode returns
  // to volume and leaves the flag as it was.
  if (m_nLevelMode == 0 && !g_bLevelModeActive) g_bLevelModeActive = true;
  m_nLevelMode = 0;
  WriteTestLog(static_cast<DWORD>(wParam));
  return 1;
}

void CQuenbyDlg::ToneKey(bool up, WORD selector, int mode, void (CQuenbyDlg::*shown)(int)) {
  SetTimer(kLevelModeTimer, kFiveSeconds, nullptr);
  DWORD level = GetControlLevel(selector);
  // With the flag cleared the speaker's tone is left alone, but the current level is still shown
  // and the mode still changes.
  if (g_bTrebleBassHack) {
    level = SteppedLevel(level, up);
    SetControlLevel(level, selector);
  }
  // The level is scaled from 0 to 65535 onto the range of the indicator chosen here. With maxPos
  // 100, level 13107 is passed on as position 20.
  QuenbyScrollIndicator& indicator = mode == 1 ? m_bassIndicator : m_trebleIndicator;
  (this->*shown)(MulDiv(static_cast<int>(level), indicator.maxPos, 65535));
  ShowDisplaysUnlessPinned();
  m_nLevelMode = mode;
}

LRESULT CQuenbyDlg::OnPodBassKey(WPARAM wParam, LPARAM lParam) {
  m_hidManager.TakePayload(lParam);
  ToneKey(wParam == PodMessage::BassUp, g_wBassControl, 1, &CQuenbyDlg::OnBassLevelChanged);
  WriteTestLog(static_cast<DWORD>(wParam));
  return 1;
}

LRESULT CQuenbyDlg::OnPodTrebleKey(WPARAM wParam, LPARAM lParam) {
  m_hidManager.TakePayload(lParam);
  ToneKey(wParam == PodMessage::TrebleUp, g_wTrebleControl, 2, &CQuenbyDlg::OnTrebleLevelChanged);
  WriteTestLog(static_cast<DWORD>(wParam));
  return 1;
}

void CQuenbyDlg::PodLevelKey(QuenbyScrollIndicator& indicator, bool up, UINT id, int mode) {
  SetTimer(kLevelModeTimer, kFiveSeconds, nullptr);
  indicator.SetPos(indicator.pos + (up ? 1 : -1));
  // Passes the position read back after SetPos, so any limit applied there also holds for the
  // level reported.
  OnLevelChange(static_cast<WPARAM>(indicator.pos), id);
  indicator.Invalidate(TRUE);
  m_nLevelMode = mode;
}

LRESULT CQuenbyDlg::OnPodSurroundLevel(WPARAM wParam, LPARAM lParam) {
  m_hidManager.TakePayload(lParam);
  PodLevelKey(m_surroundIndicator, wParam == PodMessage::SurroundUp, static_cast<UINT>(wParam), 3);
  return 1;
}

LRESULT CQuenbyDlg::OnPodCenterLevel(WPARAM wParam, LPARAM lParam) {
  m_hidManager.TakePayload(lParam);
  PodLevelKey(m_centerIndicator, wParam == PodMessage::CenterLevelUp, static_cast<UINT>(wParam), 4);
  return 1;
}

LRESULT CQuenbyDlg::OnPodArrived(WPARAM wParam, LPARAM lParam) {
  m_hidManager.TakePayload(lParam);
  // Closing first means that a second arrival without a removal in between does not open the
  // controls on top of open ones.
  CloseVolumeControls();
  OpenVolumeControls();
  // Only the first arrival after a removal asks the pod for its status.
  if (!g_bPodStatusSeen) {
    ::Sleep(kPodSettleMs);
    m_hidManager.QueueCommand(PodMessage::HWStatus);
    // Set as soon as the request is queued, without waiting for the answer, so another arrival
    // meanwhile does not ask again.
    g_bPodStatusSeen = true;
    g_bSurroundActive = false;
  }
  WriteTestLog(static_cast<DWORD>(wParam));
  return 0;
}

LRESULT CQuenbyDlg::OnPodRemoved(WPARAM wParam, LPARAM lParam) {
  m_hidManager.TakePayload(lParam);
  CloseVolumeControls();
  WriteTestLog(static_cast<DWORD>(wParam));
  // Makes the next arrival ask the pod for its status again.
  g_bPodStatusSeen = false;
  return 0;
}

LRESULT CQuenbyDlg::OnPodWriteFailed(WPARAM, LPARAM lParam) {
  m_hidManager.TakePayload(lParam);
  return 0;
}

// Brings the effect, the surround state and the levels of panel and pod into line after a status
// report. Permission to show displays is set to 0 for the duration and put back at the end, so a
// return added in between would leave the displays switched off.
LRESULT CQuenbyDlg::OnPodStatus(WPARAM wParam, LPARAM lParam) {
  // The display windows stay quiet while the panel catches up with the pod.
  const DWORD displayAllowed = std::exchange(g_RegManager.displayAllowed, 0u);
  if (const std::unique_ptr<CommandPayload> payload = m_hidManager.TakePayload(lParam)) {
    const BYTE status = StatusByte(payload.get());
    g_bPodStatusSeen = true;
    // A new object opens the speaker's filter again after a re-plug.
    m_pEffect.reset();
    // The old object is already destroyed at this point. Assigning the new one without that reset
    // would build it while the old one was still alive.
    if (g_bVista)
      m_pEffect = std::make_unique<StravikVistaObject>();
    else
      m_pEffect = std::make_unique<StravikXpObject>();
    g_bEffectAvailable = m_pEffect->IsAvailable();
    if (g_bMediaCenter) {
      // The command flips the mode, so it is queued only when the pod reports it off. A status of
      // 0x61 has bit 0x40 set, and a toggle would then switch the reports off.
      if ((status & kStatusMediaReports) == 0) m_hidManager.QueueCommand(PodMessage::MMReportToggle);
      g_bMMReportSwitched = true;
    }
    m_hidManager.QueueCommand(PodMessage::StatusReply);

    // The stored setting wins over the device.
    const bool stored = g_RegManager.surroundOn != 0;
    // The effect is touched only when it differs from the stored setting.
    if (m_pEffect->IsEffectEnabled() != stored) {
      if (stored)
        m_pEffect->EnableEffect();
      else
        m_pEffect->DisableEffect();
    }
    SetTimer(kLevelModeTimer, kFiveSeconds, nullptr);
    if (!g_bSurroundActive) m_hidManager.QueueCommand(PodMessage::SurroundStateChange);
    if (((status & kStatusSurroundOn) != 0) != stored) OnEffectButton();
    g_bPodPowerOn = (status & kStatusPowerOn) != 0;

    // The pod's own levels, stepped up from nothing to the panel's.
    const struct {
      QuenbyScrollIndicator& indicator;
      int& remembered;
      UINT id;
    } podLevels[] = {{m_surroundIndicator, m_nPodSurround, PodMessage::SurroundUp},
                     {m_centerIndicator, m_nPodCenter, PodMessage::CenterLevelUp}};
    for (const auto& level : podLevels) {
      const int steps = PodLevelOf(level.indicator);
      // A level of no steps sends nothing and leaves the remembered level as it was.
      if (steps == 0) continue;
      // Cleared before the call, so that the stepping starts from nothing and not from the level
      // remembered earlier.
      level.remembered = 0;
      OnLevelChange(static_cast<WPARAM>(steps), level.id);
    }
    if (!g_bSurroundActive) m_hidManager.QueueCommand(PodMessage::SurroundStateChange);

    // The pod hears the panel's volume twice, by way of a neighbouring level within its range.
    const int volume = m_nVolume;
    // Volume 30 goes out as 31 and then 30, and the top, 55, as 54 and then 55; 0 goes by way of
    // 1. The local copy keeps the wanted value even if the first call changes m_nVolume.
    OnVolumeLevelChanged(volume < kPanelVolumeTop ? volume + 1 : volume - 1);
    OnVolumeLevelChanged(volume);
    m_nLevelMode = 0;
    m_displays.ForwardEvent(PodMessage::VolumeUp);
    m_displays.levelWindow.indicator.SetPos(m_volumeIndicator.pos);
  }
  WriteTestLog(static_cast<DWORD>(wParam));
  // Reached with or without a payload, so the permission is restored either way.
  g_RegManager.displayAllowed = displayAllowed;
  return 1;
}

LRESULT CQuenbyDlg::OnPodFullScreen(WPARAM wParam, LPARAM lParam) {
  m_hidManager.TakePayload(lParam);
  if (const HWND mediaCenter = ::FindWindowW(kMediaCenterWindowClass, nullptr)) {
    // For Media Center the remembered flag decides between maximising and restoring, not the
    // window's actual state.
    if (g_bMediaCenterMaximized) {
      CString command;
      ReadRegistryString(u"HKEY_LOCAL_MACHINE", kMediaCenterCommandKey, u"REG_SZ", u"", command);
      // The length is checked before the argument part is cut off: the 16 characters of
      // ehshell.exe "%1" leave the 11 of ehshell.exe. A shorter or empty command starts nothing.
      if (command.GetLength() >= kMediaCenterArgumentLength) {
        const CString program = command.Left(command.GetLength() - kMediaCenterArgumentLength);
        ::ShellExecuteW(nullptr, u"open", program, nullptr, nullptr, SW_RESTORE);
      }
      g_bMediaCenterMaximized = false;
    } else {
      ::ShowWindow(mediaCenter, SW_MAXIMIZE);
      g_bMediaCenterMaximized = true;
    }
  } else if (CMediaControl* player = m_mediaProcessor.ChooseActivePlayer()) {
    // For other players the window's real state decides, so a window the user has resized by hand
    // is still switched the right way.
    if (const HWND window = player->FindPlayerWindow())
      ::ShowWindow(window, ::IsZoomed(window) ? SW_RESTORE : SW_MAXIMIZE);
  }
  WriteTestLog(static_cast<DWORD>(wParam));
  ::BringWindowToTop(m_hWnd);
  ::SetFocus(m_hWnd);
  // Posted to the dialog itself, so these are handled in this order only after the handler has
  // returned.
  PostMessage(WM_KEYDOWN, VK_CONTROL, 0);
  PostMessage(WM_KEYUP, 0x54, 0);
  PostMessage(WM_KEYUP, VK_CONTROL, 0);
  return 0;
}

LRESULT CQuenbyDlg::OnTestModeOn(WPARAM, LPARAM) {
  OpenTestLog();
  return 1;
}

LRESULT CQuenbyDlg::OnTestModeOff(WPARAM, LPARAM) {
  CloseTestLog();
  return 1;
}
