// A 32-bit drawing surface: 4 bytes per pixel in memory order blue, green, red, alpha. A surface
// made for a bottom-up DIB section keeps its rows bottom-up in memory, as the caller's bits
// pointer sees them; everything else addresses rows top-down.
#pragma once

#include <vector>

#include "win/types.h"

namespace platform {

struct Bgra {
  BYTE b = 0;
  BYTE g = 0;
  BYTE r = 0;
  BYTE a = 0;
  friend bool operator==(const Bgra&, const Bgra&) = default;
};
static_assert(sizeof(Bgra) == 4, "a pixel is 4 bytes");

class Surface {
 public:
  // Zero-filled (transparent black). Sizes below 1 are made 1.
  Surface(int width, int height, bool bottomUp = false);

  int Width() const { return width_; }
  int Height() const { return height_; }
  bool BottomUp() const { return bottomUp_; }
  bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
  RECT Bounds() const { return RECT{0, 0, width_, height_}; }

  // Row y counted from the top of the picture.
  Bgra* Row(int y) { return pixels_.data() + MemoryRow(y) * width_; }
  const Bgra* Row(int y) const { return pixels_.data() + MemoryRow(y) * width_; }
  Bgra& At(int x, int y) { return Row(y)[x]; }
  const Bgra& At(int x, int y) const { return Row(y)[x]; }

  // The memory as a DIB section's caller sees it.
  BYTE* Bits() { return reinterpret_cast<BYTE*>(pixels_.data()); }
  std::size_t ByteSize() const { return pixels_.size() * sizeof(Bgra); }

  // A new size, keeping the pixels the old and new sizes share (top-left aligned).
  void Resize(int width, int height);
  void Fill(Bgra colour);

 private:
  std::size_t MemoryRow(int y) const { return static_cast<std::size_t>(bottomUp_ ? height_ - 1 - y : y); }

  int width_;
  int height_;
  bool bottomUp_;
  std::vector<Bgra> pixels_;
};

}  // namespace platform
