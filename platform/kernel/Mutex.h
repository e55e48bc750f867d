// Mutexes: owned by one thread, which may take them again; free when released as often.
#pragma once

#include "platform/kernel/KernelObject.h"

namespace platform {

class Mutex : public KernelObject {
 public:
  Mutex(Kernel& kernel, DWORD owner) : KernelObject(kernel), owner_(owner), count_(owner != 0 ? 1 : 0) {}

  // False when `threadId` does not own the mutex.
  bool Release(DWORD threadId);

  bool Waitable() const override { return true; }
  bool IsSignalled(DWORD threadId) const override { return count_ == 0 || owner_ == threadId; }
  void OnWaitSatisfied(DWORD threadId) override {
    owner_ = threadId;
    ++count_;
  }

 private:
  // Under the kernel's state lock.
  DWORD owner_;
  DWORD count_;
};

}  // namespace platform
