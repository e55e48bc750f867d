// A thread as a kernel object: signalled once it has ended, with the APCs queued to it and the
// priority and affinity the program gave it (the machine records them; the host ignores them).
#pragma once

#include <atomic>
#include <functional>
#include <vector>

#include "platform/kernel/KernelObject.h"
#include "win/kernel.h"

namespace platform {

class Thread : public KernelObject {
 public:
  Thread(Kernel& kernel, DWORD id, DWORD_PTR affinity);

  // The calling OS thread's id; ids are unique in the process and never reused.
  static DWORD CurrentId();
  // A fresh id, also for the threads the machine only pretends to run (another program's).
  static DWORD NewId();

  DWORD Id() const { return id_; }
  // STILL_ACTIVE until the thread has ended.
  DWORD ExitCode() const { return exitCode_.load(); }
  int Priority() const { return priority_.load(); }
  void SetPriority(int priority) { priority_.store(priority); }
  DWORD_PTR Affinity() const { return affinity_.load(); }
  void SetAffinity(DWORD_PTR mask) { affinity_.store(mask); }

  bool Waitable() const override { return true; }
  bool IsSignalled(DWORD) const override { return ended_.load(); }

 private:
  friend class Kernel;
  static void AdoptId(DWORD id);

  const DWORD id_;
  std::atomic<bool> ended_{false};
  std::atomic<DWORD> exitCode_{STILL_ACTIVE};
  std::atomic<int> priority_{THREAD_PRIORITY_NORMAL};
  std::atomic<DWORD_PTR> affinity_;
  std::vector<std::function<void()>> apcs_;  // under the kernel's state lock
};

}  // namespace platform
