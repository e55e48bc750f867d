// Global memory blocks: fixed ones (the handle is the address) and moveable ones (the handle is
// a value of its own that GlobalLock turns into the address).
#pragma once

#include <map>
#include <memory>
#include <mutex>

#include "platform/machine/Machine.h"
#include "win/kernel.h"

namespace platform {

class GlobalMemory : public Machine::Component {
 public:
  // More than the simulated machine could give: such requests fail instead of reaching the heap.
  static constexpr SIZE_T kLargestBlock = SIZE_T{1} << 30;

  static GlobalMemory& Current();

  HGLOBAL Allocate(UINT flags, SIZE_T bytes);
  LPVOID Lock(HGLOBAL block);
  BOOL Unlock(HGLOBAL block);
  HGLOBAL Free(HGLOBAL block);
  SIZE_T Size(HGLOBAL block);
  // Grows or shrinks a moveable block, keeping its bytes (new ones zero); false when it cannot.
  bool Resize(HGLOBAL block, SIZE_T bytes);

  // Test control: blocks allocated and not yet freed.
  std::size_t Count() const;

 private:
  struct Block {
    std::unique_ptr<BYTE[]> data;
    SIZE_T size = 0;
    int locks = 0;
  };
  Block* Find(HGLOBAL block);

  mutable std::mutex mutex_;
  std::map<UINT_PTR, Block> blocks_;
  UINT_PTR nextMoveable_ = 0x00300004;
};

}  // namespace platform
