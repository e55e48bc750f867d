/*
 * Serves pool memory from the aligned operator new and enters each block in a map by address,
 * where a later free must find it with the same tag. The two Ex functions at the end pass driver
 * calls to the tracker of the current machine. One mutex guards the map, the allocation counter
 * and the set of counts that are to fail.
 */
#include "platform/ntkernel/PoolTracker.h"

#include <cstring>
#include <new>

namespace platform {
namespace {

constexpr std::align_val_t kPoolAlignment{16};
// Pool memory is not zeroed: a recognisable filler shows code that forgets to.
constexpr int kFiller = 0xA5;

}  // namespace

PoolTracker::~PoolTracker() {
  // Blocks still live go with the tracker; aligned memory must be deleted with the alignment it
  // was allocated with.
  for (auto& [p, block] : live_) ::operator delete(p, kPoolAlignment);
}

void* PoolTracker::Allocate(POOL_TYPE pool, SIZE_T size, ULONG tag) {
  std::lock_guard<std::mutex> lock(mutex_);
  // The number is taken before anything can fail, so failed calls use one up too. Erasing the
  // entry makes each injected failure strike once.
  size_t count = allocations_++;
  if (failing_.erase(count) != 0) return nullptr;
  // An empty request still takes one byte, which gives it an address of its own as map key; its
  // recorded size stays 0.
  void* p = ::operator new(size == 0 ? 1 : size, kPoolAlignment, std::nothrow);
  if (p == nullptr) return nullptr;
  std::memset(p, kFiller, size);
  live_.emplace(p, Block{pool, size, tag});
  return p;
}

void PoolTracker::Free(void* p, ULONG tag) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = live_.find(p);
  // BugCheck must not return here, as the next line reads through the iterator.
  if (it == live_.end()) BugCheck("freeing memory that is not a live pool block");
  if (it->second.tag != tag) BugCheck("freeing a pool block with another tag");
  live_.erase(it);
  ::operator delete(p, kPoolAlignment);
}

size_t PoolTracker::AllocationCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return allocations_;
}

void PoolTracker::FailAllocation(size_t count) {
  std::lock_guard<std::mutex> lock(mutex_);
  failing_.insert(count);
}

size_t PoolTracker::LiveCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return live_.size();
}

size_t PoolTracker::LiveCount(ULONG tag) const {
  std::lock_guard<std::mutex> lock(mutex_);
  size_t n = 0;
  for (const auto& [p, block] : live_) n += block.tag == tag ? 1 : 0;
  return n;
}

std::vector<PoolTracker::Block> PoolTracker::Live() const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<Block> blocks;
  for (const auto& [p, block] : live_) blocks.push_back(block);
  return blocks;
}

}  // namespace platform

PVOID ExAllocatePoolWithTag(POOL_TYPE poolType, SIZE_T numberOfBytes, ULONG tag) {
  return platform::Machine::Current().Get<platform::PoolTracker>().Allocate(poolType, numberOfBytes, tag);
}

void ExFreePoolWithTag(PVOID p, ULONG tag) {
  if (p == nullptr) platform::BugCheck("freeing a null pool block");
  platform::Machine::Current().Get<platform::PoolTracker>().Free(p, tag);
}
