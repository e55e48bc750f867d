// Test control: pictures of the screen as a user would see it, and of single windows, written
// as PNG files.
#pragma once

#include <filesystem>

#include "platform/gdi/Surface.h"
#include "win/types.h"

namespace platform {

class Screenshot {
 public:
  // The desktop, the task-bar strip along the bottom, then the shown top-level windows from the
  // bottom of the Z order up, each inside its region, layered ones blended by their alpha or
  // with their colour key left out. Every pixel opaque.
  static Surface Screen();
  // One window's pixels, frame included; an empty 1 x 1 picture for a window that is not there.
  static Surface Window(HWND hwnd);
  // 8-bit RGBA; false when the file cannot be written.
  static bool WritePng(const Surface& picture, const std::filesystem::path& path);
};

}  // namespace platform
