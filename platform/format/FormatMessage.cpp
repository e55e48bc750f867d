// FormatMessageW's insert rules, over arguments of known kinds or a caller's argument array.
#include <algorithm>
#include <cstring>
#include <functional>
#include <optional>

#include "platform/format/SystemMessages.h"
#include "win/errors.h"
#include "win/format.h"
#include "win/kernel.h"
#include "win/rcdefs.h"

namespace platform {
namespace {

using ArgumentFor = std::function<std::optional<FormatArg>(std::size_t number, std::u16string_view conversion)>;

bool IsDigit(WCHAR c) { return c >= u'0' && c <= u'9'; }

// Copies plain text and replaces each %n or %n!conversion! with its formatted argument. The
// callback decides what argument a number stands for, which lets typed lists and raw arrays share
// the same parsing.
std::u16string Expand(std::u16string_view format, const ArgumentFor& argumentFor) {
  std::u16string out;
  std::size_t i = 0;
  while (i < format.size()) {
    const WCHAR c = format[i];
    // A percent sign at the very end has nothing to act on and is copied as it is.
    if (c != u'%' || i + 1 == format.size()) {
      out += c;
      ++i;
      continue;
    }
    const WCHAR next = format[i + 1];
    // %0 ends the message here; whatever follows is dropped.
    if (next == u'0') break;
    if (!IsDigit(next)) {
      switch (next) {
        case u'n': out += u"\r\n"; break;
        case u'r': out += u'\r'; break;
        case u't': out += u'\t'; break;
        default: out += next; break;  // %%, "% ", %. and %!
      }
      i += 2;
      continue;
    }
    const std::size_t start = i;
    std::size_t number = static_cast<std::size_t>(next - u'0');
    i += 2;
    // An insert number has at most two digits, so %123 is insert 12 followed by a plain 3.
    if (i < format.size() && IsDigit(format[i])) number = number * 10 + static_cast<std::size_t>(format[i++] - u'0');
    std::u16string_view conversion = u"s";
    if (i < format.size() && format[i] == u'!') {
      const std::size_t close = format.find(u'!', i + 1);
      // Without a closing '!' the mark is ordinary text and the insert is formatted as a string.
      if (close != std::u16string_view::npos) {
        conversion = format.substr(i + 1, close - i - 1);
        i = close + 1;
      }
    }
    const auto argument = argumentFor(number, conversion);
    if (!argument) {
      // With no argument the insert appears in the output just as it was written, with its
      // conversion if it had one.
      out.append(format.substr(start, i - start));
      continue;
    }
    // %1!5d! is passed on as %5d with this one argument.
    out += FormatArgList(u"%" + std::u16string(conversion), std::span<const FormatArg>(&*argument, 1));
  }
  return out;
}

// What an array element is read as, from the conversion's letter and size prefix.
std::optional<FormatArg> FromArray(const DWORD_PTR* array, std::size_t number, std::u16string_view conversion) {
  // Insert numbers start at 1. The array carries no length, so the caller must provide an element
  // for every number the message uses.
  if (array == nullptr || number == 0 || conversion.empty()) return std::nullopt;
  const DWORD_PTR value = array[number - 1];
  const WCHAR letter = conversion.back();
  const bool narrowPrefix = conversion.find(u'h') != std::u16string_view::npos;
  switch (letter) {
    case u's':
      if (narrowPrefix) return FormatArg(reinterpret_cast<const char*>(value));
      return FormatArg(reinterpret_cast<const WCHAR*>(value));
    case u'S':
      return FormatArg(reinterpret_cast<const char*>(value));
    case u'p':
      return FormatArg(reinterpret_cast<const void*>(value));
    default:
      // An element is as wide as a pointer. Only an I64 or ll prefix reads it as a 64-bit integer;
      // other integer conversions take the low 32 bits.
      if (conversion.find(u"I64") != std::u16string_view::npos || conversion.find(u"ll") != std::u16string_view::npos)
        return FormatArg(static_cast<std::int64_t>(value));
      return FormatArg(static_cast<DWORD>(value));
  }
}

}  // namespace

// The arguments already know their kinds, so the conversion plays no part in choosing one.
std::u16string FormatMessageArgList(std::u16string_view format, std::span<const FormatArg> args) {
  return Expand(format, [&](std::size_t number, std::u16string_view) -> std::optional<FormatArg> {
    if (number == 0 || number > args.size()) return std::nullopt;
    return args[number - 1];
  });
}

}  // namespace platform

// Picks the message text, expands its inserts and delivers the result, either in the caller's
// buffer or in a new block. Failures return 0, and the checks on the source come before anything
// is written.
DWORD FormatMessageW(DWORD dwFlags, LPCVOID lpSource, DWORD dwMessageId, DWORD dwLanguageId, LPWSTR lpBuffer,
                     DWORD nSize, va_list* Arguments) {
  // Comparing the masked bits with a single flag demands exactly one source: a module, or string
  // and system together, is refused.
  const DWORD source = dwFlags & (FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_FROM_HMODULE | FORMAT_MESSAGE_FROM_SYSTEM);
  const bool fromString = source == FORMAT_MESSAGE_FROM_STRING;
  if ((!fromString && source != FORMAT_MESSAGE_FROM_SYSTEM) || (fromString && lpSource == nullptr) ||
      lpBuffer == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::u16string_view format;
  // Declared outside the branch because format is only a view of it and is used until the text is
  // expanded.
  std::u16string systemText;
  if (fromString) {
    format = static_cast<const WCHAR*>(lpSource);
  } else {
    const WORD primary = PRIMARYLANGID(LOWORD(dwLanguageId));
    // System messages are served only for the neutral language and for English, whatever the
    // sublanguage.
    if (primary != LANG_NEUTRAL && primary != LANG_ENGLISH) {
      SetLastError(ERROR_RESOURCE_LANG_NOT_FOUND);
      return 0;
    }
    const auto message = platform::SystemMessageText(dwMessageId);
    if (!message) {
      SetLastError(ERROR_MR_MID_NOT_FOUND);
      return 0;
    }
    systemText = std::u16string(*message) + u"\r\n";
    format = systemText;
  }
  std::u16string text;
  if ((dwFlags & FORMAT_MESSAGE_IGNORE_INSERTS) != 0) {
    text = format;
  } else {
    const auto* array = (dwFlags & FORMAT_MESSAGE_ARGUMENT_ARRAY) != 0 ? reinterpret_cast<const DWORD_PTR*>(Arguments)
                                                                        : nullptr;
    text = platform::Expand(format, [array](std::size_t number, std::u16string_view conversion) {
      return platform::FromArray(array, number, conversion);
    });
  }
  // Counts the terminator, so a text of 5 characters needs nSize to be at least 6.
  const std::size_t units = text.size() + 1;
  WCHAR* target = lpBuffer;
  if ((dwFlags & FORMAT_MESSAGE_ALLOCATE_BUFFER) != 0) {
    // When allocating, nSize is a minimum size in characters and not a limit. lpBuffer is then
    // really the address of a pointer, which receives the new block; the caller owns it and
    // releases it with LocalFree.
    const std::size_t capacity = std::max<std::size_t>(units, nSize);
    target = static_cast<WCHAR*>(LocalAlloc(LMEM_FIXED, capacity * sizeof(WCHAR)));
    if (target == nullptr) return 0;
    *reinterpret_cast<LPWSTR*>(lpBuffer) = target;
  } else if (units > nSize) {
    // The buffer is left untouched when the text does not fit; nothing is cut short.
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::copy(text.begin(), text.end(), target);
  target[text.size()] = 0;
  // The terminator is not counted, so an empty message returns 0 as well.
  return static_cast<DWORD>(text.size());
}
