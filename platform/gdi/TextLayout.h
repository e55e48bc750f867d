// DrawTextW's layout: the '&' prefix, line breaks, word wrapping and ellipses, measured by the
// caller's font.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "win/gdi.h"

namespace platform {

struct TextLine {
  std::u16string text;
  int width = 0;
  int prefix = -1;  // the character to underline, or -1
};

using MeasureText = std::function<int(std::u16string_view)>;

// Lines of `text` for a rectangle `width` pixels wide under a DrawTextW format.
std::vector<TextLine> LayoutText(std::u16string_view text, UINT format, int width, const MeasureText& measure);

}  // namespace platform
