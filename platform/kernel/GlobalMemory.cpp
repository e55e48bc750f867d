/*
 * Keeps the current machine's global memory blocks in one map keyed by handle value, and the
 * Global* functions forward to it. A fixed block's key is its buffer's address, a moveable block's
 * key comes from a counter. mutex_ guards the map, the counter and the lock counts.
 */
#include "platform/kernel/GlobalMemory.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "win/errors.h"

namespace platform {

GlobalMemory& GlobalMemory::Current() { return Machine::Current().Get<GlobalMemory>(); }

HGLOBAL GlobalMemory::Allocate(UINT flags, SIZE_T bytes) {
  if ((flags & ~(GMEM_MOVEABLE | GMEM_ZEROINIT)) != 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  Block block;
  // A zero-byte request still gets one byte of storage, so it has an address, while its recorded
  // size stays 0. An oversized request and an exhausted heap both leave data null and share the
  // error below.
  if (bytes <= kLargestBlock) block.data.reset(new (std::nothrow) BYTE[bytes == 0 ? 1 : bytes]);
  if (!block.data) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  if ((flags & GMEM_ZEROINIT) != 0) std::memset(block.data.get(), 0, bytes);
  block.size = bytes;
  std::lock_guard<std::mutex> lock(mutex_);
  UINT_PTR handle = reinterpret_cast<UINT_PTR>(block.data.get());
  if ((flags & GMEM_MOVEABLE) != 0) {
    // Values run 0x00300004, 0x0030000C and so on: odd multiples of 4, which an address aligned to
    // 8 can't equal.
    handle = nextMoveable_;
    nextMoveable_ += 8;
  }
  blocks_.emplace(handle, std::move(block));
  return reinterpret_cast<HGLOBAL>(handle);
}

// The caller must hold mutex_ and go on holding it while it uses the returned pointer.
GlobalMemory::Block* GlobalMemory::Find(HGLOBAL block) {
  auto it = blocks_.find(reinterpret_cast<UINT_PTR>(block));
  if (it != blocks_.end()) return &it->second;
  SetLastError(ERROR_INVALID_HANDLE);
  return nullptr;
}

LPVOID GlobalMemory::Lock(HGLOBAL block) {
  std::lock_guard<std::mutex> lock(mutex_);
  Block* found = Find(block);
  if (found == nullptr) return nullptr;
  ++found->locks;
  return found->data.get();
}

BOOL GlobalMemory::Unlock(HGLOBAL block) {
  std::lock_guard<std::mutex> lock(mutex_);
  Block* found = Find(block);
  if (found == nullptr) return FALSE;
  if (found->locks == 0) {
    SetLastError(ERROR_NOT_LOCKED);
    return FALSE;
  }
  // Dropping the last lock returns FALSE with NO_ERROR. After two Locks, the first Unlock gives
  // TRUE, the second FALSE with NO_ERROR, a third FALSE with ERROR_NOT_LOCKED.
  if (--found->locks > 0) return TRUE;
  SetLastError(NO_ERROR);
  return FALSE;
}

HGLOBAL GlobalMemory::Free(HGLOBAL block) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (blocks_.erase(reinterpret_cast<UINT_PTR>(block)) == 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return block;
  }
  return nullptr;
}

SIZE_T GlobalMemory::Size(HGLOBAL block) {
  std::lock_guard<std::mutex> lock(mutex_);
  Block* found = Find(block);
  return found != nullptr ? found->size : 0;
}

bool GlobalMemory::Resize(HGLOBAL block, SIZE_T bytes) {
  std::lock_guard<std::mutex> lock(mutex_);
  Block* found = Find(block);
  // A fixed block can't be resized, since a new buffer would change the address that is its
  // handle.
  if (found == nullptr || reinterpret_cast<UINT_PTR>(block) == reinterpret_cast<UINT_PTR>(found->data.get())) return false;
  std::unique_ptr<BYTE[]> data;
  if (bytes <= kLargestBlock) data.reset(new (std::nothrow) BYTE[bytes == 0 ? 1 : bytes]());
  if (!data) return false;
  std::memcpy(data.get(), found->data.get(), std::min(bytes, found->size));
  found->data = std::move(data);
  found->size = bytes;
  return true;
}

std::size_t GlobalMemory::Count() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return blocks_.size();
}

}  // namespace platform

HGLOBAL GlobalAlloc(UINT uFlags, SIZE_T dwBytes) { return platform::GlobalMemory::Current().Allocate(uFlags, dwBytes); }
LPVOID GlobalLock(HGLOBAL hMem) { return platform::GlobalMemory::Current().Lock(hMem); }
BOOL GlobalUnlock(HGLOBAL hMem) { return platform::GlobalMemory::Current().Unlock(hMem); }
HGLOBAL GlobalFree(HGLOBAL hMem) { return platform::GlobalMemory::Current().Free(hMem); }
SIZE_T GlobalSize(HGLOBAL hMem) { return platform::GlobalMemory::Current().Size(hMem); }
