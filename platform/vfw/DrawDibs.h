// The machine's open DrawDib handles, with the test control that makes DrawDibOpen fail.
#pragma once

#include <cstddef>
#include <mutex>
#include <set>

#include "platform/machine/Machine.h"
#include "win/vfw.h"

namespace platform {

class DrawDibs : public Machine::Component {
 public:
  // Test control: every DrawDibOpen from now on fails (false: they succeed again).
  void FailOpen(bool fail);
  // Test control: handles opened and not yet closed.
  std::size_t OpenCount() const;

  // DrawDibOpen's and DrawDibClose's bookkeeping.
  HDRAWDIB Open();
  bool Close(HDRAWDIB handle);
  bool IsOpen(HDRAWDIB handle) const;

 private:
  mutable std::mutex mutex_;
  bool failOpen_ = false;
  std::set<HDRAWDIB> open_;
  UINT_PTR next_ = 0x00D0D000;
};

}  // namespace platform
