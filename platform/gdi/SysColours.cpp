/*
 * Looks up a system colour by index in one of two fixed tables, chosen by the current machine's
 * high-contrast setting.
 */
#include "platform/gdi/SysColours.h"

#include <array>

#include "platform/machine/Machine.h"
#include "platform/user/Screen.h"

namespace platform {

namespace {

// Position is the index, five entries to a row: index 13 is the fourth entry of the third row,
// RGB(10, 36, 106) here and RGB(128, 0, 128) in the other table. An entry left out would shift all
// later ones and leave the last one black without a compile error.
constexpr std::array<COLORREF, kSysColourCount> kClassic = {
    RGB(212, 208, 200), RGB(58, 110, 165),  RGB(10, 36, 106),   RGB(128, 128, 128), RGB(212, 208, 200),
    RGB(255, 255, 255), RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(255, 255, 255),
    RGB(212, 208, 200), RGB(212, 208, 200), RGB(128, 128, 128), RGB(10, 36, 106),   RGB(255, 255, 255),
    RGB(212, 208, 200), RGB(128, 128, 128), RGB(128, 128, 128), RGB(0, 0, 0),       RGB(212, 208, 200),
    RGB(255, 255, 255), RGB(64, 64, 64),    RGB(212, 208, 200), RGB(0, 0, 0),       RGB(255, 255, 225),
    RGB(181, 181, 181), RGB(0, 0, 128),     RGB(166, 202, 240), RGB(192, 192, 192), RGB(10, 36, 106),
    RGB(212, 208, 200)};

// "High Contrast Black".
constexpr std::array<COLORREF, kSysColourCount> kHighContrast = {
    RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(128, 0, 128),   RGB(0, 128, 0),     RGB(0, 0, 0),
    RGB(0, 0, 0),       RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
    RGB(255, 255, 0),   RGB(0, 128, 0),     RGB(0, 0, 0),       RGB(128, 0, 128),   RGB(255, 255, 255),
    RGB(0, 0, 0),       RGB(128, 128, 128), RGB(0, 255, 0),     RGB(255, 255, 255), RGB(255, 255, 255),
    RGB(255, 255, 255), RGB(255, 255, 255), RGB(192, 192, 192), RGB(255, 255, 255), RGB(0, 0, 0),
    RGB(192, 192, 192), RGB(0, 255, 255),   RGB(128, 0, 128),   RGB(0, 128, 0),     RGB(128, 0, 128),
    RGB(0, 0, 0)};

}  // namespace

COLORREF SysColour(int index) {
  // The 0 is also RGB(0, 0, 0), so a caller can't tell a bad index from black.
  if (index < 0 || index >= kSysColourCount) return 0;
  // Read anew on each call, so a changed setting shows at the next lookup.
  const bool high = Machine::Current().Get<Screen>().HighContrast();
  return (high ? kHighContrast : kClassic)[static_cast<std::size_t>(index)];
}

}  // namespace platform
