/*
 * Compiles a mask into a vector of positions, then judges the character at index i by position i.
 * Accepts is the single character test: Matches runs it over a whole value, and ApplyKey uses it
 * to place one typed character. The positions do not change after construction.
 */
#include "registration/kit/KeyFilter.h"

#include <algorithm>

#include "win/text.h"

namespace {
KeyFilter::Kind KindOf(char16_t maskCharacter) {
  switch (maskCharacter) {
    case u'&': return KeyFilter::Kind::LetterOrDigit;
    case u'A': return KeyFilter::Kind::Letter;
    case u'0': return KeyFilter::Kind::Digit;
    case u'-': return KeyFilter::Kind::Dash;
    case u' ': return KeyFilter::Kind::Blank;
    case u'{': return KeyFilter::Kind::Set;
    default: return KeyFilter::Kind::Nothing;
  }
}
}  // namespace

KeyFilter::KeyFilter(std::u16string_view mask, std::u16string_view text) : text_(text) {
  for (std::size_t i = 0; i < mask.size() && positions_.size() < kMaxPositions; ++i) {
    Position position{KindOf(mask[i]), {}};
    if (position.kind == Kind::Set) {
      // A brace group makes one position: "0{AB}-" gives a digit, then A or B, then a dash.
      // Without a closing brace the set runs to the end of the mask. Setting i to the brace lets
      // the loop's increment step past it.
      const std::size_t close = mask.find(u'}', i + 1);
      const std::size_t end = close == std::u16string_view::npos ? mask.size() : close;
      position.set = mask.substr(i + 1, end - i - 1);
      i = end;
    }
    positions_.push_back(std::move(position));
  }
}

KeyFilter::Kind KeyFilter::GetKind(int position) const {
  return position >= 0 && position < GetCount() ? positions_[static_cast<std::size_t>(position)].kind : Kind::Nothing;
}

bool KeyFilter::Accepts(int position, char16_t c) const {
  if (position < 0 || position >= GetCount()) return false;
  const Position& p = positions_[static_cast<std::size_t>(position)];
  switch (p.kind) {
    case Kind::LetterOrDigit: return iswalnum(c) != 0;
    case Kind::Letter: return iswalpha(c) != 0;
    case Kind::Digit: return iswdigit(c) != 0;
    case Kind::Dash: return c == u'-';
    case Kind::Blank: return c == u' ';
    case Kind::Set: return p.set.find(c) != std::u16string::npos;
    case Kind::Nothing: return false;
  }
  return false;
}

bool KeyFilter::Matches(std::u16string_view value, int* failingPosition) const {
  // The shorter length bounds the check, so an empty value matches, and against "000" both "12"
  // and "1234" match. Callers that need a filled value must test for that themselves.
  const int length = static_cast<int>(std::min<std::size_t>(value.size(), positions_.size()));
  for (int i = 0; i < length; ++i) {
    if (Accepts(i, value[static_cast<std::size_t>(i)])) continue;
    if (failingPosition != nullptr) *failingPosition = i;
    return false;
  }
  return true;
}

bool KeyFilter::ApplyKey(std::u16string& text, int index, int limit, int& caret) const {
  if (index < 0 || static_cast<std::size_t>(index) >= text.size()) return false;
  const auto at = static_cast<std::size_t>(index);
  const char16_t typed = text[at];
  const Kind kind = GetKind(index);
  int step = 0;
  // The literal case is tried first. With mask "00-00" and text "123", the '3' at index 2 meets
  // the dash position and position 3 accepts it, so the text becomes "12-3" and the caret moves by
  // two. A character already at index + 1 is overwritten, not shifted.
  if (Accepts(index + 1, typed) && (kind == Kind::Dash || kind == Kind::Blank)) {
    text = text.substr(0, at) + (kind == Kind::Dash ? u'-' : u' ') + typed + text.substr(std::min(at + 2, text.size()));
    step = 2;
  } else if (Accepts(index, typed)) {
    step = 1;
  } else {
    return false;
  }
  // With limit 5 the caret stops at 4; the inner max keeps the bound at 0 when limit is 0.
  caret = std::min(caret + step, std::max(limit - 1, 0));
  return true;
}
