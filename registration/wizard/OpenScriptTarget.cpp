/*
 * Checks a link's scheme against a short list and passes the link to the shell only when one
 * matches.
 */
#include "registration/wizard/OpenScriptTarget.h"

#include <array>
#include <cwctype>
#include <string>

#include "afx/AfxTrace.h"
#include "win/shell.h"
#include "win/user.h"

namespace {

constexpr std::array<std::u16string_view, 3> kOpenableSchemes{u"http:", u"https:", u"mailto:"};

bool HasOpenableScheme(std::u16string_view target) {
  for (const auto scheme : kOpenableSchemes) {
    // Something must follow the scheme, so a bare "http:" is refused. The test also keeps
    // target[i] within range below.
    if (target.size() <= scheme.size()) continue;
    bool same = true;
    for (std::size_t i = 0; i < scheme.size() && same; ++i)
      same = std::towlower(static_cast<wint_t>(target[i])) == static_cast<wint_t>(scheme[i]);
    if (same) return true;
  }
  return false;
}

}  // namespace

bool OpenScriptTarget(HWND owner, std::u16string_view target) {
  const std::u16string text(target);
  if (!HasOpenableScheme(text)) {
    TRACE(u"Not opened (not a web or mail address): %s\n", text.c_str());
    return false;
  }
  const auto result = reinterpret_cast<INT_PTR>(ShellExecuteW(owner, u"open", text.c_str(), nullptr, nullptr, SW_SHOWNA));
  // ShellExecuteW reports success with a value above 32; smaller values are error codes, not
  // handles.
  return result > 32;
}
