// Registry values as kernel code reaches them (ZwSetValueKey, ZwQueryValueKey), on keys the
// host opened with the registry (Registry::OpenSystemKey or the registry functions). Failures
// are injected through the registry; this adds a hook that runs before each query, so that a
// test can act between the two calls of the size protocol as another writer would.
#pragma once

#include <functional>
#include <mutex>

#include "platform/machine/Machine.h"
#include "win/ntkernel.h"

namespace platform {

class KernelRegistry : public Machine::Component {
 public:
  // Queries are counted from the machine's start; the hook gets each query's number.
  void OnQuery(std::function<void(size_t call)> hook);
  size_t QueryCount() const;

  // For ZwQueryValueKey.
  void BeginQuery();

 private:
  mutable std::mutex mutex_;
  size_t queries_ = 0;
  std::function<void(size_t)> hook_;
};

}  // namespace platform
