// A memory DC with a top-down 32-bit DIB section selected, for reading back what was drawn.
#pragma once

#include <algorithm>
#include <array>

#include "win/gdi.h"

namespace gditest {

// The members follow the byte order of a 32-bit DIB in memory. Equality includes the fourth byte,
// so a change to it counts as a difference.
struct Pixel {
  BYTE b, g, r, a;
  friend bool operator==(const Pixel&, const Pixel&) = default;
};

// Owns the DC and the bitmap, and is not copyable because two owners would free the same handles.
class Canvas {
 public:
  Canvas(int width, int height, HDC compatibleWith = nullptr) : width_(width), height_(height) {
    dc_ = CreateCompatibleDC(compatibleWith);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    // A negative height puts the top row first in memory, so At and Set need no flip.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    bits_ = static_cast<BYTE*>(bits);
    old_ = SelectObject(dc_, bitmap_);
  }
  ~Canvas() {
    // The old bitmap goes back first, since a bitmap cannot be deleted while selected into a DC.
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  HDC dc() const { return dc_; }
  HBITMAP bitmap() const { return bitmap_; }
  int width() const { return width_; }
  int height() const { return height_; }
  Pixel At(int x, int y) const {
    // Rows of 32-bit pixels need no padding, so (2, 1) on a canvas 10 wide is at byte (10 + 2) * 4
    // = 48. Coordinates are not checked and must lie on the canvas.
    const BYTE* p = bits_ + (static_cast<std::size_t>(y) * width_ + x) * 4;
    return Pixel{p[0], p[1], p[2], p[3]};
  }
  void Set(int x, int y, Pixel v) {
    BYTE* p = bits_ + (static_cast<std::size_t>(y) * width_ + x) * 4;
    p[0] = v.b;
    p[1] = v.g;
    p[2] = v.r;
    p[3] = v.a;
  }
  void Fill(Pixel v) {
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x) Set(x, y, v);
  }
  // The bounding box of pixels that differ from `background`; empty when none do.
  RECT InkBox(Pixel background) const {
    // Starts inside out, so the first differing pixel sets all four sides.
    RECT box{width_, height_, 0, 0};
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x)
        if (!(At(x, y) == background)) {
          box.left = std::min<LONG>(box.left, x);
          box.top = std::min<LONG>(box.top, y);
          box.right = std::max<LONG>(box.right, x + 1);
          box.bottom = std::max<LONG>(box.bottom, y + 1);
        }
    // Any differing pixel makes right at least 1, so 0 means none was found.
    if (box.right == 0) return RECT{};
    return box;
  }

 private:
  int width_;
  int height_;
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_ = nullptr;
  BYTE* bits_ = nullptr;
};

}  // namespace gditest
