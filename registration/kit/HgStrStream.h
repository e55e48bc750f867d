// A wide input stream over its own copy of a UTF-16 text: the page script and every text the
// page-script reader parses pass through one.
//
// A failed read (a number where none stands) puts the stream in a fail state: from then on it
// reads as if at its end (Peek and Get give kEnd, AtEnd is true) until Clear, which resumes at
// the place the failed read started. A reader loop that runs until the end therefore always
// stops.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

class HgStrStream {
 public:
  static constexpr int kEnd = -1;

  HgStrStream(const char16_t* text, std::size_t length);
  explicit HgStrStream(std::u16string text);

  // The next character, or kEnd at the end of the text or in the fail state.
  int Peek() const;
  // Consumes and gives the next character, or kEnd.
  int Get();
  // Steps back over the character read last.
  void Unget();
  bool AtEnd() const { return failed_ || position_ >= text_.size(); }

  bool Failed() const { return failed_; }
  void Clear() { failed_ = false; }
  // Enters the fail state, the stream resuming at position after Clear.
  void Fail(std::size_t resumeAt);

  std::size_t Position() const { return position_; }
  // The line, from 1, that holds the character at position. Asked in text order, each call
  // counts only from the last one's position on.
  int LineAt(std::size_t position) const;
  // The next character begins a line (or the text).
  bool AtLineStart() const { return position_ == 0 || (position_ <= text_.size() && text_[position_ - 1] == u'\n'); }

  // The standard line read: at most max - 1 characters; the delimiter is consumed and not
  // stored; with a line-feed delimiter a carriage return at the end of a non-empty line is
  // removed. The part of a longer line that does not fit is dropped with its delimiter, so the
  // next read starts on the next line.
  std::u16string GetLine(std::size_t max, char16_t delimiter = u'\n');

 private:
  std::u16string text_;
  std::size_t position_ = 0;
  bool failed_ = false;
  mutable std::size_t countedTo_ = 0;
  mutable int countedLines_ = 1;
};
