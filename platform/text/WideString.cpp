// String functions of the C runtime and of the system, for WCHAR strings.
#include <cerrno>
#include <limits>
#include <cstring>

#include "platform/text/CharTable.h"
#include "win/text.h"

namespace {

using platform::CharTable;

// Reduces a difference to -1, 0 or 1, which makes the comparison functions below return exactly
// one of these three values.
int Sign(int difference) { return (difference > 0) - (difference < 0); }

// The sign of the first difference within count units, after fold maps each unit.
template <class Fold>
int Compare(const WCHAR* a, const WCHAR* b, std::size_t count, Fold fold) {
  for (std::size_t i = 0; i < count; ++i) {
    // Both units are widened to int before subtracting, so 0xFFFF against 'a' gives 65438, a
    // positive result, and not a wrapped one.
    const int difference = static_cast<int>(fold(a[i])) - static_cast<int>(fold(b[i]));
    // Testing a alone ends both strings: if only one has ended, the difference is already
    // non-zero, given that fold maps nothing but zero to zero.
    if (difference != 0 || a[i] == 0) return Sign(difference);
  }
  return 0;
}

// The largest count there is, so only a difference or the terminator ends the loop in Compare.
constexpr std::size_t kWhole = static_cast<std::size_t>(-1);

WCHAR Same(WCHAR c) { return c; }
// Upper and lower case are 32 apart in ASCII. Anything outside A to Z, such as U+00C9, comes back
// unchanged.
WCHAR AsciiLower(WCHAR c) { return c >= u'A' && c <= u'Z' ? static_cast<WCHAR>(c + 32) : c; }
WCHAR AsciiUpper(WCHAR c) { return c >= u'a' && c <= u'z' ? static_cast<WCHAR>(c - 32) : c; }

template <class Map>
WCHAR* MapInPlace(WCHAR* text, Map map) {
  // One unit replaces one unit, so the length stays the same. The text must be writable and
  // terminated.
  for (WCHAR* p = text; *p != 0; ++p) *p = map(*p);
  return text;
}

// The system compares null strings as less than any other.
bool NullOrder(LPCWSTR a, LPCWSTR b, int& result) {
  if (a != nullptr && b != nullptr) return false;
  // Two nulls give 0; a null a against an empty b gives 0 - 1 = -1. With two real strings result
  // stays unset and the caller must compare them.
  result = (a != nullptr) - (b != nullptr);
  return true;
}

}  // namespace

std::size_t wcslen(const WCHAR* text) {
  std::size_t length = 0;
  while (text[length] != 0) ++length;
  return length;
}

std::size_t wcsnlen(const WCHAR* text, std::size_t max) {
  std::size_t length = 0;
  while (length < max && text[length] != 0) ++length;
  return length;
}

WCHAR* wcscpy(WCHAR* destination, const WCHAR* source) {
  // The added 1 carries the terminator along. The length is taken before anything is written and
  // memmove permits overlap, so source and destination may share memory.
  std::memmove(destination, source, (wcslen(source) + 1) * sizeof(WCHAR));
  return destination;
}

WCHAR* wcsncpy(WCHAR* destination, const WCHAR* source, std::size_t count) {
  const std::size_t length = wcsnlen(source, count);
  std::memmove(destination, source, length * sizeof(WCHAR));
  // A short source is padded to the full count: "xy" with count 6 gets four zeros. A source of
  // count units or more leaves the destination unterminated.
  for (std::size_t i = length; i < count; ++i) destination[i] = 0;
  return destination;
}

WCHAR* wcscat(WCHAR* destination, const WCHAR* source) {
  wcscpy(destination + wcslen(destination), source);
  return destination;
}

int wcscmp(const WCHAR* a, const WCHAR* b) { return Compare(a, b, kWhole, Same); }

int wcsncmp(const WCHAR* a, const WCHAR* b, std::size_t count) { return Compare(a, b, count, Same); }

const WCHAR* wcschr(const WCHAR* text, WCHAR c) {
  for (;; ++text) {
    // The match is tested before the end, so a search for zero returns the address of the
    // terminator and not null.
    if (*text == c) return text;
    if (*text == 0) return nullptr;
  }
}

WCHAR* wcschr(WCHAR* text, WCHAR c) { return const_cast<WCHAR*>(wcschr(static_cast<const WCHAR*>(text), c)); }

const WCHAR* wcsrchr(const WCHAR* text, WCHAR c) {
  const WCHAR* found = nullptr;
  for (;; ++text) {
    if (*text == c) found = text;
    if (*text == 0) return found;
  }
}

WCHAR* wcsrchr(WCHAR* text, WCHAR c) { return const_cast<WCHAR*>(wcsrchr(static_cast<const WCHAR*>(text), c)); }

const WCHAR* wcsstr(const WCHAR* text, const WCHAR* part) {
  const std::size_t length = wcslen(part);
  // An empty part matches at once, even in an empty text, because wcsncmp over zero units returns
  // 0.
  for (; *text != 0 || length == 0; ++text)
    if (wcsncmp(text, part, length) == 0) return text;
  return nullptr;
}

WCHAR* wcsstr(WCHAR* text, const WCHAR* part) {
  return const_cast<WCHAR*>(wcsstr(static_cast<const WCHAR*>(text), part));
}

int _wcsicmp(const WCHAR* a, const WCHAR* b) { return Compare(a, b, kWhole, AsciiLower); }

int _wcsnicmp(const WCHAR* a, const WCHAR* b, std::size_t count) { return Compare(a, b, count, AsciiLower); }

WCHAR* _wcsupr(WCHAR* text) { return MapInPlace(text, AsciiUpper); }

WCHAR* _wcslwr(WCHAR* text) { return MapInPlace(text, AsciiLower); }

WCHAR towupper(WCHAR c) { return AsciiUpper(c); }

WCHAR towlower(WCHAR c) { return AsciiLower(c); }

int lstrlenW(LPCWSTR text) { return text != nullptr ? static_cast<int>(wcslen(text)) : 0; }

LPWSTR lstrcpyW(LPWSTR destination, LPCWSTR source) { return wcscpy(destination, source != nullptr ? source : u""); }

LPWSTR lstrcpynW(LPWSTR destination, LPCWSTR source, int maxLength) {
  if (maxLength <= 0) return destination;
  // maxLength includes the terminator: 5 copies at most four units. A null source counts as empty,
  // and a maxLength of zero or less has already returned with nothing written.
  const std::size_t length = source != nullptr ? wcsnlen(source, static_cast<std::size_t>(maxLength - 1)) : 0;
  if (length > 0) std::memmove(destination, source, length * sizeof(WCHAR));
  destination[length] = 0;
  return destination;
}

LPWSTR lstrcatW(LPWSTR destination, LPCWSTR source) { return wcscat(destination, source != nullptr ? source : u""); }

int lstrcmpiW(LPCWSTR a, LPCWSTR b) {
  int result;
  if (NullOrder(a, b, result)) return result;
  return Compare(a, b, kWhole, CharTable::Lower);
}

int lstrcmpW(LPCWSTR a, LPCWSTR b) {
  int result;
  if (NullOrder(a, b, result)) return result;
  // A difference beyond case decides first. When this pass yields 0 the strings have equal length,
  // which is why the loop below watches only the end of a.
  if ((result = Compare(a, b, kWhole, CharTable::Lower)) != 0) return result;
  // Equal but for case: the first letter that differs decides, lower case first.
  for (; *a != 0; ++a, ++b)
    if (*a != *b) return CharTable::Is(*a, CharTable::kUpper) ? 1 : -1;
  return 0;
}

LONG wcstol(const WCHAR* text, WCHAR** end, int base) {
  const WCHAR* p = text;
  const auto finish = [&](const WCHAR* stop, LONG value) {
    if (end != nullptr) *end = const_cast<WCHAR*>(stop);
    return value;
  };
  if (base != 10) {
    errno = EINVAL;
    return finish(text, 0);
  }
  while (iswspace(*p)) ++p;
  const bool negative = *p == u'-';
  if (*p == u'-' || *p == u'+') ++p;
  // Without a digit nothing is consumed, so end goes back to the very start, before any white
  // space or sign.
  if (*p < u'0' || *p > u'9') return finish(text, 0);
  // LONG is 32 bits where the host's long is not; the magnitude may reach the size of its minimum.
  constexpr LONG kMin = std::numeric_limits<LONG>::min();
  constexpr LONG kMax = std::numeric_limits<LONG>::max();
  // The negative limit is 2147483648, one more than the positive one, so the minimum itself is no
  // overflow.
  const long long limit = negative ? -static_cast<long long>(kMin) : kMax;
  long long magnitude = 0;
  bool overflow = false;
  for (; *p >= u'0' && *p <= u'9'; ++p) {
    magnitude = magnitude * 10 + (*p - u'0');
    if (magnitude > limit) {
      overflow = true;
      // Clamping keeps magnitude far from the range of long long however many digits follow, while
      // the loop still runs on so that end lands behind the whole number.
      magnitude = limit;
    }
  }
  if (overflow) {
    errno = ERANGE;
    return finish(p, negative ? kMin : kMax);
  }
  return finish(p, static_cast<LONG>(negative ? -magnitude : magnitude));
}
