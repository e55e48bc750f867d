// Fonts and text output.
#include <algorithm>
#include <cstdlib>
#include <utility>
#include <string_view>

#include "platform/gdi/FreeTypeFaces.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Raster.h"
#include "platform/gdi/TextLayout.h"
#include "platform/gdi/TextPainter.h"
#include "platform/machine/Machine.h"
#include "win/errors.h"
#include "win/kernel.h"
#include "win/text.h"

namespace {

// A negative count means the text runs to its terminating zero; null gives an empty view whatever
// the count.
std::u16string_view TextOf(LPCWSTR text, int count) {
  if (text == nullptr) return {};
  return count < 0 ? std::u16string_view(text) : std::u16string_view(text, static_cast<std::size_t>(count));
}

// Device pixels as logical units of the DC, as magnitudes.
int LogicalWidth(const platform::DeviceContext& dc, int pixels) { return std::abs(dc.UnscaleX(pixels)); }
int LogicalHeight(const platform::DeviceContext& dc, int pixels) { return std::abs(dc.UnscaleY(pixels)); }

}  // namespace


HFONT CreateFontIndirectW(const LOGFONTW* lplf) {
  if (lplf == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // Works on a copy because the caller's name array may be full, with no terminating zero;
  // clearing the last slot bounds it.
  LOGFONTW log = *lplf;
  log.lfFaceName[LF_FACESIZE - 1] = 0;
  // The font object keeps the LOGFONTW beside the resolved font, since FontOf resolves it again at
  // another height for a scaled DC or another DPI.
  auto font = platform::Machine::Current().Get<platform::FontLibrary>().Resolve(log);
  return static_cast<HFONT>(platform::GdiObjects::Current().Add(std::make_shared<platform::FontObject>(log, std::move(font))));
}

HFONT CreateFontW(int cHeight, int cWidth, int cEscapement, int cOrientation, int cWeight, DWORD bItalic,
                  DWORD bUnderline, DWORD bStrikeOut, DWORD iCharSet, DWORD iOutPrecision, DWORD iClipPrecision,
                  DWORD iQuality, DWORD iPitchAndFamily, LPCWSTR pszFaceName) {
  LOGFONTW log{};
  log.lfHeight = cHeight;
  log.lfWidth = cWidth;
  log.lfEscapement = cEscapement;
  log.lfOrientation = cOrientation;
  log.lfWeight = cWeight;
  log.lfItalic = static_cast<BYTE>(bItalic);
  log.lfUnderline = static_cast<BYTE>(bUnderline);
  log.lfStrikeOut = static_cast<BYTE>(bStrikeOut);
  log.lfCharSet = static_cast<BYTE>(iCharSet);
  log.lfOutPrecision = static_cast<BYTE>(iOutPrecision);
  log.lfClipPrecision = static_cast<BYTE>(iClipPrecision);
  log.lfQuality = static_cast<BYTE>(iQuality);
  log.lfPitchAndFamily = static_cast<BYTE>(iPitchAndFamily);
  const std::u16string_view face = TextOf(pszFaceName, -1);
  // At most 31 characters go in, so the last slot keeps the zero from the initialiser; a longer
  // name is cut.
  std::copy_n(face.begin(), std::min<std::size_t>(face.size(), LF_FACESIZE - 1), log.lfFaceName);
  return CreateFontIndirectW(&log);
}

BOOL GetTextMetricsW(HDC hdc, LPTEXTMETRICW lptm) {
  auto dc = platform::FindDc(hdc);
  if (!dc || lptm == nullptr) return FALSE;
  *lptm = platform::FontOf(*dc).Metrics();
  // The font's metrics are device pixels. The conversion works on the caller's copy, so the
  // metrics stored in the font stay as they are.
  if (!dc->Unscaled()) {
    for (LONG* height : {&lptm->tmHeight, &lptm->tmAscent, &lptm->tmDescent, &lptm->tmInternalLeading,
                         &lptm->tmExternalLeading})
      *height = LogicalHeight(*dc, *height);
    for (LONG* width : {&lptm->tmAveCharWidth, &lptm->tmMaxCharWidth, &lptm->tmOverhang})
      *width = LogicalWidth(*dc, *width);
  }
  return TRUE;
}

BOOL GetTextExtentPoint32W(HDC hdc, LPCWSTR lpString, int c, LPSIZE psizl) {
  auto dc = platform::FindDc(hdc);
  // The count is a real length here, so -1 is refused rather than read as zero-terminated. Null
  // text with a count of 0 passes and measures 0 wide and one line high.
  if (!dc || psizl == nullptr || c < 0 || (lpString == nullptr && c > 0)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  platform::SizedFont& font = platform::FontOf(*dc);
  *psizl = SIZE{font.Width(TextOf(lpString, c)), font.Metrics().tmHeight};
  if (!dc->Unscaled()) *psizl = SIZE{LogicalWidth(*dc, psizl->cx), LogicalHeight(*dc, psizl->cy)};
  return TRUE;
}

BOOL ExtTextOutW(HDC hdc, int x, int y, UINT options, const RECT* lprect, LPCWSTR lpString, UINT c, const INT* lpDx) {
  (void)lpDx;  // the font's own advances
  auto dc = platform::FindDc(hdc);
  if (!dc || (lpString == nullptr && c > 0)) return FALSE;
  platform::Region clip = dc->clip;
  if (lprect != nullptr) {
    const RECT area = dc->ToSurface(*lprect);
    // Filled under the DC's own clip and before the text, so an empty string with ETO_OPAQUE still
    // paints the rectangle.
    if ((options & ETO_OPAQUE) != 0) platform::FillArea(*dc->surface, clip, area, platform::DrawColour(dc->backColour));
    if ((options & ETO_CLIPPED) != 0) clip = clip.Clipped(area);
  }
  const std::u16string_view text = TextOf(lpString, static_cast<int>(c));
  // The reference point's place on the line: `along` pixels from its start, `down` from its top.
  platform::SizedFont& font = platform::FontOf(*dc);
  const TEXTMETRICW& tm = font.Metrics();
  int along = 0;
  // TA_CENTER includes the TA_RIGHT bit, so the whole value is compared first; otherwise centred
  // text would be right-aligned. TA_BASELINE includes TA_BOTTOM in the same way below.
  if ((dc->textAlign & TA_CENTER) == TA_CENTER)
    along = font.Width(text) / 2;
  else if ((dc->textAlign & TA_RIGHT) != 0)
    along = font.Width(text);
  int down = 0;
  if ((dc->textAlign & TA_BASELINE) == TA_BASELINE)
    down = tm.tmAscent;
  else if ((dc->textAlign & TA_BOTTOM) != 0)
    down = tm.tmHeight;
  const POINT at = dc->ToSurface(POINT{x, y});
  // Turned text runs up the surface with its top facing left, so the two offsets swap axes. With
  // the point at (100, 100), along 40 and down 12, level text starts at (60, 88) and turned text
  // at (88, 140), from where it climbs 40 pixels to end at the point.
  const POINT topLeft = platform::TurnedText(*dc) ? POINT{at.x - down, at.y + along} : POINT{at.x - along, at.y - down};
  platform::PaintTextLine(*dc, topLeft, text, clip);
  return TRUE;
}

UINT SetTextAlign(HDC hdc, UINT align) {
  auto dc = platform::FindDc(hdc);
  if (!dc) return GDI_ERROR;
  return std::exchange(dc->textAlign, align);
}

UINT GetTextAlign(HDC hdc) {
  auto dc = platform::FindDc(hdc);
  return dc ? dc->textAlign : GDI_ERROR;
}

BOOL TextOutW(HDC hdc, int x, int y, LPCWSTR lpString, int c) {
  // Tested before the cast, which would turn -1 into a huge unsigned length.
  if (c < 0) return FALSE;
  return ExtTextOutW(hdc, x, y, 0, nullptr, lpString, static_cast<UINT>(c), nullptr);
}

// Laid out in device pixels inside the rectangle's device corners; the height returned is in
// logical units.
int DrawTextW(HDC hdc, LPCWSTR lpchText, int cchText, LPRECT lprc, UINT format) {
  auto dc = platform::FindDc(hdc);
  if (!dc || lprc == nullptr || (lpchText == nullptr && cchText != 0)) return 0;
  platform::SizedFont& font = platform::FontOf(*dc);
  const int lineHeight = font.Metrics().tmHeight;
  const POINT corner = dc->ToSurface(POINT{lprc->left, lprc->top});
  const POINT far = dc->ToSurface(POINT{lprc->right, lprc->bottom});
  const RECT rect{corner.x, corner.y, far.x, far.y};
  const int width = rect.right - rect.left;
  // Measured with the same Width that PaintTextLine uses, so wrapping and alignment agree with
  // what is drawn.
  const auto lines = platform::LayoutText(TextOf(lpchText, cchText), format, width,
                                          [&font](std::u16string_view t) { return font.Width(t); });
  // LayoutText returns at least one line, even for empty text, so the total is never below one
  // line height.
  const int total = lineHeight * static_cast<int>(lines.size());
  // Nothing is painted in this mode. The rectangle's width still decides where lines wrap, and its
  // left and top stay put. The unscaled sizes keep their sign, so the rectangle grows in the
  // axis's own direction, while the returned height is a magnitude.
  if ((format & DT_CALCRECT) != 0) {
    int widest = 0;
    for (const auto& line : lines) widest = std::max(widest, line.width);
    lprc->right = lprc->left + dc->UnscaleX(widest);
    lprc->bottom = lprc->top + dc->UnscaleY(total);
    return LogicalHeight(*dc, total);
  }
  int top = rect.top;
  const bool single = (format & DT_SINGLELINE) != 0;
  // Vertical placement applies to single lines alone. In a rectangle 30 pixels high, a 16-pixel
  // line starts 7 pixels down when centred and 14 when at the bottom.
  if (single && (format & DT_VCENTER) != 0)
    top = rect.top + (rect.bottom - rect.top - lineHeight) / 2;
  else if (single && (format & DT_BOTTOM) != 0)
    top = rect.bottom - lineHeight;
  platform::Region clip = dc->clip;
  if ((format & DT_NOCLIP) == 0) clip = clip.Clipped(dc->ToSurface(*lprc));
  int y = top;
  for (const auto& line : lines) {
    // An edit control shows no line that the rectangle cuts off at the bottom.
    if ((format & DT_EDITCONTROL) != 0 && y != top && y + lineHeight > rect.bottom) break;
    int x = rect.left;
    // DT_CENTER wins when both flags are set. A line wider than the rectangle gives a negative
    // offset and sticks out on both sides.
    if ((format & DT_CENTER) != 0)
      x = rect.left + (width - line.width) / 2;
    else if ((format & DT_RIGHT) != 0)
      x = rect.right - line.width;
    platform::PaintTextLine(*dc, POINT{x, y}, line.text, clip, line.prefix);
    y += lineHeight;
  }
  // For a centred or bottom line the height counts from the rectangle's top to the text's bottom:
  // 7 + 16 = 23 in the example above.
  const int height = single && (format & (DT_VCENTER | DT_BOTTOM)) != 0 ? top + total - rect.top : total;
  return dc->Unscaled() ? height : LogicalHeight(*dc, height);
}
