/*
 * Allocates, resizes and fills the single block of pixels behind a drawing surface, with at least
 * one pixel each way.
 */
#include "platform/gdi/Surface.h"

#include <algorithm>

namespace platform {

Surface::Surface(int width, int height, bool bottomUp)
    : width_(std::max(width, 1)),
      height_(std::max(height, 1)),
      bottomUp_(bottomUp),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_)) {}

void Surface::Resize(int width, int height) {
  Surface resized(width, height, bottomUp_);
  const int w = std::min(width_, resized.width_);
  const int h = std::min(height_, resized.height_);
  // Row resolves each side's memory order, so the copy stays top-left aligned for bottom-up
  // surfaces too.
  for (int y = 0; y < h; ++y) std::copy_n(Row(y), w, resized.Row(y));
  *this = std::move(resized);
}

void Surface::Fill(Bgra colour) { std::fill(pixels_.begin(), pixels_.end(), colour); }

}  // namespace platform
