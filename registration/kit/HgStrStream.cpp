/*
 * Reads a private copy of a text one character at a time; the end of the text and the fail state
 * both show as kEnd, so reader loops need one stop test.
 */
#include "registration/kit/HgStrStream.h"

#include <algorithm>

HgStrStream::HgStrStream(const char16_t* text, std::size_t length)
    : text_(text != nullptr ? std::u16string(text, length) : std::u16string()) {}

HgStrStream::HgStrStream(std::u16string text) : text_(std::move(text)) {}

int HgStrStream::Peek() const { return AtEnd() ? kEnd : text_[position_]; }

int HgStrStream::Get() { return AtEnd() ? kEnd : text_[position_++]; }

// A Get that gave kEnd did not move, so an Unget after it steps back over the last real character.
void HgStrStream::Unget() {
  if (!failed_ && position_ > 0) --position_;
}

void HgStrStream::Fail(std::size_t resumeAt) {
  position_ = resumeAt < text_.size() ? resumeAt : text_.size();
  failed_ = true;
}

std::u16string HgStrStream::GetLine(std::size_t max, char16_t delimiter) {
  std::u16string line;
  for (int c = Get(); c != kEnd && c != delimiter; c = Get())
    if (line.size() + 1 < max) line.push_back(static_cast<char16_t>(c));
  if (delimiter == u'\n' && !line.empty() && line.back() == u'\r') line.pop_back();
  return line;
}

int HgStrStream::LineAt(std::size_t position) const {
  position = std::min(position, text_.size());
  if (position < countedTo_) {
    countedTo_ = 0;
    countedLines_ = 1;
  }
  const auto from = text_.begin() + static_cast<std::ptrdiff_t>(countedTo_);
  countedLines_ += static_cast<int>(std::count(from, text_.begin() + static_cast<std::ptrdiff_t>(position), u'\n'));
  countedTo_ = position;
  return countedLines_;
}
