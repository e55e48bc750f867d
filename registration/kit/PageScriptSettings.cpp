/*
 * Reads a script's rectangle argument in two passes, first all four numbers with their signs, then
 * the result against the last rectangle kept in the process-wide settings. That rectangle is
 * replaced only when everything is in range, so each success is the base for the next relative
 * one.
 */
#include "registration/kit/PageScriptSettings.h"

#include <array>
#include <cstdint>

#include "registration/kit/HgStrStream.h"
#include "registration/kit/ScriptReading.h"

namespace {

struct Coordinate {
  // Wider than LONG, so sums cannot overflow before the range check.
  std::int64_t value = 0;
  bool relative = false;
};

}  // namespace

PageScriptSettings& PageScriptSettings::Get() {
  static PageScriptSettings settings;
  return settings;
}

std::optional<RECT> ReadRectArgument(HgStrStream& stream) {
  PageScriptSettings& settings = PageScriptSettings::Get();
  std::array<Coordinate, 4> read;
  for (Coordinate& coordinate : read) {
    SkipWhiteSpace(stream);
    coordinate.relative = settings.relativePositions && (stream.Peek() == u'+' || stream.Peek() == u'-');
    const std::optional<LONG> number = ReadNumber(stream);
    if (!number) return std::nullopt;
    coordinate.value = *number;
  }
  const RECT& last = settings.lastRect;
  const std::int64_t left = read[0].value + (read[0].relative ? last.left : 0);
  const std::int64_t top = read[1].value + (read[1].relative ? last.top : 0);
  // From a last rectangle of 10, 20, 110, 50, the argument "+5 +30 +0 +0" gives left 15, top 50,
  // width 100 and height 30, stored as 15, 50, 115, 80.
  const std::int64_t width = read[2].relative ? std::int64_t{last.right} - last.left : read[2].value;
  const std::int64_t height = read[3].relative ? std::int64_t{last.bottom} - last.top : read[3].value;
  for (const Coordinate& coordinate : read)
    if (!PageScriptSettings::CoordinateInRange(coordinate.value)) return std::nullopt;
  for (std::int64_t value : {left, top, left + width, top + height})
    if (!PageScriptSettings::CoordinateInRange(value)) return std::nullopt;
  settings.lastRect = RECT{static_cast<LONG>(left), static_cast<LONG>(top), static_cast<LONG>(left + width),
                           static_cast<LONG>(top + height)};
  return settings.lastRect;
}
