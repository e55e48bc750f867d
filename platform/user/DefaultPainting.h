// What DefWindowProc draws (the background, the frame and caption, an empty WM_PAINT) is the
// drawing layer's work. The drawing layer registers how to make its painter when it loads;
// without it (a program that draws nothing), DefWindowProc only keeps the paint bookkeeping.
#pragma once

#include <mutex>

#include "platform/machine/Machine.h"
#include "win/user.h"

namespace platform {

class DefaultPainter {
 public:
  virtual ~DefaultPainter() = default;
  // WM_ERASEBKGND: fills the client area with the class brush; false when the class has none.
  virtual bool EraseBackground(HWND hwnd, HDC hdc) = 0;
  // WM_NCPAINT: the frame and caption.
  virtual void PaintFrame(HWND hwnd) = 0;
  // WM_PAINT: a paint cycle that draws nothing but what erasing draws.
  virtual void PaintEmpty(HWND hwnd) = 0;
};

class DefaultPainting : public Machine::Component {
 public:
  using Factory = void (*)(Machine& machine);  // makes the painter, which calls Set

  explicit DefaultPainting(Machine& machine) : machine_(machine) {}
  static void Register(Factory factory);

  void Set(DefaultPainter* painter);
  // The machine's painter, made on first use; null when no drawing layer is loaded.
  DefaultPainter* Get();

 private:
  Machine& machine_;
  mutable std::mutex mutex_;
  DefaultPainter* painter_ = nullptr;
};

}  // namespace platform
