// MultiByteToWideChar, WideCharToMultiByte and the conversions built on the same codecs.
#include <cstring>
#include <limits>
#include <string>
#include <variant>

#include "platform/machine/Machine.h"
#include "platform/text/CodePage.h"
#include "platform/text/Utf8.h"
#include "win/errors.h"
#include "win/text.h"

namespace {

// An empty tag for UTF-8, which needs no table. In Codec, monostate stands for a code page that is
// not supported.
struct Utf8Page {};
using Codec = std::variant<std::monostate, Utf8Page, const platform::CodePage*>;

Codec CodecFor(UINT codePage) {
  // The default pages are resolved to a number first, so that a machine whose ANSI page is UTF-8
  // still reaches the test below.
  if (codePage == CP_ACP || codePage == CP_THREAD_ACP) codePage = platform::Machine::Current().AnsiCodePage();
  if (codePage == CP_UTF8) return Utf8Page{};
  if (const platform::CodePage* page = platform::CodePage::Find(codePage)) return page;
  return std::monostate{};
}

// Returns 0, the failure result of both conversions, so that a caller can set the error and leave
// in one statement.
int Fail(DWORD error) {
  SetLastError(error);
  return 0;
}

// The input length in units: a negative count means up to and with the terminating zero.
template <class Char>
std::size_t InputLength(const Char* text, int count) {
  // "abc" with a count of -1 gives 4, so the output gets a terminator too. With a count of 3 it
  // gives 3, and the output is not terminated.
  return count >= 0 ? static_cast<std::size_t>(count) : std::char_traits<Char>::length(text) + 1;
}

// The size-query and buffer rules both conversions share: the converted length when the output
// is only measured, else the units copied, or 0 with ERROR_INSUFFICIENT_BUFFER when they do not
// fit (what fits is written).
template <class Char>
int Deliver(const std::basic_string<Char>& converted, Char* out, int capacity) {
  if (converted.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
    return Fail(ERROR_INVALID_PARAMETER);
  const int length = static_cast<int>(converted.size());
  // This must come before the copy, because a size query may pass a null buffer.
  if (capacity == 0) return length;
  // Five units into room for three: three are copied, then the call fails with 0.
  const int copied = length < capacity ? length : capacity;
  std::memcpy(out, converted.data(), static_cast<std::size_t>(copied) * sizeof(Char));
  if (length > capacity) return Fail(ERROR_INSUFFICIENT_BUFFER);
  return length;
}

}  // namespace

UINT GetACP() { return platform::Machine::Current().AnsiCodePage(); }

int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR multiByte, int cbMultiByte, LPWSTR wide, int cchWide) {
  // A count of 0 is an error, not an empty conversion, and -1 is the only negative count accepted.
  // Input and output must not start at the same address.
  if (multiByte == nullptr || cbMultiByte == 0 || cbMultiByte < -1 || cchWide < 0 || (cchWide > 0 && wide == nullptr) ||
      static_cast<const void*>(multiByte) == static_cast<const void*>(wide))
    return Fail(ERROR_INVALID_PARAMETER);
  const Codec codec = CodecFor(codePage);
  if (std::holds_alternative<std::monostate>(codec)) return Fail(ERROR_INVALID_PARAMETER);
  const bool strict = (flags & MB_ERR_INVALID_CHARS) != 0;
  // MB_PRECOMPOSED is accepted for the table pages only; with UTF-8 it is an invalid flag.
  const DWORD allowed =
      std::holds_alternative<Utf8Page>(codec) ? MB_ERR_INVALID_CHARS : MB_ERR_INVALID_CHARS | MB_PRECOMPOSED;
  if ((flags & ~allowed) != 0) return Fail(ERROR_INVALID_FLAGS);

  const std::string_view in(multiByte, InputLength(multiByte, cbMultiByte));
  std::u16string converted;
  // Decoding never makes more units than there were bytes: four bytes give at most a surrogate
  // pair, and a replaced sequence gives one unit.
  converted.reserve(in.size());
  if (const auto* page = std::get_if<const platform::CodePage*>(&codec)) {
    // Strict mode changes nothing here, since ToWide gives a unit for each byte value.
    for (char byte : in) converted.push_back((*page)->ToWide(static_cast<BYTE>(byte)));
  } else if (!platform::Utf8::Decode(in, converted) && strict) {
    // Decode has already run to the end with replacements, but the result is dropped and the
    // caller's buffer stays untouched.
    return Fail(ERROR_NO_UNICODE_TRANSLATION);
  }
  return Deliver(converted, wide, cchWide);
}

int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR wide, int cchWide, LPSTR multiByte, int cbMultiByte,
                        LPCSTR defaultChar, LPBOOL usedDefaultChar) {
  if (wide == nullptr || cchWide == 0 || cchWide < -1 || cbMultiByte < 0 || (cbMultiByte > 0 && multiByte == nullptr) ||
      static_cast<const void*>(multiByte) == static_cast<const void*>(wide))
    return Fail(ERROR_INVALID_PARAMETER);
  const Codec codec = CodecFor(codePage);
  if (std::holds_alternative<std::monostate>(codec)) return Fail(ERROR_INVALID_PARAMETER);
  const std::u16string_view in(wide, InputLength(wide, cchWide));
  std::string converted;
  converted.reserve(in.size());

  if (std::holds_alternative<Utf8Page>(codec)) {
    // UTF-8 can encode every character, so there is nothing for a default to replace. Even asking
    // whether one was used is refused.
    if (defaultChar != nullptr || usedDefaultChar != nullptr) return Fail(ERROR_INVALID_PARAMETER);
    if ((flags & ~WC_ERR_INVALID_CHARS) != 0) return Fail(ERROR_INVALID_FLAGS);
    // Without the flag a lone surrogate is no failure; it goes out as U+FFFD.
    if (!platform::Utf8::Encode(in, converted) && (flags & WC_ERR_INVALID_CHARS) != 0)
      return Fail(ERROR_NO_UNICODE_TRANSLATION);
    return Deliver(converted, multiByte, cbMultiByte);
  }

  // ToByte finds exact matches only, so the output is the same with or without this flag.
  if ((flags & ~WC_NO_BEST_FIT_CHARS) != 0) return Fail(ERROR_INVALID_FLAGS);
  const platform::CodePage& page = *std::get<const platform::CodePage*>(codec);
  // Only the first byte of the caller's default string is used.
  const char fallback = defaultChar != nullptr ? *defaultChar : '?';
  bool usedDefault = false;
  for (std::size_t i = 0; i < in.size(); ++i) {
    if (std::optional<BYTE> byte = page.ToByte(in[i])) {
      converted.push_back(static_cast<char>(*byte));
      continue;
    }
    // A surrogate pair is one character the page lacks.
    if (platform::IsHighSurrogate(in[i]) && i + 1 < in.size() && platform::IsLowSurrogate(in[i + 1])) ++i;
    // The pair D83D DE00 thus gives one '?', not two.
    converted.push_back(fallback);
    usedDefault = true;
  }
  // Set before delivery, so the caller learns it from a size query or a buffer that is too small
  // as well.
  if (usedDefaultChar != nullptr) *usedDefaultChar = usedDefault ? TRUE : FALSE;
  return Deliver(converted, multiByte, cbMultiByte);
}

namespace platform {

// Invalid sequences become U+FFFD without notice, because the result of Decode is not passed on.
std::u16string Utf8ToWide(std::string_view utf8) {
  std::u16string wide;
  Utf8::Decode(utf8, wide);
  return wide;
}

std::string WideToUtf8(std::u16string_view wide) {
  std::string utf8;
  Utf8::Encode(wide, utf8);
  return utf8;
}

std::u16string ClassicToWide(std::string_view narrow) {
  std::u16string wide;
  wide.reserve(narrow.size());
  // Without the unsigned cast a signed char 0xE9 would be sign-extended to 0xFFE9 instead of
  // 0x00E9.
  for (char byte : narrow) wide.push_back(static_cast<unsigned char>(byte));
  return wide;
}

std::u16string WideTextFromBytes(std::span<const BYTE> bytes, std::size_t maxUnits) {
  std::u16string text;
  // Needs two bytes for each unit, so an odd last byte is ignored: five bytes give at most two
  // units.
  for (std::size_t i = 0; i + 1 < bytes.size() && text.size() < maxUnits; i += 2) {
    const auto unit = static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8));
    if (unit == u'\0') break;
    text.push_back(unit);
  }
  return text;
}

// The reverse of ClassicToWide. On false, narrow keeps the characters that came before the first
// one above 0xFF.
bool ClassicToNarrow(std::u16string_view wide, std::string& narrow) {
  narrow.clear();
  for (char16_t c : wide) {
    if (c > 0xFF) return false;
    narrow.push_back(static_cast<char>(c));
  }
  return true;
}

}  // namespace platform
