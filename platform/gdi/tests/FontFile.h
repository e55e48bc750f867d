// What a test reads from the font files itself with FreeType, to check the platform's text
// against: the Windows cell height and hinted advances in whole pixels at one em size.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <string_view>

#include "win/types.h"

namespace gditest {

constexpr const char* kSans = "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf";
constexpr const char* kSerif = "/usr/share/fonts/truetype/liberation/LiberationSerif-Regular.ttf";
constexpr const char* kCjk = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
constexpr char16_t kAlphabet[] = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

class FontFile {
 public:
  FontFile(const char* path, int em) : em_(em) {
    FT_Init_FreeType(&library_);
    FT_New_Face(library_, path, 0, &face_);
    FT_Set_Pixel_Sizes(face_, 0, static_cast<FT_UInt>(em));
  }
  ~FontFile() {
    FT_Done_Face(face_);
    FT_Done_FreeType(library_);
  }
  FontFile(const FontFile&) = delete;
  FontFile& operator=(const FontFile&) = delete;

  // Windows ascent plus descent, each rounded up to whole pixels.
  int Height() const {
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face_, FT_SFNT_OS2));
    const long upem = face_->units_per_EM;
    return static_cast<int>((os2->usWinAscent * em_ + upem - 1) / upem + (os2->usWinDescent * em_ + upem - 1) / upem);
  }
  int Advances(std::u16string_view text) const {
    int sum = 0;
    for (char16_t c : text) {
      FT_Load_Char(face_, c, FT_LOAD_DEFAULT);
      sum += static_cast<int>((face_->glyph->advance.x + 32) >> 6);
    }
    return sum;
  }
  // The face's underline: its centre below the baseline and its thickness, in font units scaled
  // to (fractional) pixels.
  double UnderlineCentre() const { return -face_->underline_position * em_ / static_cast<double>(face_->units_per_EM); }
  double UnderlineThickness() const { return face_->underline_thickness * em_ / static_cast<double>(face_->units_per_EM); }
  // Dialog base units of the face at this size: (alphabet width / 26 + 1) / 2 by the cell height.
  SIZE BaseUnits() const { return SIZE{(Advances(kAlphabet) / 26 + 1) / 2, Height()}; }

 private:
  FT_Library library_ = nullptr;
  FT_Face face_ = nullptr;
  int em_ = 0;
};

}  // namespace gditest
