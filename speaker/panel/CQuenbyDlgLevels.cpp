// The panel's level logic: a moved indicator to the speaker, the effect and the pod; the effect and
// headphone buttons in step with the effect; the speaker's levels and mute shown as they change;
// the centre and surround levels enabled only where the speaker's input allows them.
#include <algorithm>
#include <cmath>
#include <utility>

#include "speaker/device/CommandPayload.h"
#include "speaker/device/GlobalFlags.h"
#include "speaker/device/PodMessage.h"
#include "speaker/panel/CQuenbyDlg.h"
#include "speaker/panel/PanelGlobals.h"

namespace {

// The display event of each level mode: volume, bass, treble, surround, centre.
constexpr UINT kLevelModeEvents[] = {PodMessage::VolumeUp, PodMessage::BassUp, PodMessage::TrebleUp,
                                     PodMessage::SurroundUp, PodMessage::CenterLevelUp};
// Top of the volume, bass and treble scale. A panel level of 0..55 stands for a control level of
// 0..65535.
constexpr int kPanelLevelTop = 55;
// The pod counts a surround or centre level of 100 percent in 34 steps.
constexpr int kPodLevelSteps = 34;

// The product is cut to a whole step, so neighbouring percentages can share one: 50 gives 17.0 and
// 51 gives 17.34, both step 17. A change between those two sends the pod nothing.
int PodSteps(int percent) { return static_cast<int>(static_cast<float>(percent / 100.0) * 34.0); }

// For these input modes RefreshSpeakerConfig keeps the centre and surround levels disabled; a mode
// not named here counts as multichannel.
bool IsStereoInput(int inputMode) { return inputMode == 0 || inputMode == 1 || inputMode == 2 || inputMode == 8; }

}  // namespace

// The new level is read from the indicator that `id` selects, so the indicator must already stand
// at its new position; wParam is not used. Volume, bass and treble go to the speaker control and
// return at once. Surround and centre go to the effect and are then stepped on the pod. An unknown
// id returns 0.
std::int16_t CQuenbyDlg::OnLevelChange(WPARAM, LPARAM id) {
  // Setting a timer id that is already running restarts it, so the five seconds count from the
  // latest change.
  SetTimer(kLevelModeTimer, kFiveSeconds, nullptr);
  const auto tone = [&](int mode, QuenbyScrollIndicator& indicator, WORD selector) {
    m_nLevelMode = mode;
    // MulDiv rounds to the nearest value: position 55 gives 65535, and position 50 gives 59577,
    // which ReadEndpointLevels turns back into 50.
    SetControlLevel(static_cast<DWORD>(MulDiv(indicator.pos, 65535, kPanelLevelTop)), selector);
    g_bLevelModeActive = true;
    return indicator.pos;
  };
  // The pod's own levels, which it moves in steps.
  struct PodLevel {
    int mode;
    // A reference to the panel's member, so the exchange below updates the remembered level
    // itself.
    int& remembered;
    QuenbyScrollIndicator& indicator;
    bool (StravikComObject::*set)(SHORT);
    UINT up, down;
  };
  const PodLevel surround{3, m_nPodSurround, m_surroundIndicator, &StravikComObject::SetSurroundLevel,
                          PodMessage::SurroundUp, PodMessage::SurroundDown};
  const PodLevel center{4, m_nPodCenter, m_centerIndicator, &StravikComObject::SetCenterLevel,
                        PodMessage::CenterLevelUp, PodMessage::CenterLevelDown};
  const PodLevel* level = nullptr;
  switch (id) {
    case PodMessage::VolumeUp: return tone(0, m_volumeIndicator, g_wVolumeControl);
    case PodMessage::BassUp: return tone(1, m_bassIndicator, g_wBassControl);
    case PodMessage::TrebleUp: return tone(2, m_trebleIndicator, g_wTrebleControl);
    case PodMessage::Surround:
    case PodMessage::SurroundUp:
    case PodMessage::SurroundDown: level = &surround; break;
    case 0x424:
    case PodMessage::CenterLevelUp:
    case PodMessage::CenterLevelDown: level = &center; break;
    default: break;
  }
  g_bLevelModeActive = true;
  if (level == nullptr) return 0;
  m_nLevelMode = level->mode;
  // The old level is kept because the pod can only be moved relative to it, by the difference in
  // steps.
  const int old = std::exchange(level->remembered, level->indicator.pos);
  const int now = level->remembered;
  if (m_pEffect != nullptr) (m_pEffect.get()->*level->set)(static_cast<SHORT>(now));
  if (now == 0) return 0;

  // The old step count is left unclamped, so a remembered level above the top adds steps down:
  // from 110 percent (37 steps) to 50 (17 steps) makes 20 of them. The new count is held within
  // 0..34.
  int oldSteps = PodSteps(old);
  const int newSteps = std::clamp(PodSteps(now), 0, kPodLevelSteps);
  const bool down = newSteps < oldSteps;
  m_displays.ForwardEvent(kLevelModeEvents[m_nLevelMode]);
  if (!m_displays.levelWindow.pinned) m_displays.ShowDisplays();
  // One command is queued for each step of difference, and none when both levels fall on the same
  // step. Off the USB input the loop still runs, but it only sets the window's indicator.
  for (; oldSteps != newSteps; oldSteps += down ? -1 : 1) {
    if (m_hidManager.CurrentInput() == PodMessage::USB) m_hidManager.QueueCommand(down ? level->down : level->up);
    m_displays.levelWindow.indicator.SetPos(now);
  }
  // Starts the five seconds again once the steps are queued.
  SetTimer(kLevelModeTimer, kFiveSeconds, nullptr);
  return static_cast<std::int16_t>(now);
}

LRESULT CQuenbyDlg::OnLevelIndicatorChanged(WPARAM wParam, LPARAM lParam) { return OnLevelChange(wParam, lParam); }

LRESULT CQuenbyDlg::OnPodOutputSent(WPARAM wParam, LPARAM) {
  // Only the VolumeLevel report's code: the pod now shows the volume.
  if (wParam != 0x5F) return 0;
  // The mode, the indicator's position and the event change together; otherwise the level window
  // could show the volume under another mode's event.
  m_nLevelMode = 0;
  m_displays.levelWindow.indicator.SetPos(m_nVolume);
  m_displays.ForwardEvent(PodMessage::VolumeUp);
  return 0;
}

// The clamp keeps the index inside the five-entry table whatever the mode holds.
UINT CQuenbyDlg::LevelModeEvent() const { return kLevelModeEvents[std::clamp(m_nLevelMode, 0, 4)]; }

// Passes the mode's own event to OnLevelChange as if its indicator had moved. That applies the
// indicator's present position again and returns it for the level window. For surround and centre
// the remembered level normally equals the position already, so no pod steps follow.
void CQuenbyDlg::ShowLevelMode() {
  SetTimer(kLevelModeTimer, kFiveSeconds, nullptr);
  const UINT modeEvent = LevelModeEvent();
  const std::int16_t level = OnLevelChange(0, modeEvent);
  m_displays.ForwardEvent(modeEvent);
  m_displays.levelWindow.indicator.SetPos(level);
  if (!m_displays.levelWindow.pinned) m_displays.ShowDisplays();
  g_bLevelModeActive = true;
}

void CQuenbyDlg::OnVolumeLevelChanged(int level) {
  // The pod takes 0..55 as 0xC9..0x00; anything else would reach it as another volume.
  if (level < 0 || level > kPanelLevelTop || level == m_nVolume) return;
  // The byte is the distance below the top, in two's complement: 55 gives 0x00, 50 gives 0xFB and
  // 0 gives 0xC9.
  const BYTE podLevel = static_cast<BYTE>(level - kPanelLevelTop);
  const auto payload = CommandPayload::Copy(std::span<const BYTE>(&podLevel, 1));
  m_hidManager.QueueCommand(PodMessage::VolumeLevel, payload.get());
  m_volumeIndicator.SetPos(level);
  m_displays.levelWindow.indicator.SetPos(level);
  m_displays.levelWindow.OnDisplayEvent(PodMessage::VolumeUp);
  // Remembering the level is what makes the next equal report return at the top. On Vista the same
  // level is read again on each tick, and without this each reading would queue another pod
  // command.
  m_nVolume = level;
}

// Unlike the volume, a tone level sends the pod nothing; only the panel's indicator and the level
// window follow it.
void CQuenbyDlg::ToneLevelChanged(int level, int& remembered, QuenbyScrollIndicator& indicator, UINT displayEvent) {
  if (level != remembered) {
    indicator.Invalidate(TRUE);
    indicator.SetPos(level);
    m_displays.levelWindow.indicator.SetPos(level);
    m_displays.levelWindow.OnDisplayEvent(displayEvent);
  }
  remembered = level;
}

void CQuenbyDlg::OnBassLevelChanged(int level) { ToneLevelChanged(level, m_nBass, m_bassIndicator, PodMessage::BassUp); }

void CQuenbyDlg::OnTrebleLevelChanged(int level) {
  ToneLevelChanged(level, m_nTreble, m_trebleIndicator, PodMessage::TrebleUp);
}

void CQuenbyDlg::OnMuteChanged(bool muted) {
  // The shown state is remembered globally, so repeated readings of the same mute state raise no
  // new display event.
  if (muted == g_bMuteShown) return;
  m_displays.levelWindow.OnDisplayEvent(muted ? PodMessage::MuteOn : PodMessage::MuteOff);
  g_bMuteShown = muted;
}

// Takes the effect object's state as the truth and copies it to the settings and both buttons.
// Without an effect object both count as off. `surroundOn` must be set before ApplyHeadphoneRule,
// which decides by it.
void CQuenbyDlg::RefreshEffectButtons() {
  g_RegManager.surroundOn = m_pEffect != nullptr && m_pEffect->IsEffectEnabled() ? 1 : 0;
  m_effectButton.SetToggle(g_RegManager.surroundOn != 0);
  g_RegManager.headPhoneOn = m_pEffect != nullptr && m_pEffect->IsHeadphoneMode() ? 1 : 0;
  m_headphoneButton.isOn = g_RegManager.headPhoneOn == 1;
  m_headphoneButton.Invalidate(TRUE);
  ApplyHeadphoneRule();
}

// Headphone mode is allowed only while surround is on. With surround off, the mode is switched off
// in the effect and the button is cleared and disabled.
void CQuenbyDlg::ApplyHeadphoneRule() {
  if (m_pEffect == nullptr) return;
  if (g_RegManager.surroundOn != 0) {
    m_headphoneButton.EnableWindow(TRUE);
    return;
  }
  m_pEffect->SetHeadphoneOff();
  m_headphoneButton.isOn = false;
  m_headphoneButton.Invalidate(TRUE);
  m_headphoneButton.EnableWindow(FALSE);
}

// The command is queued only when the state differs from the last one recorded, so callers may
// repeat the same state freely.
void CQuenbyDlg::SyncSurroundState(bool on) {
  if (on == g_bSurroundActive) return;
  g_bSurroundActive = on;
  m_hidManager.QueueCommand(PodMessage::SurroundStateChange);
}

void CQuenbyDlg::RefreshSpeakerConfig() {
  if (m_pEffect == nullptr) return;
  m_nInputMode = m_pEffect->GetInputMode();
  // With the effect off, both levels are disabled whatever the input mode, and the surround state
  // is left as it was.
  if (!m_pEffect->IsEffectEnabled()) {
    m_surroundSlider.EnableWindow(FALSE);
    m_centerSlider.EnableWindow(FALSE);
    m_surroundIndicator.DisableIndicator();
    m_centerIndicator.DisableIndicator();
    return;
  }
  const bool multichannel = !IsStereoInput(m_nInputMode);
  // Each slider is paired with its indicator so that the two are enabled or disabled together.
  for (auto [slider, indicator] : {std::pair{&m_surroundSlider, &m_surroundIndicator}, {&m_centerSlider, &m_centerIndicator}}) {
    slider->EnableWindow(multichannel ? TRUE : FALSE);
    if (multichannel)
      indicator->EnableIndicator();
    else
      indicator->DisableIndicator();
  }
  SyncSurroundState(multichannel);
}

void CQuenbyDlg::OnEffectButton() {
  const bool on = m_effectButton.toggle;
  if (on)
    m_pEffect->EnableEffect();
  else
    m_pEffect->DisableEffect();
  SyncSurroundState(on);
  ApplyHeadphoneRule();
  // The pod hears of the toggle only while USB is its input; the surround window is told in either
  // case.
  if (m_hidManager.CurrentInput() == PodMessage::USB) m_hidManager.QueueCommand(PodMessage::StravikToggle);
  m_displays.surroundWindow.OnDisplayEvent(PodMessage::StravikToggle);
}

void CQuenbyDlg::OnHeadphoneButton() {
  if (m_headphoneButton.isOn)
    m_pEffect->SetHeadphoneOn();
  else
    m_pEffect->SetHeadphoneOff();
  m_displays.surroundWindow.OnDisplayEvent(PodMessage::Display);
}

int CQuenbyDlg::OpenVolumeControls() {
  // Created on first use, because it needs the panel's window handle. Closing keeps the object, so
  // a later call opens the same one again.
  if (m_pVolumeControls == nullptr) m_pVolumeControls = std::make_unique<VolumeControls>(m_hWnd, *this);
  return m_pVolumeControls->OpenVolumeControls();
}

BOOL CQuenbyDlg::CloseVolumeControls() {
  return m_pVolumeControls != nullptr ? m_pVolumeControls->CloseVolumeControls() : FALSE;
}

DWORD CQuenbyDlg::GetControlLevel(WORD selector) {
  return m_pVolumeControls != nullptr ? m_pVolumeControls->GetControlLevel(selector) : 0;
}

void CQuenbyDlg::SetControlLevel(DWORD level, WORD selector) {
  if (m_pVolumeControls != nullptr) m_pVolumeControls->SetControlLevel(level, selector);
}

LRESULT CQuenbyDlg::OnMixerControlChange(WPARAM wParam, LPARAM lParam) {
  return m_pVolumeControls != nullptr ? m_pVolumeControls->OnMixerControlChange(wParam, lParam) : 0;
}

// Runs on each Vista tick. If the volume, bass or treble control is missing, all controls are
// closed and reopened before reading. The readings go through the same handlers as reported
// changes, which ignore values already shown.
void CQuenbyDlg::ReadEndpointLevels() {
  if (m_pVolumeControls == nullptr) return;
  VolumeControls& controls = *m_pVolumeControls;
  if (!controls.HasEndpointVolume() || !controls.HasBass() || !controls.HasTreble()) {
    CloseVolumeControls();
    OpenVolumeControls();
  }
  // Nearest, so that a level the indicator set (by MulDiv) reads back as itself.
  if (const auto scalar = controls.ReadMasterVolume(); scalar && std::isfinite(*scalar))
    OnVolumeLevelChanged(static_cast<int>(std::lround(*scalar * 55.0)));
  // A failed reading, or one that yields no share, gives no level; the handler is then not called
  // and the remembered tone level stays.
  const auto toneLevel = [](const std::optional<ToneReading>& reading) -> std::optional<int> {
    const auto share = reading ? VolumeControls::ToneShare(*reading) : std::nullopt;
    if (!share) return std::nullopt;
    return static_cast<int>(*share * 55.0);
  };
  if (const auto treble = toneLevel(controls.ReadTreble())) OnTrebleLevelChanged(*treble);
  if (const auto bass = toneLevel(controls.ReadBass())) OnBassLevelChanged(*bass);
  if (const auto muted = controls.ReadMute()) OnMuteChanged(*muted);
}
