/*
 * Turns FONT lines into fonts and keeps them for lookup by name. AddFromScript settles the point
 * size, lets GDI translate it into a LOGFONT, applies the weight and colour in force at that
 * moment and appends the result. The registry holds its fonts through unique_ptr, so returned
 * pointers stay valid as the list grows, until DeleteAll().
 */
#include "registration/kit/HgFontMgr.h"

#include <algorithm>
#include <string>

#include "registration/kit/AccessibilitySettings.h"
#include "registration/kit/PageScriptArguments.h"
#include "registration/kit/PageScriptSettings.h"
#include "win/gdi.h"
#include "win/user.h"

namespace {
// 96 DPI times 10 tenths to a point.
constexpr int kTenthsAt96Dpi = 960;
// Far beyond any font the machine draws, and safe to scale.
constexpr long long kMaxTenths = 100000;
}  // namespace

HgFontMgr& HgFontMgr::Get() {
  static HgFontMgr registry;
  return registry;
}

int HgFontMgr::PointTenths(int points, bool scaling, int dpiY) {
  // For 10 points at 144 DPI, scaling gives 100 tenths; without it 9600 / 144 gives 66, about the
  // same 13 pixels as at 96 DPI. A DPI of 0 or less takes the first branch and avoids the
  // division.
  const long long tenths = scaling || dpiY <= 0 ? static_cast<long long>(points) * 10
                                                : static_cast<long long>(points) * kTenthsAt96Dpi / dpiY;
  return static_cast<int>(std::clamp<long long>(tenths, -kMaxTenths, kMaxTenths));
}

HgFont* HgFontMgr::AddFromScript(const PageScriptArguments& arguments) {
  std::u16string face = arguments.face;
  for (auto& c : face)
    if (c == u'_') c = u' ';
  const HDC screen = ::GetDC(nullptr);
  const int dpiY = ::GetDeviceCaps(screen, LOGPIXELSY);
  ::ReleaseDC(nullptr, screen);
  const bool scaling = (AccessibilitySettings::Get().GetOptions() & AccessibilitySettings::kScaling) != 0;
  // Serves just to turn points and face into a LOGFONT; HgFont creates its own font from that. If
  // this fails, nothing is appended.
  CFont pointFont;
  if (!pointFont.CreatePointFont(PointTenths(arguments.size, scaling, dpiY), face.c_str())) return nullptr;
  LOGFONTW log{};
  pointFont.GetLogFont(&log);
  const PageScriptSettings& settings = PageScriptSettings::Get();
  // A weight of 0 keeps the one CreatePointFont chose.
  if (settings.fontWeight != 0) log.lfWeight = settings.fontWeight;
  const std::u16string& word = arguments.alignment;
  const WCHAR horizontal = word.empty() ? u'L' : word[0];
  // "RT" gives R and T, "R" gives R and no vertical letter, and an empty word gives L and C.
  const WCHAR vertical = word.empty() ? u'C' : (word.size() > 1 ? word[1] : u'\0');
  fonts_.push_back(std::make_unique<HgFont>(arguments.name, log, horizontal, vertical, settings.fontColour));
  return fonts_.back().get();
}

HgFont* HgFontMgr::Find(std::u16string_view name) const {
  // A later font with a name already in use is stored but not found, as the earlier one matches
  // first.
  for (const auto& font : fonts_)
    if (font->GetName() == name) return font.get();
  return nullptr;
}
