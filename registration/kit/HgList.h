// A growable array of elements, the kit's list for everything from child windows to string
// tables. Slots past the count always hold value-initialised elements (null for pointers), so
// a list of owning elements never meets a slot it did not fill.
#pragma once

#include <algorithm>
#include <climits>
#include <cstddef>
#include <memory>
#include <new>
#include <utility>

#include "registration/kit/OutOfMemory.h"

template <class T>
class HgList {
 public:
  static constexpr int kGrowthStep = 4;
  // Storage beyond this size is refused as out of memory rather than attempted.
  static constexpr std::size_t kMaxStorageBytes = std::size_t{256} << 20;

  HgList() = default;
  virtual ~HgList() = default;
  HgList(const HgList&) = delete;
  HgList& operator=(const HgList&) = delete;

  void Add(T element) { SetAt(count_, std::move(element)); }

  // The element at index, or null outside 0..count-1.
  T* GetAt(int index) { return InRange(index) ? &storage_[static_cast<std::size_t>(index)] : nullptr; }
  const T* GetAt(int index) const { return InRange(index) ? &storage_[static_cast<std::size_t>(index)] : nullptr; }

  // Stores the element at index, growing the list to index + 1 when it was shorter; a negative
  // index is ignored (false).
  bool SetAt(int index, T element) {
    if (index < 0 || index == INT_MAX) return false;
    Reserve(index + 1);
    storage_[static_cast<std::size_t>(index)] = std::move(element);
    count_ = std::max(count_, index + 1);
    return true;
  }

  // Removes n elements from index on; later elements move down.
  void RemoveAt(int index, int n = 1) {
    if (!storage_ || n <= 0 || !InRange(index)) return;
    n = std::min(n, count_ - index);
    T* first = storage_.get();
    std::move(first + index + n, first + count_, first + index);
    for (int i = count_ - n; i < count_; ++i) storage_[static_cast<std::size_t>(i)] = T();
    count_ -= n;
  }

  int GetCount() const { return count_; }
  int GetCapacity() const { return capacity_; }

  // Count becomes 0; the storage stays, its elements released.
  void RemoveAll() {
    for (int i = 0; i < count_; ++i) storage_[static_cast<std::size_t>(i)] = T();
    count_ = 0;
  }

  // Makes room for n elements, growing by at least the growth step.
  void Reserve(int n) {
    if (capacity_ >= n) return;
    const long long wanted = std::max<long long>(static_cast<long long>(capacity_) + kGrowthStep, n);
    if (static_cast<unsigned long long>(wanted) > kMaxStorageBytes / sizeof(T)) ReportOutOfMemory();
    const auto size = static_cast<std::size_t>(wanted);
    std::unique_ptr<T[]> grown(new (std::nothrow) T[size]());
    if (!grown) ReportOutOfMemory();
    std::move(storage_.get(), storage_.get() + count_, grown.get());
    storage_ = std::move(grown);
    capacity_ = static_cast<int>(wanted);
  }

  T* begin() { return storage_.get(); }
  T* end() { return storage_.get() + count_; }
  const T* begin() const { return storage_.get(); }
  const T* end() const { return storage_.get() + count_; }

 private:
  bool InRange(int index) const { return index >= 0 && index < count_; }

  std::unique_ptr<T[]> storage_;
  int count_ = 0;
  int capacity_ = 0;
};
