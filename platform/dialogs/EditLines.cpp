/*
 * Turns the text of an edit into what is drawn and where the caret can stand. Next, WithCrLf and
 * the constructor find line breaks through BreakAt. The constructor splits the shown text once
 * into ranges, passing each to Wrap when wrapping is on, and LineOf then searches those ranges.
 * Positions are UTF-16 indexes into the shown text, so a changed text or width needs a new object.
 */
#include "platform/dialogs/EditLines.h"

#include <algorithm>

namespace platform {

namespace {
bool IsLowHalf(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }
bool IsHighHalf(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
}  // namespace

std::u16string EditLines::Shown(std::u16string_view text, bool password) {
  if (!password) return std::u16string(text);
  // One star for each UTF-16 unit keeps positions in the shown text equal to those in the real
  // one.
  return std::u16string(text.size(), u'*');
}

std::size_t EditLines::BreakAt(std::u16string_view text, std::size_t at) {
  if (at >= text.size()) return 0;
  if (text[at] == u'\r') return at + 1 < text.size() && text[at + 1] == u'\n' ? 2 : 1;
  return text[at] == u'\n' ? 1 : 0;
}

std::size_t EditLines::Next(std::u16string_view text, std::size_t at) {
  if (at >= text.size()) return text.size();
  if (const std::size_t br = BreakAt(text, at); br > 0) return at + br;
  return at + (IsHighHalf(text[at]) && at + 1 < text.size() && IsLowHalf(text[at + 1]) ? 2 : 1);
}

std::size_t EditLines::Previous(std::u16string_view text, std::size_t at) {
  if (at == 0) return 0;
  at = std::min(at, text.size());
  if (at >= 2 && text[at - 2] == u'\r' && text[at - 1] == u'\n') return at - 2;
  return at - (at >= 2 && IsLowHalf(text[at - 1]) && IsHighHalf(text[at - 2]) ? 2 : 1);
}

std::u16string EditLines::WithCrLf(std::u16string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    if (const std::size_t br = BreakAt(text, at); br > 0) {
      out += u"\r\n";
      at += br;
    } else {
      out += text[at++];
    }
  }
  return out;
}

EditLines::EditLines(std::u16string_view shown, bool multiline, bool wrap, int room, const Measure& measure) {
  if (!multiline) {
    lines_.push_back(EditLine{0, shown.size()});
    return;
  }
  std::size_t start = 0;
  for (;;) {
    std::size_t end = start;
    while (end < shown.size() && BreakAt(shown, end) == 0) ++end;
    if (wrap) Wrap(shown, start, end, room, measure);
    else lines_.push_back(EditLine{start, end});
    // Tested before stepping over the break, so text that ends in one gets a last, empty line:
    // "ab\r\n" gives [0,2) and [4,4).
    if (end >= shown.size()) break;
    start = end + BreakAt(shown, end);
  }
}

// Breaks one line of text between [start, end) into lines no wider than room: after the last
// blank that fits, or where the room ends when a word alone is wider.
void EditLines::Wrap(std::u16string_view shown, std::size_t start, std::size_t end, int room,
                     const Measure& measure) {
  while (true) {
    if (measure(shown.substr(start, end - start)) <= room) {
      lines_.push_back(EditLine{start, end});
      return;
    }
    // The longest run from start that fits, at least one character.
    std::size_t low = Next(shown, start);
    std::size_t high = end;
    while (low < high) {
      // Rounded up so that low = middle gains ground: with low 3 and high 4, rounding down would
      // try 3 forever.
      const std::size_t middle = low + (high - low + 1) / 2;
      if (measure(shown.substr(start, middle - start)) <= room) low = middle;
      else high = middle - 1;
    }
    std::size_t cut = low;
    if (cut > start + 1 && IsLowHalf(shown[cut]) && IsHighHalf(shown[cut - 1])) --cut;
    // The blanks after a word stay on its line.
    const std::size_t blank = shown.substr(start, cut - start + 1).find_last_of(u" \t");
    // The search looked one character past the run, so in "ab cd" with room for "ab" the blank at
    // 2 counts and the cut ends up at 3.
    if (blank != std::u16string_view::npos && blank > 0) {
      cut = start + blank;
      while (cut < end && (shown[cut] == u' ' || shown[cut] == u'\t')) ++cut;
    }
    // Trailing blanks that do not fit stay on this line instead of making one of their own.
    if (cut >= end) {
      lines_.push_back(EditLine{start, end});
      return;
    }
    lines_.push_back(EditLine{start, cut});
    start = cut;
  }
}

std::size_t EditLines::LineOf(std::size_t at) const {
  std::size_t line = 0;
  for (std::size_t i = 1; i < lines_.size(); ++i)
    if (lines_[i].start <= at) line = i;
  return line;
}

}  // namespace platform
