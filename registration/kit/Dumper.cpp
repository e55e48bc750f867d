/*
 * Formats bytes as rows of hex and characters and prints them row by row to the displayer. Both
 * public dumps share DumpRows, which builds the two halves of a row in separate strings and joins
 * them when the next row starts or the bytes end. A byte is starred when the whole dumper is
 * masked or its own flag is set.
 */
#include "registration/kit/Dumper.h"

#include <string>
#include <utility>

#include "registration/kit/Displayer.h"
#include "win/format.h"

namespace {
constexpr LONG kDumpRowBytes = 10;
constexpr LONG kDumpGroupBytes = 5;
}  // namespace

bool Dumper::SetMasked(bool masked) { return std::exchange(masked_, masked); }

void Dumper::Dump(const WCHAR* title, const BYTE* bytes, LONG count, LONG mark) {
  DumpRows(title, bytes, count, mark, nullptr);
}

void Dumper::DumpHiding(const WCHAR* title, const BYTE* bytes, LONG count, LONG mark, const std::vector<bool>& hidden) {
  DumpRows(title, bytes, count, mark, &hidden);
}

void Dumper::DumpRows(const WCHAR* title, const BYTE* bytes, LONG count, LONG mark, const std::vector<bool>* hidden) {
  if (displayer_ == nullptr) return;
  // Printed without a line break: the empty first flush in the loop ends this line.
  if (title != nullptr) displayer_->Print(platform::FormatChecked(u"\r\n%s %ld  @ %ld", title, count, mark).c_str(), false);
  if (count <= 0 || bytes == nullptr) return;
  std::u16string hex;
  std::u16string characters;
  for (LONG i = 0; i < count; ++i) {
    // Flushes the previous row. At i = 0 both strings are empty, so only a line break goes out; 12
    // bytes give that break, a row at i = 10 and a last row of two after the loop.
    if (i % kDumpRowBytes == 0) {
      hex += characters;
      displayer_->Print(hex.c_str(), true);
      hex = platform::FormatChecked(u"%4d   ", i);
      characters = u"     ||  ";
    } else if (i % kDumpGroupBytes == 0) {
      hex += u"   ";
      characters += u"   ";
    }
    const BYTE byte = bytes[i];
    const auto index = static_cast<std::size_t>(i);
    // Flags may be fewer than the bytes; a byte past their end counts as not hidden.
    if (masked_ || (hidden != nullptr && index < hidden->size() && (*hidden)[index])) {
      hex += u" **";
      characters += u'*';
    } else {
      // Padded to three characters, the width of " **", so masked and plain rows line up.
      hex += platform::FormatChecked(u"%3hx", byte);
      characters += byte >= 0x20 && byte <= 0x7E ? static_cast<WCHAR>(byte) : u'.';
    }
  }
  hex += characters;
  displayer_->Print(hex.c_str(), true);
}
