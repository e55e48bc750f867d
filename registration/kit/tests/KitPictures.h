// The pictures data/make_kit_bitmaps.py writes, computed again pixel by pixel.
#pragma once

#include <algorithm>
#include <optional>
#include <vector>

#include "afx/CRect.h"
#include "platform/gdi/Surface.h"
#include "win/gdi.h"

namespace kittest {

struct KitPicture {
  int width;
  int height;
  COLORREF (*colour)(int x, int y);
  // Whether the mask shows the page there; null without a mask.
  bool (*transparent)(int x, int y);
};

inline constexpr KitPicture kTop{40, 12, [](int x, int y) -> COLORREF {
                                   return RGB((x * 6) % 256, (y * 20) % 256, 200);
                                 },
                                 nullptr};
inline constexpr KitPicture kLogo{30, 20, [](int x, int y) -> COLORREF {
                                    return RGB((255 - x * 8) % 256, (x * 4 + y * 4) % 256, (y * 12) % 256);
                                  },
                                  nullptr};
inline constexpr KitPicture kMasked{16, 8,
                                    [](int x, int y) -> COLORREF {
                                      return x < 8 ? RGB(0, 0, 0) : RGB((x * 15) % 256, 40, (y * 30) % 256);
                                    },
                                    [](int x, int) { return x < 8; }};

// The buttons' faces.
inline constexpr KitPicture kToggleUp{30, 16, [](int, int) -> COLORREF { return RGB(200, 40, 40); }, nullptr};
inline constexpr KitPicture kToggleDown{30, 16, [](int, int) -> COLORREF { return RGB(40, 160, 40); }, nullptr};
inline constexpr KitPicture kHoverUp{30, 16, [](int, int) -> COLORREF { return RGB(40, 40, 200); }, nullptr};
inline constexpr KitPicture kHoverDown{30, 16, [](int, int) -> COLORREF { return RGB(220, 200, 40); }, nullptr};
inline constexpr KitPicture kGraphicButton{24, 12, [](int x, int y) -> COLORREF {
                                             return RGB((x * 10) % 256, 120, (y * 20) % 256);
                                           },
                                           nullptr};

inline COLORREF At(const platform::Surface& shot, int x, int y) {
  const platform::Bgra p = shot.At(x, y);
  return RGB(p.r, p.g, p.b);
}

// Whether any pixel of the area has the colour.
inline bool HasColour(const platform::Surface& shot, const RECT& area, COLORREF colour) {
  for (int y = area.top; y < area.bottom; ++y)
    for (int x = area.left; x < area.right; ++x)
      if (At(shot, x, y) == colour) return true;
  return false;
}

// The box of the pixels in the area that differ from the background; nothing when none do.
inline std::optional<CRect> InkBox(const platform::Surface& shot, const RECT& area, COLORREF background) {
  std::optional<CRect> box;
  for (int y = area.top; y < area.bottom; ++y)
    for (int x = area.left; x < area.right; ++x) {
      if (At(shot, x, y) == background) continue;
      if (!box) box = CRect(x, y, x + 1, y + 1);
      box->left = std::min<LONG>(box->left, x);
      box->top = std::min<LONG>(box->top, y);
      box->right = std::max<LONG>(box->right, x + 1);
      box->bottom = std::max<LONG>(box->bottom, y + 1);
    }
  return box;
}

// The first row of each run of rows holding ink in the area: the tops of its lines of text.
inline std::vector<int> InkLineTops(const platform::Surface& shot, const RECT& area, COLORREF background) {
  std::vector<int> tops;
  bool inLine = false;
  for (int y = area.top; y < area.bottom; ++y) {
    const bool ink = InkBox(shot, RECT{area.left, y, area.right, y + 1}, background).has_value();
    if (ink && !inLine) tops.push_back(y);
    inLine = ink;
  }
  return tops;
}

}  // namespace kittest
