// Character types and simple case mappings of the Basic Multilingual Plane, from the generated
// tables (gen_text_tables.py).
#pragma once

#include "win/types.h"

namespace platform {

class CharTable {
 public:
  // Type bits, valued as the Windows CT_CTYPE1 classes.
  static constexpr WORD kUpper = 0x001;
  static constexpr WORD kLower = 0x002;
  static constexpr WORD kDigit = 0x004;
  static constexpr WORD kSpace = 0x008;
  static constexpr WORD kPunct = 0x010;
  static constexpr WORD kCntrl = 0x020;
  static constexpr WORD kBlank = 0x040;
  static constexpr WORD kXDigit = 0x080;
  static constexpr WORD kAlpha = 0x100;

  static WORD Type(WCHAR c);
  static bool Is(WCHAR c, WORD types) { return (Type(c) & types) != 0; }
  static WCHAR Upper(WCHAR c);
  static WCHAR Lower(WCHAR c);
};

}  // namespace platform
