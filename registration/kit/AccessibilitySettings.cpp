/*
 * Holds the process's accessibility switches and applies them to rectangles. The first Get
 * constructs the instance, which reads the screen's state; Parse then turns directive words into
 * bits for ModifyFlags. Options start at 0, so ScaleRectForDpi leaves rectangles alone until
 * scaling is switched on.
 */
#include "registration/kit/AccessibilitySettings.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "registration/kit/HgStrStream.h"
#include "registration/kit/ScriptReading.h"
#include "win/gdi.h"
#include "win/text.h"
#include "win/user.h"

namespace {

constexpr std::size_t kMaxDirectiveLine = 1024;

// Expects lower case. An unknown word gives 0, which changes nothing whether set or cleared.
DWORD OptionBits(std::u16string_view word) {
  if (word == u"all") return 0xFFFFFFFF;
  if (word == u"scaling") return AccessibilitySettings::kScaling;
  if (word == u"contrast") return AccessibilitySettings::kContrast;
  return 0;
}

// The product is formed in 64 bits because a 32-bit coordinate times the DPI can overflow. At 120
// DPI, 101 becomes 12120 / 96 = 126.
std::int64_t Scaled(std::int64_t value, int dpi) { return value * dpi / AccessibilitySettings::kDesignDpi; }

LONG Clamped(std::int64_t value) {
  return static_cast<LONG>(
      std::clamp<std::int64_t>(value, std::numeric_limits<LONG>::min(), std::numeric_limits<LONG>::max()));
}

}  // namespace

AccessibilitySettings& AccessibilitySettings::Get() {
  static AccessibilitySettings settings;
  return settings;
}

void AccessibilitySettings::Refresh() {
  HDC screen = ::GetDC(nullptr);
  dpiX_ = ::GetDeviceCaps(screen, LOGPIXELSX);
  dpiY_ = ::GetDeviceCaps(screen, LOGPIXELSY);
  ::ReleaseDC(nullptr, screen);
  HIGHCONTRASTW contrast{};
  // Windows requires the size to be filled in before the query.
  contrast.cbSize = sizeof(contrast);
  highContrast_ = ::SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof(contrast), &contrast, 0) &&
                  (contrast.dwFlags & HCF_HIGHCONTRASTON) != 0;
}

void AccessibilitySettings::ModifyFlags(DWORD set, DWORD clear) { options_ = (options_ | set) & ~clear; }

void AccessibilitySettings::Parse(HgStrStream& stream) {
  AccessibilitySettings& settings = Get();
  const std::u16string line = ReadScriptLine(stream, kMaxDirectiveLine);
  std::size_t start = 0;
  // The last piece puts start at size + 1, which ends the loop; empty pieces from doubled or
  // trailing commas are skipped.
  while (start <= line.size()) {
    const std::size_t comma = std::min(line.find(u',', start), line.size());
    std::u16string piece = line.substr(start, comma - start);
    start = comma + 1;
    TrimSpace(piece);
    if (piece.empty()) continue;
    const bool set = piece.front() == u'+';
    // The first character is dropped whatever it is: "-contrast" clears contrast, but a bare
    // "contrast" becomes "ontrast" and has no effect.
    std::u16string word = piece.substr(1);
    _wcslwr(word.data());
    const DWORD bits = OptionBits(word);
    if (set)
      settings.ModifyFlags(bits, 0);
    else
      settings.ModifyFlags(0, bits);
  }
}

void ScaleRectForDpi(RECT& rect) {
  const AccessibilitySettings& settings = AccessibilitySettings::Get();
  if ((settings.GetOptions() & AccessibilitySettings::kScaling) == 0) return;
  const int dpiX = settings.GetDpiX();
  const int dpiY = settings.GetDpiY();
  const std::int64_t left = Scaled(rect.left, dpiX);
  const std::int64_t top = Scaled(rect.top, dpiY);
  // Adding the scaled width to the scaled left edge keeps equal widths equal wherever they stand.
  // At 144 DPI, 1 to 4 becomes 1 to 1 + 4 = 5, while scaling 4 directly would give 6.
  const std::int64_t right = left + Scaled(static_cast<std::int64_t>(rect.right) - rect.left, dpiX);
  const std::int64_t bottom = top + Scaled(static_cast<std::int64_t>(rect.bottom) - rect.top, dpiY);
  rect = RECT{Clamped(left), Clamped(top), Clamped(right), Clamped(bottom)};
}
