// The layout a dialog template gives its dialog and items, for programs that re-lay a dialog
// out themselves from its template (either form).
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "win/types.h"

namespace platform {

struct DialogFont {
  WORD pointSize = 0;
  WORD weight = 0;   // 0 in the plain form, which does not store it
  BYTE italic = 0;
  BYTE charSet = 0;  // 0 (ANSI) in the plain form
  std::u16string typeface;
};

struct DialogItemLayout {
  DWORD id = 0;
  SHORT x = 0, y = 0, cx = 0, cy = 0;
};

struct DialogLayout {
  DWORD style = 0;
  DWORD exStyle = 0;
  bool hasMenu = false;
  SHORT cx = 0, cy = 0;
  std::optional<DialogFont> font;  // present with DS_SETFONT
  std::vector<DialogItemLayout> items;
};

// Empty for data that is not a whole dialog template.
std::optional<DialogLayout> ReadDialogLayout(std::span<const BYTE> data);

}  // namespace platform
