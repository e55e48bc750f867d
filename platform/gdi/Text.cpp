// Fonts and text output.
#include <algorithm>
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

std::u16string_view TextOf(LPCWSTR text, int count) {
  if (text == nullptr) return {};
  return count < 0 ? std::u16string_view(text) : std::u16string_view(text, static_cast<std::size_t>(count));
}

}  // namespace

HFONT CreateFontIndirectW(const LOGFONTW* lplf) {
  if (lplf == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  LOGFONTW log = *lplf;
  log.lfFaceName[LF_FACESIZE - 1] = 0;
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
  std::copy_n(face.begin(), std::min<std::size_t>(face.size(), LF_FACESIZE - 1), log.lfFaceName);
  return CreateFontIndirectW(&log);
}

BOOL GetTextMetricsW(HDC hdc, LPTEXTMETRICW lptm) {
  auto dc = platform::FindDc(hdc);
  if (!dc || lptm == nullptr) return FALSE;
  *lptm = platform::FontOf(*dc).Metrics();
  return TRUE;
}

BOOL GetTextExtentPoint32W(HDC hdc, LPCWSTR lpString, int c, LPSIZE psizl) {
  auto dc = platform::FindDc(hdc);
  if (!dc || psizl == nullptr || c < 0 || (lpString == nullptr && c > 0)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  platform::SizedFont& font = platform::FontOf(*dc);
  *psizl = SIZE{font.Width(TextOf(lpString, c)), font.Metrics().tmHeight};
  return TRUE;
}

BOOL ExtTextOutW(HDC hdc, int x, int y, UINT options, const RECT* lprect, LPCWSTR lpString, UINT c, const INT* lpDx) {
  (void)lpDx;  // the font's own advances
  auto dc = platform::FindDc(hdc);
  if (!dc || (lpString == nullptr && c > 0)) return FALSE;
  platform::Region clip = dc->clip;
  if (lprect != nullptr) {
    const RECT area = dc->ToSurface(*lprect);
    if ((options & ETO_OPAQUE) != 0) platform::FillArea(*dc->surface, clip, area, platform::DrawColour(dc->backColour));
    if ((options & ETO_CLIPPED) != 0) clip = clip.Clipped(area);
  }
  platform::PaintTextLine(*dc, dc->ToSurface(POINT{x, y}), TextOf(lpString, static_cast<int>(c)), clip);
  return TRUE;
}

BOOL TextOutW(HDC hdc, int x, int y, LPCWSTR lpString, int c) {
  if (c < 0) return FALSE;
  return ExtTextOutW(hdc, x, y, 0, nullptr, lpString, static_cast<UINT>(c), nullptr);
}

int DrawTextW(HDC hdc, LPCWSTR lpchText, int cchText, LPRECT lprc, UINT format) {
  auto dc = platform::FindDc(hdc);
  if (!dc || lprc == nullptr || (lpchText == nullptr && cchText != 0)) return 0;
  platform::SizedFont& font = platform::FontOf(*dc);
  const int lineHeight = font.Metrics().tmHeight;
  const RECT rect = *lprc;
  const int width = rect.right - rect.left;
  const auto lines = platform::LayoutText(TextOf(lpchText, cchText), format, width,
                                          [&font](std::u16string_view t) { return font.Width(t); });
  const int total = lineHeight * static_cast<int>(lines.size());
  if ((format & DT_CALCRECT) != 0) {
    int widest = 0;
    for (const auto& line : lines) widest = std::max(widest, line.width);
    lprc->right = lprc->left + widest;
    lprc->bottom = lprc->top + total;
    return total;
  }
  int top = rect.top;
  const bool single = (format & DT_SINGLELINE) != 0;
  if (single && (format & DT_VCENTER) != 0)
    top = rect.top + (rect.bottom - rect.top - lineHeight) / 2;
  else if (single && (format & DT_BOTTOM) != 0)
    top = rect.bottom - lineHeight;
  platform::Region clip = dc->clip;
  if ((format & DT_NOCLIP) == 0) clip = clip.Clipped(dc->ToSurface(rect));
  int y = top;
  for (const auto& line : lines) {
    // An edit control shows no line that the rectangle cuts off at the bottom.
    if ((format & DT_EDITCONTROL) != 0 && y != top && y + lineHeight > rect.bottom) break;
    int x = rect.left;
    if ((format & DT_CENTER) != 0)
      x = rect.left + (width - line.width) / 2;
    else if ((format & DT_RIGHT) != 0)
      x = rect.right - line.width;
    platform::PaintTextLine(*dc, dc->ToSurface(POINT{x, y}), line.text, clip, line.prefix);
    y += lineHeight;
  }
  return single && (format & (DT_VCENTER | DT_BOTTOM)) != 0 ? top + total - rect.top : total;
}
