// Icons: an RT_GROUP_ICON directory lists the sizes of one icon, each an RT_ICON resource whose
// data is a bitmap (colour rows and a 1-bit mask) or a PNG image.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "platform/resources/Bitmap.h"
#include "win/types.h"

namespace platform {

struct IconGroupEntry {
  int width = 0;   // 256 where the directory stores 0
  int height = 0;
  BYTE colorCount = 0;
  WORD planes = 0;
  WORD bitCount = 0;
  DWORD bytesInResource = 0;
  WORD iconId = 0;  // the RT_ICON resource
};

std::optional<std::vector<IconGroupEntry>> ParseIconGroup(std::span<const BYTE> data);

// The entry that best fits a size: the exact size with the most colours, else the smallest
// larger one, else the largest. Nothing for an empty group.
std::optional<IconGroupEntry> ChooseIcon(const std::vector<IconGroupEntry>& group, int cx, int cy);

struct IconImage {
  std::span<const BYTE> png;  // the whole image when it is PNG; otherwise empty
  BitmapInfo color;           // a bitmap image: its colour rows
  std::span<const BYTE> mask; // and its 1-bit mask rows (may be empty for 32-bit images)
};

std::optional<IconImage> ParseIconImage(std::span<const BYTE> data);

}  // namespace platform
