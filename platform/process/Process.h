// A started program as kernel objects: the process, signalled once it has ended and holding its
// exit code, and its main thread, which ends with it.
#pragma once

#include <atomic>
#include <memory>

#include "platform/kernel/KernelObject.h"
#include "win/kernel.h"

namespace platform {

class Process : public KernelObject {
 public:
  Process(Kernel& kernel, DWORD id) : KernelObject(kernel), id_(id) {}

  DWORD Id() const { return id_; }
  // STILL_ACTIVE until the process has ended.
  DWORD ExitCode() const { return exitCode_.load(); }
  bool Ended() const { return ended_.load(); }
  // The first call ends the process; later ones change nothing.
  void End(DWORD exitCode);

  bool Waitable() const override { return true; }
  bool IsSignalled(DWORD) const override { return ended_.load(); }

 private:
  const DWORD id_;
  std::atomic<bool> ended_{false};  // changed under the kernel's state lock
  std::atomic<DWORD> exitCode_{STILL_ACTIVE};
};

class ProcessThread : public KernelObject {
 public:
  ProcessThread(Kernel& kernel, std::shared_ptr<Process> process, DWORD id)
      : KernelObject(kernel), process_(std::move(process)), id_(id) {}

  DWORD Id() const { return id_; }

  bool Waitable() const override { return true; }
  bool IsSignalled(DWORD threadId) const override { return process_->IsSignalled(threadId); }

 private:
  const std::shared_ptr<Process> process_;
  const DWORD id_;
};

}  // namespace platform
