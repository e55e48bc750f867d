// What page-script directives set for the objects built after them: default control flags, the
// font weight and colour of fonts to come, the page background and colour, the radio colour,
// the reminder flags, and the rectangle argument's reference (the last rectangle read and
// whether a leading sign makes a coordinate relative to it). One instance for the process.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "registration/kit/HgFont.h"
#include "win/types.h"

class HgStrStream;

struct PageScriptSettings {
  // Coordinates and sizes beyond this, as read or as results, refuse the rectangle.
  static constexpr LONG kMaxCoordinate = 32767;
  static constexpr bool CoordinateInRange(std::int64_t value) {
    return value >= -kMaxCoordinate && value <= kMaxCoordinate;
  }
  static constexpr DWORD kDefaultReminderFlags = 3;

  static PageScriptSettings& Get();
  // Everything as at program start.
  void ResetAll() { *this = PageScriptSettings(); }

  DWORD defaultFlags = 0;
  LONG fontWeight = 0;
  HgColour fontColour;
  std::u16string pageBackground;
  DWORD pageBackgroundFlags = 0;
  std::optional<COLORREF> pageColour;
  std::optional<COLORREF> radioColour;
  DWORD reminderFlags = kDefaultReminderFlags;
  bool relativePositions = true;
  RECT lastRect{};
  // Only the first toggle button made in the process starts a group.
  bool firstToggle = true;
};

// x, y, width and height. With relative positions on, a coordinate written with a sign is added
// to the last rectangle's, and a size written with a sign keeps the last rectangle's size (its
// value unused). The result becomes the last rectangle, unscaled. A value that does not read
// fails the stream; one beyond kMaxCoordinate, as written or as a result, refuses the rectangle
// (empty result). Either way the last rectangle stays.
std::optional<RECT> ReadRectArgument(HgStrStream& stream);
