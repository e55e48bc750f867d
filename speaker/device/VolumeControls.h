// The speaker's volume, tone and mute as the panel sees them: before Vista through the winmm mixer
// named like the product, on Vista through the render endpoint whose friendly name holds it, its
// endpoint volume and the bass, treble and mute controls found in its device topology. Levels
// cross this interface as 0..65535; the sink gets them on the panel's 0..55 scale.
//
// User-interface thread only. On Vista COM must already be initialised on that thread (the media
// processor's first manager does it); without it nothing opens and every level reads 0.
#pragma once

#include <optional>

#include "win/devicetopology.h"
#include "win/endpointvolume.h"
#include "win/mmsystem.h"
#include "win/types.h"

// The panel's side: the level displays and the mute display's once-only rule.
class VolumeControlsSink {
 public:
  virtual void OnVolumeLevelChanged(int level) = 0;
  virtual void OnBassLevelChanged(int level) = 0;
  virtual void OnTrebleLevelChanged(int level) = 0;
  virtual void OnMuteChanged(bool muted) = 0;

 protected:
  ~VolumeControlsSink() = default;
};

// A tone control's level and range, in decibels, as its channel 0 reports them.
struct ToneReading {
  float level;
  float minimum;
  float maximum;
  float stepping;
};

class VolumeControls {
 public:
  // Resets the selectors to 1, 2 and 3. Mixer changes are posted to `window`.
  VolumeControls(HWND window, VolumeControlsSink& sink);
  ~VolumeControls();
  VolumeControls(const VolumeControls&) = delete;
  VolumeControls& operator=(const VolumeControls&) = delete;

  // 1 when it reached its end (also when the mixer or the Vista enumerator did not open); on
  // Vista 0 without a matching endpoint, else the code of the step that failed (1875 topology,
  // 1886 endpoint connector, 1899 device connector, 1910 part, 1919 topology walk).
  int OpenVolumeControls();
  // Lets go of everything held. Returns false.
  BOOL CloseVolumeControls();
  // 0..65535; 0 for a control that is missing or does not answer.
  DWORD GetControlLevel(WORD selector);
  void SetControlLevel(DWORD level, WORD selector);
  // The handler of MM_MIXM_CONTROL_CHANGE: hands every level and the mute state to the sink.
  LRESULT OnMixerControlChange(WPARAM wParam = 0, LPARAM lParam = 0);
  HRESULT WalkTopologyFromPart(IPart* part);

  // For the panel's tick on Vista: what is held, and the raw readings (nothing when the
  // interface is missing or the call fails).
  bool HasEndpointVolume() const { return m_pEndpointVolume != nullptr; }
  bool HasBass() const { return m_pBass != nullptr; }
  bool HasTreble() const { return m_pTreble != nullptr; }
  bool HasMute() const { return m_pMute != nullptr; }
  std::optional<float> ReadMasterVolume() const;
  std::optional<ToneReading> ReadBass() const;
  std::optional<ToneReading> ReadTreble() const;
  std::optional<bool> ReadMute() const;

  // Where a tone level stands in its range, 0..1, in single precision; nothing when the range
  // or the step is not positive or a value is not finite. The same span serves setting.
  static std::optional<float> ToneShare(const ToneReading& reading);
  // The level in decibels that puts the control at level / 65535 of its range; nothing as above.
  static std::optional<float> ToneLevelFor(DWORD level, float minimum, float maximum, float stepping);

 private:
  int OpenMixer();
  int OpenEndpoint();
  DWORD MixerLevel(WORD selector);
  void SetMixerLevel(DWORD level, WORD selector);
  // The mixer control a selector names: the mute control for 0.
  std::optional<DWORD> MixerControlOf(WORD selector) const;
  MMRESULT MixerDetails(DWORD controlId, bool set);
  void ReadLineControls();
  DWORD EndpointLevel(WORD selector);
  void SetEndpointLevel(DWORD level, WORD selector);
  IPerChannelDbLevel* ToneControlOf(WORD selector) const;

  HWND m_hWnd;
  VolumeControlsSink& m_sink;

  HMIXER m_hMixer = nullptr;
  UINT m_uMixerId = 0;
  MIXERCONTROLDETAILS_UNSIGNED m_controlValue{};
  IAudioEndpointVolume* m_pEndpointVolume = nullptr;
  IAudioBass* m_pBass = nullptr;
  IAudioTreble* m_pTreble = nullptr;
  IAudioMute* m_pMute = nullptr;
  // The speakers line's mute control before Vista, which the mute selector reads.
  std::optional<DWORD> m_muteControlId;
};
