// The process-wide queue of output reports waiting for a pod, and the output-queue lock that
// guards it together with the pod command table. Any thread may queue; each report is taken off
// by exactly one pod worker.
#pragma once

#include <deque>
#include <optional>
#include <span>

#include "speaker/device/CommandPayload.h"
#include "speaker/device/CriticalSectionLock.h"
#include "win/kernel.h"

class PodOutputQueue {
 public:
  static constexpr std::size_t kCapacity = 65536;
  static constexpr std::size_t kReportSize = 65;
  static constexpr std::size_t kMaxPayload = kReportSize - 3;

  PodOutputQueue();
  ~PodOutputQueue();
  PodOutputQueue(const PodOutputQueue&) = delete;
  PodOutputQueue& operator=(const PodOutputQueue&) = delete;

  // The output-queue lock, re-entrant on its owning thread.
  class Lock : public CriticalSectionLock {
   public:
    explicit Lock(PodOutputQueue& queue) : CriticalSectionLock(queue.lock_) {}
  };

  // The rest are called under the lock.
  bool Full() const { return reports_.size() >= kCapacity; }
  std::size_t Size() const { return reports_.size(); }
  // Appends the report 01 01 code payload... zero-filled to 65 bytes, of length 3 + payload.
  // Refused (false) when the queue is full or the payload does not fit.
  bool Append(BYTE code, std::span<const BYTE> payload);
  std::optional<_CommandNode> TakeFront();

 private:
  CRITICAL_SECTION lock_;
  std::deque<_CommandNode> reports_;
};
