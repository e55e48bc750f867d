// The pixels of the screen's windows: each top-level window keeps one surface the size of the
// window (frame included), which its children draw into too, kept across moves. It is also the
// painter behind DefWindowProc's background, frame and caption.
#pragma once

#include <map>
#include <memory>
#include <mutex>

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Surface.h"
#include "platform/machine/Machine.h"
#include "platform/user/DefaultPainting.h"
#include "platform/user/WindowManager.h"

namespace platform {

class WindowSurfaces : public Machine::Component, public DefaultPainter {
 public:
  explicit WindowSurfaces(Machine& machine);
  ~WindowSurfaces() override;
  static WindowSurfaces& Current();

  // The top-level window's surface at the given size, made or resized as needed.
  std::shared_ptr<Surface> SurfaceOf(HWND topLevel, SIZE size);
  // Surfaces of windows that are not in `alive` (the top-level windows that exist) go.
  void DropAllBut(const std::vector<HWND>& alive);

  // A DC on a window: its client area (or, with wholeWindow, all of it) on its top-level
  // window's surface, clipped to what of it shows inside its parents, its region, and its
  // siblings and children as WS_CLIPSIBLINGS and WS_CLIPCHILDREN ask. Null for a window that
  // is not there.
  std::shared_ptr<DeviceContext> WindowDc(HWND hwnd, bool wholeWindow);
  // A DC on the whole screen.
  std::shared_ptr<DeviceContext> ScreenDc();

  bool EraseBackground(HWND hwnd, HDC hdc) override;
  void PaintFrame(HWND hwnd) override;
  void PaintEmpty(HWND hwnd) override;

 private:
  Machine& machine_;
  std::mutex mutex_;
  std::map<HWND, std::shared_ptr<Surface>> surfaces_;
  std::shared_ptr<Surface> screen_;
};

}  // namespace platform
