// Manual-reset and auto-reset events.
#pragma once

#include "platform/kernel/KernelObject.h"

namespace platform {

class Event : public KernelObject {
 public:
  Event(Kernel& kernel, bool manualReset, bool signalled)
      : KernelObject(kernel), manualReset_(manualReset), signalled_(signalled) {}

  void Set();
  void Reset();

  bool Waitable() const override { return true; }
  bool IsSignalled(DWORD) const override { return signalled_; }
  // An auto-reset event drops its signal as a wait is satisfied, so one Set lets one wait through.
  // A manual-reset event stays signalled until Reset is called.
  void OnWaitSatisfied(DWORD) override {
    if (!manualReset_) signalled_ = false;
  }

 private:
  const bool manualReset_;
  bool signalled_;  // under the kernel's state lock
};

}  // namespace platform
