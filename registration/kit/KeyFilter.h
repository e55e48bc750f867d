// An input mask compiled into positions: '&' a letter or digit, 'A' a letter, '0' a digit,
// '-' only a dash, ' ' only a blank, "{...}" one of the characters between the braces; any
// other mask character accepts nothing. Letters and digits are the system's character classes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

class KeyFilter {
 public:
  static constexpr int kMaxPositions = 50;

  enum class Kind { LetterOrDigit, Letter, Digit, Dash, Blank, Set, Nothing };

  // Positions beyond kMaxPositions are dropped. The text is kept for the masked edit.
  explicit KeyFilter(std::u16string_view mask, std::u16string_view text = {});

  int GetCount() const { return static_cast<int>(positions_.size()); }
  Kind GetKind(int position) const;
  const std::u16string& GetText() const { return text_; }

  // False for a position outside the filter.
  bool Accepts(int position, char16_t c) const;
  // Checks each character against its position as far as both reach; the first refused one
  // makes the result false and its index goes to failingPosition.
  bool Matches(std::u16string_view value, int* failingPosition = nullptr) const;
  // Places the character just typed at index: it stays when its position accepts it (caret one
  // on); before a position that accepts it, a dash or blank position takes its literal and the
  // character moves one on (caret two on). The caret never passes limit - 1. False (nothing
  // changed) when the key is refused or the index lies outside the text.
  bool ApplyKey(std::u16string& text, int index, int limit, int& caret) const;

 private:
  struct Position {
    Kind kind;
    std::u16string set;
  };

  std::vector<Position> positions_;
  std::u16string text_;
};
