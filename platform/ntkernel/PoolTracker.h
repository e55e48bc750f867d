// The machine's kernel pool: every live block with its tag, and allocation failures that
// tests inject call by call.
#pragma once

#include <cstddef>
#include <mutex>
#include <set>
#include <unordered_map>
#include <vector>

#include "platform/machine/Machine.h"
#include "win/ntkernel.h"

namespace platform {

class PoolTracker : public Machine::Component {
 public:
  struct Block {
    POOL_TYPE pool;
    SIZE_T size;
    ULONG tag;
  };

  ~PoolTracker() override;

  void* Allocate(POOL_TYPE pool, SIZE_T size, ULONG tag);
  void Free(void* p, ULONG tag);

  // Test controls. Allocations are counted from the machine's start, failed ones included.
  size_t AllocationCount() const;
  // Makes the allocation with this count (AllocationCount() is the next one) return null.
  void FailAllocation(size_t count);
  size_t LiveCount() const;
  size_t LiveCount(ULONG tag) const;
  std::vector<Block> Live() const;

 private:
  mutable std::mutex mutex_;
  std::unordered_map<void*, Block> live_;
  std::set<size_t> failing_;
  size_t allocations_ = 0;
};

}  // namespace platform
