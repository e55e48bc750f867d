/*
 * Builds a font from the caller's face, size and style, and borrows the character set, clipping
 * precision and pitch from a system font, with fixed fallbacks when none can be read.
 */
#include "speaker/panel/CreateSkinFont.h"

#include <algorithm>

#include "win/text.h"
#include "win/user.h"

namespace {

// The desktop window's font, else the caption font, else none.
bool SourceFont(LOGFONTW& source) {
  // A window that uses the default system font answers WM_GETFONT with null, hence the second
  // source.
  const auto desktopFont = reinterpret_cast<HFONT>(SendMessageW(GetDesktopWindow(), WM_GETFONT, 0, 0));
  if (desktopFont != nullptr && GetObjectW(desktopFont, sizeof(source), &source) != 0) return true;
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof(metrics);
  if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0)) return false;
  source = metrics.lfCaptionFont;
  return true;
}

}  // namespace

HFONT CreateSkinFont(LPCWSTR face, int points, int weight, int italic, int underline) {
  LOGFONTW source{};
  if (!SourceFont(source)) {
    source = LOGFONTW{};
    source.lfHeight = 8;
    source.lfCharSet = DEFAULT_CHARSET;
  }
  LOGFONTW font{};
  // A negative height means character height without internal leading: 9 points give -(9 * 96 /
  // 72) = -12.
  font.lfHeight = points != 0 ? -MulDiv(points, 96, 72) : source.lfHeight;
  font.lfWeight = weight;
  font.lfItalic = static_cast<BYTE>(italic);
  font.lfUnderline = static_cast<BYTE>(underline);
  font.lfCharSet = source.lfCharSet;
  font.lfClipPrecision = source.lfClipPrecision;
  font.lfPitchAndFamily = source.lfPitchAndFamily;
  font.lfOutPrecision = OUT_TT_PRECIS;
  font.lfQuality = PROOF_QUALITY;
  if (face != nullptr) {
    // At most 31 characters are copied, so the last element of the zeroed lfFaceName still ends
    // the string.
    const std::size_t length = std::min<std::size_t>(wcslen(face), LF_FACESIZE - 1);
    std::copy(face, face + length, font.lfFaceName);
  }
  return CreateFontIndirectW(&font);
}
