/*
 * Opens a font at one pixel size, derives GDI text metrics from its tables and serves rendered
 * glyphs from a cache. The constructor fixes size and metrics; GlyphOf and Width then go through
 * Load, which renders a character on first use. Load takes no lock itself: its callers must hold
 * the mutex of the shared FreeTypeFaces, which the constructor and destructor also take around
 * their FreeType calls.
 */
#include "platform/gdi/SizedFont.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <stdexcept>

#include "platform/gdi/FreeTypeFaces.h"

namespace platform {

namespace {

// Scales font units to pixels, rounding up.
LONG CeilScale(long units, int em, int unitsPerEm) {
  // 1901 units at 16 pixels and 2048 units per em are 14.85 pixels and become 15, so no part of a
  // glyph's extent is lost.
  return static_cast<LONG>((units * em + unitsPerEm - 1) / unitsPerEm);
}
LONG RoundScale(long units, int em, int unitsPerEm) {
  return static_cast<LONG>((units * em + unitsPerEm / 2) / unitsPerEm);
}

constexpr BYTE kTrueTypeVariablePitch = 0x07;  // variable pitch, vector, TrueType
constexpr int kScreenAspect = 96;

}  // namespace

// Does not release the handle itself; ~SizedFont does that under the mutex.
struct SizedFont::Face {
  FT_Face face = nullptr;
};

SizedFont::SizedFont(std::shared_ptr<FreeTypeFaces> faces, int file, int emPixels)
    : faces_(std::move(faces)), emPixels_(emPixels), primary_(std::make_unique<Face>()) {
  std::lock_guard<std::mutex> lock(faces_->Mutex());
  primary_->face = static_cast<FT_Face>(faces_->Open(file));
  FT_Face face = primary_->face;
  // The destructor does not run after a throwing constructor, but with a null face there is
  // nothing to close.
  if (face == nullptr) throw std::runtime_error("the UI font is not installed");
  FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(emPixels));
  const int upem = face->units_per_EM;
  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  const auto* hhea = static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA));
  const long winAscent = os2 != nullptr ? os2->usWinAscent : face->ascender;
  // FreeType's descender is negative below the baseline, while the metrics want a positive depth.
  const long winDescent = os2 != nullptr ? os2->usWinDescent : -face->descender;
  TEXTMETRICW& tm = metrics_;
  tm.tmAscent = CeilScale(winAscent, emPixels, upem);
  tm.tmDescent = CeilScale(winDescent, emPixels, upem);
  tm.tmHeight = tm.tmAscent + tm.tmDescent;
  tm.tmInternalLeading = std::max<LONG>(tm.tmHeight - emPixels, 0);
  if (hhea != nullptr) {
    // The line gap shrinks by whatever the Windows height already adds over the hhea height: a gap
    // of 100 with heights 2300 and 2250 leaves 50 units.
    const long gap = hhea->Line_Gap - ((winAscent + winDescent) - (hhea->Ascender - hhea->Descender));
    tm.tmExternalLeading = std::max<LONG>(RoundScale(gap, emPixels, upem), 0);
  }
  tm.tmAveCharWidth = os2 != nullptr ? RoundScale(os2->xAvgCharWidth, emPixels, upem) : emPixels / 2;
  tm.tmMaxCharWidth = CeilScale(face->max_advance_width, emPixels, upem);
  tm.tmWeight = FreeTypeFaces::IsBold(file) ? FW_BOLD : FW_NORMAL;
  tm.tmDigitizedAspectX = kScreenAspect;
  tm.tmDigitizedAspectY = kScreenAspect;
  tm.tmFirstChar = u' ';
  tm.tmLastChar = 0xFFFC;
  tm.tmDefaultChar = 0x1F;
  tm.tmBreakChar = u' ';
  tm.tmItalic = FreeTypeFaces::IsItalic(file) ? 1 : 0;
  // Relies on the order of the file numbers: kSerif and all above it count as roman.
  tm.tmPitchAndFamily = static_cast<BYTE>(kTrueTypeVariablePitch | (file >= FreeTypeFaces::kSerif ? FF_ROMAN : FF_SWISS));
  tm.tmCharSet = ANSI_CHARSET;
  // FreeType gives the underline's centre, upwards from the baseline.
  underlineThickness_ = std::max<int>(RoundScale(face->underline_thickness, emPixels, upem), 1);
  // Flips the centre to measure downwards, then goes up half the thickness: centre 3 and thickness
  // 2 give 2. The minimum of 1 keeps the line below the baseline.
  underlineTop_ = std::max<int>(RoundScale(-face->underline_position, emPixels, upem) - underlineThickness_ / 2, 1);
}

SizedFont::~SizedFont() {
  std::lock_guard<std::mutex> lock(faces_->Mutex());
  for (Face* f : {primary_.get(), fallback_.get()})
    if (f != nullptr && f->face != nullptr) FT_Done_Face(f->face);
}

const Glyph& SizedFont::GlyphOf(char32_t c) {
  std::lock_guard<std::mutex> lock(faces_->Mutex());
  return Load(c);
}

int SizedFont::Width(std::u16string_view text) {
  std::lock_guard<std::mutex> lock(faces_->Mutex());
  int width = 0;
  // Adds up whole-pixel advances without kerning; a surrogate pair counts as one character.
  for (std::size_t i = 0; i < text.size();) width += Load(NextCodePoint(text, i)).advance;
  return width;
}

const Glyph& SizedFont::Load(char32_t c) {
  auto found = glyphs_.find(c);
  if (found != glyphs_.end()) return found->second;
  FT_Face face = primary_->face;
  FT_UInt index = FT_Get_Char_Index(face, c);
  if (index == 0) {
    // Created even if opening fails, so the fallback is tried only once.
    if (!fallback_) {
      fallback_ = std::make_unique<Face>();
      fallback_->face = static_cast<FT_Face>(faces_->Open(FreeTypeFaces::kFallback));
      if (fallback_->face != nullptr) FT_Set_Pixel_Sizes(fallback_->face, 0, static_cast<FT_UInt>(emPixels_));
    }
    if (fallback_->face != nullptr) {
      const FT_UInt other = FT_Get_Char_Index(fallback_->face, c);
      // If neither face has the character, index stays 0 and the primary face's missing-character
      // glyph is used.
      if (other != 0) {
        face = fallback_->face;
        index = other;
      }
    }
  }
  Glyph glyph;
  if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) == 0) {
    FT_GlyphSlot slot = face->glyph;
    // Advances come in 64ths of a pixel; adding 32 rounds to nearest, so 544 (8.5 pixels) gives 9.
    // The advance is kept even if rendering fails.
    glyph.advance = static_cast<int>((slot->advance.x + 32) >> 6);
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) == 0 && slot->bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
      const FT_Bitmap& bitmap = slot->bitmap;
      glyph.left = slot->bitmap_left;
      glyph.top = slot->bitmap_top;
      glyph.width = static_cast<int>(bitmap.width);
      glyph.height = static_cast<int>(bitmap.rows);
      glyph.coverage.resize(static_cast<std::size_t>(glyph.width) * static_cast<std::size_t>(glyph.height));
      // Copied row by row because FreeType's rows may be padded to `pitch` bytes, while coverage
      // is packed to the width.
      for (int y = 0; y < glyph.height; ++y)
        std::copy_n(bitmap.buffer + static_cast<std::ptrdiff_t>(y) * bitmap.pitch, glyph.width,
                    glyph.coverage.begin() + static_cast<std::ptrdiff_t>(y) * glyph.width);
    }
  }
  // Failed glyphs are stored as well, so they are not loaded again.
  return glyphs_.emplace(c, std::move(glyph)).first->second;
}

// Needs i inside the text; moves it on by one unit, or by two for a surrogate pair. An unpaired
// surrogate is returned as it is.
char32_t NextCodePoint(std::u16string_view text, std::size_t& i) {
  const char16_t first = text[i++];
  if (first >= 0xD800 && first < 0xDC00 && i < text.size() && text[i] >= 0xDC00 && text[i] < 0xE000) {
    const char16_t second = text[i++];
    // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
    return 0x10000 + ((static_cast<char32_t>(first) - 0xD800) << 10) + (second - 0xDC00);
  }
  return first;
}

}  // namespace platform
