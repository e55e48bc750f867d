// A value that a setter writes on one thread while the audio path reads it on another.
#pragma once

#include <atomic>

namespace ambr::dsp {

// Each load sees one whole value; no ordering with other fields is implied, so the audio path
// must read every field it needs once per block and work from that snapshot.
template <typename T>
class SharedValue {
 public:
  static_assert(std::atomic<T>::is_always_lock_free);

  SharedValue() = default;
  SharedValue(const SharedValue&) = delete;
  SharedValue& operator=(const SharedValue&) = delete;

  T Get() const { return value_.load(std::memory_order_relaxed); }
  void Set(T value) { value_.store(value, std::memory_order_relaxed); }

 private:
  std::atomic<T> value_{};
};

}  // namespace ambr::dsp
