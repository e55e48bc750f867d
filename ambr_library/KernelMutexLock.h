// Holds a kernel mutex for a scope.
#pragma once

#include "win/ntkernel.h"

namespace ambr {

class KernelMutexLock {
 public:
  explicit KernelMutexLock(KMUTEX& mutex) : mutex_(mutex) {
    KeWaitForSingleObject(&mutex_, Executive, KernelMode, FALSE, nullptr);
  }
  ~KernelMutexLock() { KeReleaseMutex(&mutex_, FALSE); }
  KernelMutexLock(const KernelMutexLock&) = delete;
  KernelMutexLock& operator=(const KernelMutexLock&) = delete;

 private:
  KMUTEX& mutex_;
};

}  // namespace ambr
