#include "speaker/panel/RegionFromBitmap.h"

namespace {

// Adds the row run [left, right) of row y; false when the region could not take it.
bool AddRun(HRGN region, int left, int right, int y) {
  HRGN run = CreateRectRgn(left, y, right, y + 1);
  if (run == nullptr) return false;
  const int combined = CombineRgn(region, region, run, RGN_OR);
  DeleteObject(run);
  return combined != ERROR;
}

}  // namespace

HRGN RegionFromBitmap(const PngBitmap& holder, HWND window) {
  if (holder.bitmap == nullptr) return nullptr;
  HDC windowDc = GetDC(window);
  HDC dc = CreateCompatibleDC(windowDc);
  ReleaseDC(window, windowDc);
  BITMAP info{};
  GetObjectW(holder.bitmap, sizeof(info), &info);
  HGDIOBJ previous = SelectObject(dc, holder.bitmap);

  // Premultiplied pixels: only fully opaque ones can read back as the key.
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  for (int y = 0; region != nullptr && y < info.bmHeight; ++y) {
    int x = 0;
    while (x < info.bmWidth) {
      while (x < info.bmWidth && GetPixel(dc, x, y) == kSkinColourKey) ++x;
      const int start = x;
      while (x < info.bmWidth && GetPixel(dc, x, y) != kSkinColourKey) ++x;
      if (!AddRun(region, start, x, y)) {
        DeleteObject(region);
        region = nullptr;
        break;
      }
    }
  }
  SelectObject(dc, previous);
  DeleteDC(dc);
  return region;
}
