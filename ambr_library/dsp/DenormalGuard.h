// Flushes a stage's filter state words that have decayed towards denormal numbers, one word per
// block in turn, so the cost per block stays one comparison however many words a stage has.
#pragma once

#include <cstddef>
#include <initializer_list>

namespace ambr::dsp {

template <std::size_t Capacity>
class DenormalGuard {
 public:
  static_assert(Capacity > 0);

  void Clear() {
    count_ = 0;
    position_ = 0;
  }

  // Words beyond the capacity are not guarded; the stages register exactly what they hold.
  void Register(float* word) {
    if (count_ < Capacity) words_[count_++] = word;
  }

  void Register(std::initializer_list<float*> words) {
    for (float* word : words) Register(word);
  }

  std::size_t Count() const { return count_; }

  void Run() {
    if (count_ == 0) return;
    float& word = *words_[position_];
    if (word > -kThreshold && word < kThreshold) word = 0.0f;
    if (++position_ >= count_) position_ = 0;
  }

 private:
  static constexpr float kThreshold = 1e-15f;

  float* words_[Capacity] = {};
  std::size_t count_ = 0;
  std::size_t position_ = 0;
};

}  // namespace ambr::dsp
