// Character classes and the system's case mapping.
#include <cstdint>

#include "platform/text/CharTable.h"
#include "win/text.h"

namespace {

using platform::CharTable;

template <class Map>
DWORD MapBuffer(LPWSTR text, DWORD length, Map map) {
  // Goes by the count alone, so a zero unit does not end the run and the text needs no terminator.
  for (DWORD i = 0; i < length; ++i) text[i] = map(text[i]);
  return length;
}

// The system's convention: a "pointer" with its high bits clear carries one character.
template <class Map>
LPWSTR MapTextOrChar(LPWSTR textOrChar, Map map) {
  // A null pointer also takes the character path, as the value 0, and so is never dereferenced.
  // For 'a' the argument is 0x61 and the returned "pointer" is 0x41.
  const auto value = reinterpret_cast<std::uintptr_t>(textOrChar);
  if ((value >> 16) == 0) return reinterpret_cast<LPWSTR>(static_cast<std::uintptr_t>(map(static_cast<WCHAR>(value))));
  // Rewrites the caller's string in place, so it must be writable and end with a zero. One unit
  // always maps to one unit, so the length stays the same.
  for (LPWSTR p = textOrChar; *p != 0; ++p) *p = map(*p);
  return textOrChar;
}

}  // namespace

LPWSTR CharUpperW(LPWSTR textOrChar) { return MapTextOrChar(textOrChar, CharTable::Upper); }
LPWSTR CharLowerW(LPWSTR textOrChar) { return MapTextOrChar(textOrChar, CharTable::Lower); }
DWORD CharUpperBuffW(LPWSTR text, DWORD length) { return MapBuffer(text, length, CharTable::Upper); }
DWORD CharLowerBuffW(LPWSTR text, DWORD length) { return MapBuffer(text, length, CharTable::Lower); }

BOOL IsCharAlphaW(WCHAR c) { return CharTable::Is(c, CharTable::kAlpha); }
// Is() accepts a character that has at least one of the given bits, so joining classes with |
// means "either".
BOOL IsCharAlphaNumericW(WCHAR c) { return CharTable::Is(c, CharTable::kAlpha | CharTable::kDigit); }
BOOL IsCharUpperW(WCHAR c) { return CharTable::Is(c, CharTable::kUpper); }
BOOL IsCharLowerW(WCHAR c) { return CharTable::Is(c, CharTable::kLower); }

// These give exactly 1 or 0, as Is() returns a bool, and not the matching class bits.
int iswalpha(WCHAR c) { return CharTable::Is(c, CharTable::kAlpha); }
int iswdigit(WCHAR c) { return CharTable::Is(c, CharTable::kDigit); }
int iswalnum(WCHAR c) { return CharTable::Is(c, CharTable::kAlpha | CharTable::kDigit); }
int iswspace(WCHAR c) { return CharTable::Is(c, CharTable::kSpace); }
int iswupper(WCHAR c) { return CharTable::Is(c, CharTable::kUpper); }
int iswlower(WCHAR c) { return CharTable::Is(c, CharTable::kLower); }
int iswpunct(WCHAR c) { return CharTable::Is(c, CharTable::kPunct); }
int iswxdigit(WCHAR c) { return CharTable::Is(c, CharTable::kXDigit); }
int iswcntrl(WCHAR c) { return CharTable::Is(c, CharTable::kCntrl); }
