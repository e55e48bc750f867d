// What the screen shows besides the desktop and the windows: the task-bar strip's contents and
// what stands above every window (a notification icon's tip). Libraries that own such things
// (the shell) register painters when they load; the compositor runs them.
#pragma once

#include <memory>

#include "platform/gdi/Surface.h"
#include "win/types.h"

namespace platform {

class TaskBarPainting {
 public:
  enum class Layer {
    Strip,    // on the task-bar strip, below the windows
    Overlay,  // above every window
  };
  // Draws with `dc` on the screen picture, in screen coordinates; `bar` is the strip.
  using Painter = void (*)(HDC dc, const RECT& bar);

  static void AddPainter(Layer layer, Painter painter);
  // The compositor's side: runs the layer's painters over `screen`.
  static void Paint(Layer layer, const std::shared_ptr<Surface>& screen, const RECT& bar);
};

}  // namespace platform
