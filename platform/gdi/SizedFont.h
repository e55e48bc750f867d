// One font at one pixel size: its metrics, hinted advances and grey glyph images, cached. The
// characters its face lacks come from the fallback face at the same size.
#pragma once

#include <memory>
#include <mutex>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "win/gdi.h"

namespace platform {

class FreeTypeFaces;

struct Glyph {
  int advance = 0;  // whole pixels
  int left = 0;     // from the pen position to the image's left edge
  int top = 0;      // from the baseline up to the image's top row
  int width = 0;
  int height = 0;
  std::vector<BYTE> coverage;  // width x height, 0 to 255
};

class SizedFont {
 public:
  // emPixels > 0; `file` is one of the primary face's files.
  SizedFont(std::shared_ptr<FreeTypeFaces> faces, int file, int emPixels);
  ~SizedFont();
  SizedFont(const SizedFont&) = delete;
  SizedFont& operator=(const SizedFont&) = delete;

  const TEXTMETRICW& Metrics() const { return metrics_; }
  int EmPixels() const { return emPixels_; }
  // The underline's first row below the baseline, and its rows.
  int UnderlineTop() const { return underlineTop_; }
  int UnderlineThickness() const { return underlineThickness_; }
  const Glyph& GlyphOf(char32_t c);
  // The sum of the advances of the text's characters.
  int Width(std::u16string_view text);

 private:
  struct Face;
  const Glyph& Load(char32_t c);

  std::shared_ptr<FreeTypeFaces> faces_;
  int emPixels_;
  std::unique_ptr<Face> primary_;
  std::unique_ptr<Face> fallback_;  // opened on the first character the primary lacks
  TEXTMETRICW metrics_{};
  int underlineTop_ = 1;
  int underlineThickness_ = 1;
  std::unordered_map<char32_t, Glyph> glyphs_;
};

// Reads one code point from UTF-16 text at `i` and advances `i`; unpaired surrogates stand as
// themselves.
char32_t NextCodePoint(std::u16string_view text, std::size_t& i);

}  // namespace platform
