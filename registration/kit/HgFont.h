// A page-script font as the windows read it: the GDI font, its name, the two alignment letters
// captions take, and the colour texts in that font are drawn with.
#pragma once

#include <string>

#include "afx/CGdiObject.h"
#include "win/gdi.h"

// Red, green and blue, each 0 to 255.
struct HgColour {
  WORD red = 0;
  WORD green = 0;
  WORD blue = 0;
  COLORREF ToColorRef() const { return RGB(static_cast<BYTE>(red), static_cast<BYTE>(green), static_cast<BYTE>(blue)); }
  bool operator==(const HgColour&) const = default;
};

class HgFont {
 public:
  HgFont(std::u16string name, const LOGFONTW& logFont, WCHAR horizontal, WCHAR vertical, HgColour colour)
      : name_(std::move(name)), horizontal_(horizontal), vertical_(vertical), colour_(colour) {
    font_.CreateFontIndirect(&logFont);
  }
  HgFont(const HgFont&) = delete;
  HgFont& operator=(const HgFont&) = delete;

  HFONT GetHandle() const { return font_; }
  const std::u16string& GetName() const { return name_; }
  WCHAR GetHorizontalAlignment() const { return horizontal_; }
  WCHAR GetVerticalAlignment() const { return vertical_; }
  HgColour GetColour() const { return colour_; }

 private:
  CFont font_;
  std::u16string name_;
  WCHAR horizontal_;
  WCHAR vertical_;
  HgColour colour_;
};
