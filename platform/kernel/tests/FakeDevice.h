// A device for tests: it holds its overlapped requests until the test completes them, from
// whichever thread.
#pragma once

#include <algorithm>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <string>

#include "platform/kernel/IoTarget.h"

namespace platform::testing {

class FakeDevice : public IoTarget {
 public:
  using IoTarget::IoTarget;
  DWORD refuseWith = ERROR_SUCCESS;
  int cancelledSeen = 0;

  std::size_t Waiting() {
    std::lock_guard<std::mutex> lock(mutex_);
    return queue_.size();
  }

  // Completes the oldest request with `data`; false when none is waiting.
  bool CompleteNext(const std::string& data, DWORD error = ERROR_SUCCESS) {
    std::shared_ptr<IoRequest> request;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (queue_.empty()) return false;
      request = queue_.front();
      queue_.pop_front();
    }
    if (request->Type() == IoRequest::Kind::Read)
      std::memcpy(request->Buffer(), data.data(), std::min<std::size_t>(data.size(), request->Length()));
    request->Complete(error, static_cast<DWORD>(data.size()));
    return true;
  }

 protected:
  DWORD StartIo(const std::shared_ptr<IoRequest>& request) override {
    if (refuseWith != ERROR_SUCCESS) return refuseWith;
    std::lock_guard<std::mutex> lock(mutex_);
    queue_.push_back(request);
    return ERROR_SUCCESS;
  }
  void OnCancelled(const IoRequest&) override { ++cancelledSeen; }

 private:
  std::mutex mutex_;
  std::deque<std::shared_ptr<IoRequest>> queue_;
};

}  // namespace platform::testing
