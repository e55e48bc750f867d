// How an edit lays out its text: the characters it shows (a password edit shows each as '*'),
// the steps of the caret (a surrogate pair and a CR LF are one step each), and the lines of a
// multi-line edit, broken at line breaks and, when it wraps, after the last blank that fits.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct EditLine {
  std::size_t start = 0;
  std::size_t end = 0;  // the line's characters are [start, end); a break may follow
};

class EditLines {
 public:
  // Width of a run of shown characters, in pixels.
  using Measure = std::function<int(std::u16string_view)>;

  static std::u16string Shown(std::u16string_view text, bool password);
  static std::size_t Next(std::u16string_view text, std::size_t at);
  static std::size_t Previous(std::u16string_view text, std::size_t at);
  // Length of the line break at `at` (CR LF, CR or LF), 0 for none.
  static std::size_t BreakAt(std::u16string_view text, std::size_t at);
  // Every line break made CR LF.
  static std::u16string WithCrLf(std::u16string_view text);

  // One line for a single-line edit; without wrapping, one per line break.
  EditLines(std::u16string_view shown, bool multiline, bool wrap, int room, const Measure& measure);

  const std::vector<EditLine>& Lines() const { return lines_; }
  // The line holding a position; at a wrap, the position begins the next line.
  std::size_t LineOf(std::size_t at) const;

 private:
  void Wrap(std::u16string_view shown, std::size_t start, std::size_t end, int room, const Measure& measure);

  std::vector<EditLine> lines_;
};

}  // namespace platform
