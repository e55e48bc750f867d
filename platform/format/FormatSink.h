// The formatter's output: keeps the first units up to a capacity and counts all of them, so an
// entry point can apply its own truncation rule to text of any length.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

class FormatSink {
 public:
  explicit FormatSink(std::size_t capacity) : capacity_(capacity) {}

  void Put(char16_t c) { Repeat(c, 1); }
  void Put(std::u16string_view text);
  void Repeat(char16_t c, std::size_t count);

  std::size_t Length() const { return length_; }  // units produced, kept or not
  const std::u16string& Kept() const { return kept_; }

 private:
  std::size_t Room() const { return capacity_ - kept_.size(); }

  std::size_t capacity_;
  std::size_t length_ = 0;
  std::u16string kept_;
};

}  // namespace platform
