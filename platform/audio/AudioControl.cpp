/*
 * Keeps one level under a mutex and converts between its float range and the mixer's integers.
 * Both setters end in Store, which writes the level and then runs the subscribers, even when the
 * value is unchanged. SetLevel refuses a level outside the range, while SetMixerValue clamps its
 * input.
 */
#include "platform/audio/AudioControl.h"

#include <algorithm>
#include <cmath>

namespace platform {

AudioControl::AudioControl(Kind kind, Range range, float level) : kind_(kind), range_(range), level_(level) {}

std::shared_ptr<AudioControl> AudioControl::MakeVolume(float scalar) {
  return std::make_shared<AudioControl>(Kind::Volume, Range{0.0f, 1.0f, 1.0f / 65535.0f}, scalar);
}

std::shared_ptr<AudioControl> AudioControl::MakeTone(Kind kind, float decibels, Range range) {
  return std::make_shared<AudioControl>(kind, range, decibels);
}

std::shared_ptr<AudioControl> AudioControl::MakeMute(bool muted) {
  return std::make_shared<AudioControl>(Kind::Mute, Range{0.0f, 1.0f, 1.0f}, muted ? 1.0f : 0.0f);
}

AudioControl::Range AudioControl::GetRange() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return range_;
}

float AudioControl::Level() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return level_;
}

bool AudioControl::SetLevel(float level) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Written as a negated range test so that NaN, which fails both comparisons, is refused too.
    if (!(level >= range_.minimum && level <= range_.maximum)) return false;
  }
  Store(level);
  return true;
}

DWORD AudioControl::MixerValue() const {
  std::lock_guard<std::mutex> lock(mutex_);
  if (kind_ == Kind::Mute) return level_ != 0.0f ? 1 : 0;
  const float span = range_.maximum - range_.minimum;
  // A range of zero width would otherwise divide by zero.
  if (!(span > 0.0f)) return 0;
  const double share = std::clamp((static_cast<double>(level_) - range_.minimum) / span, 0.0, 1.0);
  // On a tone range of -12 to 12, level 0 gives a share of 0.5 and so 32767.5, which lround takes
  // to 32768.
  return static_cast<DWORD>(std::lround(share * 65535.0));
}

void AudioControl::SetMixerValue(DWORD value) {
  value = std::min(value, MixerMaximum());
  float level;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    level = kind_ == Kind::Mute ? static_cast<float>(value)
                                : static_cast<float>(range_.minimum + (range_.maximum - range_.minimum) * (value / 65535.0));
  }
  Store(level);
}

void AudioControl::Subscribe(std::function<void()> listener) {
  std::lock_guard<std::mutex> lock(mutex_);
  listeners_.push_back(std::move(listener));
}

void AudioControl::Store(float level) {
  std::vector<std::function<void()>> listeners;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    level_ = level;
    // Listeners run from a copy once the lock is released: the mutex is not recursive, and a
    // listener may call Level() or Subscribe().
    listeners = listeners_;
  }
  for (const auto& listener : listeners) listener();
}

}  // namespace platform
