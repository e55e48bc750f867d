// The single-byte ANSI code pages: bytes below 0x80 are ASCII, the upper half comes from a table.
#pragma once

#include <optional>

#include "win/types.h"

namespace platform {

class CodePage {
 public:
  // The page with that number (1250, 1251 or 1252), or null.
  static const CodePage* Find(UINT number);

  UINT Number() const { return number_; }
  WCHAR ToWide(BYTE byte) const { return byte < 0x80 ? byte : upperHalf_[byte - 0x80]; }
  std::optional<BYTE> ToByte(WCHAR c) const;

  constexpr CodePage(UINT number, const char16_t (&upperHalf)[128]) : number_(number), upperHalf_(upperHalf) {}

 private:
  UINT number_;
  const char16_t (&upperHalf_)[128];
};

}  // namespace platform
