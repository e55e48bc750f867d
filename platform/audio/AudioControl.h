// One control of an audio function (a volume, bass, treble or mute), shared by the faces that
// show it: the winmm mixer and Core Audio read and change the same value. Levels are floats on
// the control's range: the volume a scalar 0..1, the tone controls decibels, mute 0 or 1.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "win/types.h"

namespace platform {

class AudioControl {
 public:
  enum class Kind { Volume, Bass, Treble, Mute };
  struct Range {
    float minimum;
    float maximum;
    float stepping;
  };

  AudioControl(Kind kind, Range range, float level);
  static std::shared_ptr<AudioControl> MakeVolume(float scalar = 1.0f);
  // The speaker's tone range: -12 to +12 dB in 1 dB steps.
  static std::shared_ptr<AudioControl> MakeTone(Kind kind, float decibels = 0.0f,
                                                Range range = {-12.0f, 12.0f, 1.0f});
  static std::shared_ptr<AudioControl> MakeMute(bool muted = false);

  Kind GetKind() const { return kind_; }
  Range GetRange() const;
  float Level() const;
  // False (and nothing changes) outside the range or for a value that is not a number.
  bool SetLevel(float level);

  // The mixer's face: 0..65535 across the range (0 or 1 for mute).
  DWORD MixerMaximum() const { return kind_ == Kind::Mute ? 1 : 0xFFFF; }
  DWORD MixerValue() const;
  // Clamped to 0..MixerMaximum().
  void SetMixerValue(DWORD value);

  // Called after every change, on the changing thread, with no lock held.
  void Subscribe(std::function<void()> listener);

 private:
  void Store(float level);

  const Kind kind_;
  mutable std::mutex mutex_;
  Range range_;
  float level_;
  std::vector<std::function<void()>> listeners_;
};

}  // namespace platform
