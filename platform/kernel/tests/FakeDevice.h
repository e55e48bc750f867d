// A device for tests: it holds its overlapped requests until the test completes them, from
// whichever thread.
#pragma once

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

  // Completes the oldest request: a read with `data`, a write with data's size as the count
  // (keeping the bytes it was given in `written`). False when none is waiting.
  bool CompleteNext(const std::string& data, DWORD error = ERROR_SUCCESS) {
    std::shared_ptr<IoRequest> request;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (queue_.empty()) return false;
      request = queue_.front();
      queue_.pop_front();
    }
    if (request->Type() == IoRequest::Kind::Read) {
      request->CompleteRead({reinterpret_cast<const BYTE*>(data.data()), data.size()}, error);
    } else {
      written.assign(request->WriteData().begin(), request->WriteData().end());
      request->Complete(error, static_cast<DWORD>(data.size()));
    }
    return true;
  }
  std::string written;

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
