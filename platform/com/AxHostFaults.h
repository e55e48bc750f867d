// Test controls of the host windows: hosts that cannot be made, or that lack an interface.
#pragma once

#include <algorithm>
#include <mutex>
#include <vector>

#include "platform/machine/Machine.h"
#include "win/com.h"

namespace platform {

class AxHostFaults : public Machine::Component {
 public:
  // A host window's creation fails (its host object cannot be made).
  void RefuseWindows(bool refuse) {
    std::lock_guard<std::mutex> lock(mutex_);
    refuse_ = refuse;
  }
  // Host objects answer E_NOINTERFACE for `iid` while held back.
  void HoldBack(REFIID iid, bool held) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::erase_if(held_, [&](const IID& known) { return IsEqualGUID(known, iid); });
    if (held) held_.push_back(iid);
  }

  bool Refused() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return refuse_;
  }
  bool HeldBack(REFIID iid) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return std::any_of(held_.begin(), held_.end(), [&](const IID& known) { return IsEqualGUID(known, iid); });
  }

 private:
  mutable std::mutex mutex_;
  bool refuse_ = false;
  std::vector<IID> held_;
};

}  // namespace platform
