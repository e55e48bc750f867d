// The FreeType library and the font files the machine draws text with: Liberation Serif in four
// styles stands for "Times New Roman", Liberation Sans for every other face name, and WenQuanYi
// Micro Hei supplies the characters they lack.
// FreeType is not thread-safe: every use goes through Lock().
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <utility>

#include "platform/machine/Machine.h"
#include "win/gdi.h"

namespace platform {

class SizedFont;

class FreeTypeFaces {
 public:
  static constexpr int kRegular = 0;
  static constexpr int kBold = 1;
  static constexpr int kItalic = 2;
  static constexpr int kBoldItalic = 3;
  static constexpr int kFallback = 4;
  // The serif files: this plus one of the four styles above.
  static constexpr int kSerif = 5;
  static constexpr int kLastFile = kSerif + kBoldItalic;

  // The style (kRegular to kBoldItalic) of a primary face's file.
  static constexpr int StyleOf(int file) { return file >= kSerif ? file - kSerif : file; }
  static constexpr bool IsBold(int file) { return (StyleOf(file) & kBold) != 0; }
  static constexpr bool IsItalic(int file) { return (StyleOf(file) & kItalic) != 0; }

  FreeTypeFaces();
  ~FreeTypeFaces();
  FreeTypeFaces(const FreeTypeFaces&) = delete;
  FreeTypeFaces& operator=(const FreeTypeFaces&) = delete;

  std::mutex& Mutex() { return mutex_; }
  // An FT_Face of one of the files above (caller holds the lock; the caller frees it with
  // FT_Done_Face under the lock). Null when the file cannot be opened.
  void* Open(int file);
  // The em size in pixels of a face whose cell (Windows ascent plus descent) is `cell` pixels.
  int CellToEm(int file, int cell);

 private:
  std::mutex mutex_;
  void* library_ = nullptr;
};

// The machine's fonts: LOGFONTs resolved to sized fonts, shared between equal requests.
class FontLibrary : public Machine::Component {
 public:
  FontLibrary();
  // Negative height: em pixels; positive: the cell height (ascent plus descent); 0: a 16-pixel
  // cell. Weight 600 and up selects the bold face.
  std::shared_ptr<SizedFont> Resolve(const LOGFONTW& log);

 private:
  std::shared_ptr<FreeTypeFaces> faces_;
  std::mutex mutex_;
  std::map<std::pair<int, int>, std::weak_ptr<SizedFont>> fonts_;  // (file, em pixels)
};

}  // namespace platform
