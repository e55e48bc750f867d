/*
 * Turns a LOGFONT into a font file number and an em size, and hands out one shared SizedFont for
 * each such pair while somebody holds it. FontLibrary makes the choice and keeps the cache;
 * FreeTypeFaces owns the FreeType library, opens the files and converts cell heights. Each class
 * has its own mutex: CellToEm takes the FreeType one itself, so it must not be called with that
 * lock held, while Open expects it held.
 */
#include "platform/gdi/FreeTypeFaces.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <limits>
#include <iterator>
#include <stdexcept>
#include <string_view>

#include "platform/gdi/SizedFont.h"

namespace platform {

namespace {

// Indexed by the constants of FreeTypeFaces, so the order matters; the assertion below checks only
// the count.
constexpr const char* kFiles[] = {
    "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf",
    "/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf",
    "/usr/share/fonts/truetype/liberation/LiberationSans-Italic.ttf",
    "/usr/share/fonts/truetype/liberation/LiberationSans-BoldItalic.ttf",
    "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
    "/usr/share/fonts/truetype/liberation/LiberationSerif-Regular.ttf",
    "/usr/share/fonts/truetype/liberation/LiberationSerif-Bold.ttf",
    "/usr/share/fonts/truetype/liberation/LiberationSerif-Italic.ttf",
    "/usr/share/fonts/truetype/liberation/LiberationSerif-BoldItalic.ttf",
};
static_assert(std::size(kFiles) == platform::FreeTypeFaces::kLastFile + 1);

constexpr int kDefaultCell = 16;
constexpr LONG kBoldWeight = 600;
constexpr std::u16string_view kSerifFace = u"Times New Roman";

bool IsSerifFace(const LOGFONTW& log) {
  const std::u16string_view face(log.lfFaceName, std::char_traits<char16_t>::length(log.lfFaceName));
  if (face.size() != kSerifFace.size()) return false;
  // Only A to Z are folded, so the match does not depend on the locale.
  const auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; };
  for (std::size_t i = 0; i < face.size(); ++i)
    if (lower(face[i]) != lower(kSerifFace[i])) return false;
  return true;
}

}  // namespace

FreeTypeFaces::FreeTypeFaces() {
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) throw std::runtime_error("FreeType could not start");
  library_ = library;
}

FreeTypeFaces::~FreeTypeFaces() { FT_Done_FreeType(static_cast<FT_Library>(library_)); }

void* FreeTypeFaces::Open(int file) {
  if (file < 0 || file > kLastFile) return nullptr;
  FT_Face face = nullptr;
  if (FT_New_Face(static_cast<FT_Library>(library_), kFiles[file], 0, &face) != 0) return nullptr;
  return face;
}

int FreeTypeFaces::CellToEm(int file, int cell) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto face = static_cast<FT_Face>(Open(file));
  if (face == nullptr) return cell;
  int em = cell;
  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  const int units = os2 != nullptr ? os2->usWinAscent + os2->usWinDescent : 0;
  // Rounds to the nearest pixel. With 2048 units per em and a cell of 2560 units, 16 pixels give
  // (16 * 2048 + 1280) / 2560 = 13. Without usable OS/2 metrics the cell height serves as the em.
  if (units > 0) em = static_cast<int>((static_cast<long>(cell) * face->units_per_EM + units / 2) / units);
  FT_Done_Face(face);
  return std::max(em, 1);
}

FontLibrary::FontLibrary() : faces_(std::make_shared<FreeTypeFaces>()) {}

std::shared_ptr<SizedFont> FontLibrary::Resolve(const LOGFONTW& log) {
  // The style numbers add up: bold italic serif is 1 + 2 + 5 = file 8.
  int file = log.lfWeight >= kBoldWeight ? FreeTypeFaces::kBold : FreeTypeFaces::kRegular;
  if (log.lfItalic != 0) file += FreeTypeFaces::kItalic;
  if (IsSerifFace(log)) file += FreeTypeFaces::kSerif;
  int em = 0;
  // The lowest LONG has no positive counterpart, so negating it would overflow.
  if (log.lfHeight < 0)
    em = log.lfHeight == std::numeric_limits<LONG>::min() ? std::numeric_limits<LONG>::max() : -log.lfHeight;
  else
    em = faces_->CellToEm(file, log.lfHeight == 0 ? kDefaultCell : log.lfHeight);
  constexpr int kLargestEm = 2048;
  em = std::clamp(em, 1, kLargestEm);
  std::lock_guard<std::mutex> lock(mutex_);
  // The cache holds weak pointers: a font dies with its last user, and its slot is filled again on
  // the next request. The lock is kept while the font is made, so two threads cannot both build
  // the same one.
  auto& slot = fonts_[{file, em}];
  if (auto font = slot.lock()) return font;
  auto font = std::make_shared<SizedFont>(faces_, file, em);
  slot = font;
  return font;
}

}  // namespace platform
