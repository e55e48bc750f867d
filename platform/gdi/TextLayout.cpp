/*
 * Turns a string into measured lines in three passes. Ampersands are stripped first, then the text
 * is cut into (start, length) pieces at newlines and, if asked, at spaces, and last a piece that
 * is too wide may be shortened with an ellipsis. The prefix travels as an index into the stripped
 * text and becomes relative to its line at the end, once it is known which characters were kept.
 */
#include "platform/gdi/TextLayout.h"

#include <algorithm>

namespace platform {

namespace {

constexpr std::u16string_view kEllipsis = u"...";

bool IsSpace(char16_t c) { return c == u' ' || c == u'\t'; }

// Removes '&' prefixes: "&&" stands for '&'; the character after a single '&' is the prefix.
std::u16string StripPrefixes(std::u16string_view text, int& prefix) {
  std::u16string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // An ampersand at the very end has nothing to mark and stays as text. "E&xit" gives "Exit"
    // with prefix 1; with several single ampersands the last one wins.
    if (text[i] == u'&' && i + 1 < text.size()) {
      ++i;
      if (text[i] != u'&') prefix = static_cast<int>(out.size());
    }
    out += text[i];
  }
  return out;
}

// The longest head of `text` that fits with an ellipsis after it, cut at a word end when wholeWords (between any characters when no word end fits).
std::u16string EndEllipsis(std::u16string_view text, int width, const MeasureText& measure, bool wholeWords, std::size_t& kept) {
  std::size_t count = text.size();
  while (count > 0) {
    // The size test comes first because text[count] doesn't exist at the full length. At 10 pixels
    // a character and a width of 80, "open file" becomes "open..." with wholeWords.
    const bool boundary = !wholeWords || count == text.size() || IsSpace(text[count]);
    if (boundary) {
      std::u16string candidate(text.substr(0, count));
      while (wholeWords && !candidate.empty() && IsSpace(candidate.back())) candidate.pop_back();
      candidate += kEllipsis;
      if (measure(candidate) <= width) {
        kept = count;
        return candidate;
      }
    }
    --count;
  }
  // The second pass has wholeWords off, so the recursion goes one level deep.
  if (wholeWords) return EndEllipsis(text, width, measure, false, kept);
  kept = 0;
  // Returned even if the dots alone are too wide.
  return std::u16string(kEllipsis);
}

// "C:\folder\...\file.txt": the last path element stays, the head gives way.
std::u16string PathEllipsis(std::u16string_view text, int width, const MeasureText& measure, std::size_t& kept) {
  const std::size_t slash = text.find_last_of(u"\\/");
  // Without a separator, or with just a leading one, there is no head to shorten.
  if (slash == std::u16string_view::npos || slash == 0) return EndEllipsis(text, width, measure, false, kept);
  const std::u16string_view tail = text.substr(slash);
  // Starts one character short of the separator and gives up the head from its end. At 10 pixels a
  // character and a width of 120, "C:\docs\a.txt" becomes "C:\...\a.txt" with 3 kept.
  for (std::size_t count = slash; count-- > 0;) {
    std::u16string candidate(text.substr(0, count));
    candidate += kEllipsis;
    candidate += tail;
    if (measure(candidate) <= width) {
      kept = count;
      return candidate;
    }
  }
  std::u16string tailOnly(kEllipsis);
  tailOnly += tail;
  std::size_t unused = 0;
  // Here kept counts characters of the head, and none are left.
  kept = 0;
  return EndEllipsis(tailOnly, width, measure, false, unused);
}

// Splits one paragraph into lines no wider than `width` at spaces; a word wider than a whole
// line is broken between characters with DT_EDITCONTROL and left whole otherwise.
void Wrap(std::u16string_view text, std::size_t offset, int width, bool breakWords, const MeasureText& measure,
          std::vector<std::pair<std::size_t, std::size_t>>& lines) {
  std::size_t start = 0;
  // An empty paragraph still makes a line, so blank lines take up height.
  if (text.empty()) lines.emplace_back(offset, 0);
  while (start < text.size()) {
    // `best` ends the accepted text without trailing spaces; `end` is where the scan goes on.
    std::size_t end = start;
    std::size_t best = start;
    while (end < text.size()) {
      std::size_t next = end;
      while (next < text.size() && IsSpace(text[next])) ++next;
      while (next < text.size() && !IsSpace(text[next])) ++next;
      std::size_t trimmed = next;
      while (trimmed > start && IsSpace(text[trimmed - 1])) --trimmed;
      if (measure(text.substr(start, trimmed - start)) > width) break;
      best = trimmed;
      end = next;
    }
    if (best == start) {
      // Not even one word fits.
      std::size_t wordEnd = start;
      while (wordEnd < text.size() && !IsSpace(text[wordEnd])) ++wordEnd;
      best = wordEnd;
      if (breakWords) {
        // Takes one character even if it is too wide, or the outer loop would never advance. At 10
        // pixels each and a width of 50, "abcdefg" splits into "abcde" and "fg".
        best = start + 1;
        while (best < wordEnd && measure(text.substr(start, best + 1 - start)) <= width) ++best;
      }
      end = best;
    }
    lines.emplace_back(offset + start, best - start);
    // Spaces at the break belong to neither line.
    start = end;
    while (start < text.size() && IsSpace(text[start])) ++start;
  }
}

}  // namespace

std::vector<TextLine> LayoutText(std::u16string_view source, UINT format, int width, const MeasureText& measure) {
  int prefix = -1;
  std::u16string text(source);
  if ((format & DT_NOPREFIX) == 0) text = StripPrefixes(source, prefix);
  // The ampersands are still removed; just the underline is dropped.
  if ((format & DT_HIDEPREFIX) != 0) prefix = -1;

  std::vector<std::pair<std::size_t, std::size_t>> pieces;  // (start, length) in text
  if ((format & DT_SINGLELINE) != 0) {
    pieces.emplace_back(0, text.size());
  } else {
    std::size_t start = 0;
    while (true) {
      std::size_t end = text.find(u'\n', start);
      const std::size_t stop = end == std::u16string::npos ? text.size() : end;
      std::size_t length = stop - start;
      if (length > 0 && text[start + length - 1] == u'\r') --length;
      if ((format & DT_WORDBREAK) != 0)
        Wrap(std::u16string_view(text).substr(start, length), start, width, (format & DT_EDITCONTROL) != 0, measure, pieces);
      else
        pieces.emplace_back(start, length);
      if (end == std::u16string::npos) break;
      start = end + 1;
    }
  }

  const bool path = (format & DT_PATH_ELLIPSIS) != 0;
  const bool end = (format & DT_END_ELLIPSIS) != 0;
  const bool word = (format & DT_WORD_ELLIPSIS) != 0;
  std::vector<TextLine> lines;
  for (const auto& [start, length] : pieces) {
    TextLine line;
    line.text = text.substr(start, length);
    line.width = measure(line.text);
    std::size_t kept = line.text.size();
    // A path ellipsis takes precedence, and words are kept whole unless DT_END_ELLIPSIS is set.
    if ((path || end || word) && line.width > width) {
      if (path)
        line.text = PathEllipsis(line.text, width, measure, kept);
      else
        line.text = EndEllipsis(line.text, width, measure, !end, kept);
      line.width = measure(line.text);
    }
    // Underlined in the piece that holds it, if the ellipsis left it there. "Open\nSa&ve" has
    // prefix 7 and its second piece starts at 5, so that line's prefix is 2.
    if (prefix >= static_cast<int>(start) && prefix < static_cast<int>(start + std::min(kept, length)))
      line.prefix = prefix - static_cast<int>(start);
    lines.push_back(std::move(line));
  }
  return lines;
}

}  // namespace platform
