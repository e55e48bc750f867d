/*
 * Reads the arguments of page-script lines from a stream one character at a time and tidies the
 * texts gathered. Word and token reads consume the whole item even when it exceeds the caller's
 * maximum, so no remainder is taken for the next argument. Both number reads share one integer
 * reader, and a failed read shows both in the empty result and in the stream's state. The text
 * helpers change the caller's string in place and return it, so calls can be nested.
 */
#include "registration/kit/ScriptReading.h"

#include <cstdint>
#include <limits>

#include "win/text.h"

namespace {

// Gives 0 to 15 for a digit of either case and -1 for anything else. Decimal reads use it too: the
// digit loop also tests the value against the base, so 'a' ends a decimal number.
int HexDigitValue(int c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

// Sign and digits after white space; the magnitude may reach limit. Fails the stream, leaving it
// to resume where the number was expected, when no digit stands or the value is too large.
std::optional<std::int64_t> ReadInteger(HgStrStream& stream, int base, std::uint64_t limit) {
  SkipWhiteSpace(stream);
  const std::size_t start = stream.Position();
  bool negative = false;
  if (stream.Peek() == u'+' || stream.Peek() == u'-') negative = stream.Get() == u'-';
  std::uint64_t magnitude = 0;
  bool digits = false;
  // This 0 may begin a "0x" prefix, yet it already counts as a digit, so "0" alone is a valid
  // number.
  if (base == 16 && stream.Peek() == u'0') {
    stream.Get();
    digits = true;
    if (stream.Peek() == u'x' || stream.Peek() == u'X') {
      stream.Get();
      // "0x" without digits is the number 0 followed by text.
      if (HexDigitValue(stream.Peek()) < 0) {
        // Only the x goes back: "0xg" yields 0 and the next read begins at "xg".
        stream.Unget();
        return 0;
      }
    }
  }
  for (int d = HexDigitValue(stream.Peek()); d >= 0 && d < base; d = HexDigitValue(stream.Peek())) {
    stream.Get();
    digits = true;
    magnitude = magnitude * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(d);
    if (magnitude > limit + 1) magnitude = limit + 2;  // stays out of range without overflowing
  }
  // Decimal reaches one further below zero: with limit 2147483647, "-2147483648" is accepted and
  // "2147483648" is not.
  const std::uint64_t allowed = negative && base == 10 ? limit + 1 : limit;
  if (!digits || magnitude > allowed) {
    stream.Fail(start);
    return std::nullopt;
  }
  const auto value = static_cast<std::int64_t>(magnitude);
  return negative ? -value : value;
}

}  // namespace

bool IsScriptSpace(int c) { return c == u' ' || (c >= 9 && c <= 13); }

void SkipWhiteSpace(HgStrStream& stream) {
  while (IsScriptSpace(stream.Peek())) stream.Get();
}

void SkipBlanksOnLine(HgStrStream& stream) {
  while (IsScriptSpace(stream.Peek()) && stream.Peek() != u'\n') stream.Get();
}

std::u16string ReadWord(HgStrStream& stream, std::size_t max) {
  SkipWhiteSpace(stream);
  std::u16string word;
  while (!stream.AtEnd() && !IsScriptSpace(stream.Peek())) {
    const int c = stream.Get();
    if (word.size() < max) word.push_back(static_cast<char16_t>(c));
  }
  return word;
}

std::u16string ReadToken(HgStrStream& stream, std::size_t max, int* ending, std::u16string_view delimiters) {
  SkipWhiteSpace(stream);
  std::u16string token;
  int end = HgStrStream::kEnd;
  auto keep = [&](char16_t c) {
    if (token.size() < max) token.push_back(c);
  };
  const int first = stream.Get();
  const bool quoted = first == u'"';
  const int endMark = quoted ? u'"' : u' ';
  // A quoted token starts after its quote, so "" gives an empty token; an unquoted one starts with
  // the character already taken.
  for (int c = quoted ? stream.Get() : first; c != HgStrStream::kEnd; c = stream.Get()) {
    // A line feed ends a quoted token too, so a missing closing quote takes in no more than the
    // rest of its line.
    if (c == endMark || c == u'\n' || (!quoted && IsScriptSpace(c))) {
      end = c;
      break;
    }
    // The delimiter is reported in ending but put back. The caller must consume it, or the next
    // call with the same delimiters stops at the same place with an empty token.
    if (!quoted && delimiters.find(static_cast<char16_t>(c)) != std::u16string_view::npos) {
      stream.Unget();
      end = c;
      break;
    }
    if (c != u'\\') {
      keep(static_cast<char16_t>(c));
      continue;
    }
    // The character after a backslash skips the end tests above, which is how an escaped quote
    // stays inside the token. A backslash that is the last character of the text is dropped.
    const int next = stream.Get();
    if (next == HgStrStream::kEnd) break;
    switch (next) {
      case u'"': keep(u'"'); break;
      case u'\\': keep(u'\\'); break;
      case u'n': keep(u'\n'); break;
      case u'r': keep(u'\r'); break;
      // Unknown escapes keep both characters, so "a\tb" stays as written, but "C:\new" needs a
      // doubled backslash because \n becomes a line feed.
      default:
        keep(u'\\');
        keep(static_cast<char16_t>(next));
    }
  }
  if (ending != nullptr) *ending = end;
  return token;
}

std::optional<LONG> ReadNumber(HgStrStream& stream) {
  auto value = ReadInteger(stream, 10, static_cast<std::uint64_t>(std::numeric_limits<LONG>::max()));
  if (!value) return std::nullopt;
  return static_cast<LONG>(*value);
}

std::optional<DWORD> ReadHexNumber(HgStrStream& stream) {
  auto value = ReadInteger(stream, 16, std::numeric_limits<DWORD>::max());
  if (!value) return std::nullopt;
  // A minus sign is accepted and wraps to 32 bits: "-1" gives 0xFFFFFFFF.
  return static_cast<DWORD>(*value);
}

std::u16string ReadScriptLine(HgStrStream& stream, std::size_t max, char16_t delimiter) {
  std::u16string line = stream.GetLine(max, delimiter);
  return TrimTrailingSpace(line);
}

std::u16string& TrimTrailingSpace(std::u16string& text) {
  while (!text.empty() && IsScriptSpace(text.back())) text.pop_back();
  return text;
}

std::u16string& TrimSpace(std::u16string& text) {
  TrimTrailingSpace(text);
  std::size_t lead = 0;
  while (lead < text.size() && IsScriptSpace(text[lead])) ++lead;
  text.erase(0, lead);
  return text;
}

// Works in place: four characters become one, so out never passes in and unread text is not
// overwritten. A decoded character is not examined again: "\x5Cx41" ends as the text "\x41".
std::u16string& DecodeHexEscapes(std::u16string& text) {
  std::size_t out = 0;
  for (std::size_t in = 0; in < text.size(); ++in) {
    if (text[in] == u'\\' && in + 1 < text.size() && (text[in + 1] == u'x' || text[in + 1] == u'X')) {
      const int high = in + 2 < text.size() ? HexDigitValue(text[in + 2]) : -1;
      const int low = in + 3 < text.size() ? HexDigitValue(text[in + 3]) : -1;
      if (high >= 0 && low >= 0) {
        text[out++] = static_cast<char16_t>(high * 16 + low);
        in += 3;
        continue;
      }
    }
    text[out++] = text[in];
  }
  text.resize(out);
  return text;
}

// The views need not end in a null, which _wcsicmp requires, so the comparison without case works
// on copies.
int FindStringIndex(std::span<const std::u16string_view> strings, std::u16string_view text, bool exact) {
  for (std::size_t i = 0; i < strings.size(); ++i)
    if (exact ? strings[i] == text : _wcsicmp(std::u16string(strings[i]).c_str(), std::u16string(text).c_str()) == 0)
      return static_cast<int>(i);
  return -1;
}
