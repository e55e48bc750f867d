// The text of an initialization file, read and changed the way the profile functions do.
//
// Sections and keys are found without regard to case, and the first of several with one name
// is the one that counts. A value is the text after the first "=", without blanks at either end
// and without one pair of matching quotes around it. Changes keep every other line as it was.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class IniFile {
 public:
  // UTF-16LE after a byte-order mark, else text in the machine's ANSI code page.
  static IniFile FromBytes(std::string_view bytes);
  // In the encoding the file was read in (ANSI for a new file), lines ended by CR LF.
  std::string ToBytes() const;

  std::vector<std::u16string> SectionNames() const;
  // Empty when there is no such section.
  std::optional<std::vector<std::u16string>> KeyNames(std::u16string_view section) const;
  std::optional<std::u16string> Value(std::u16string_view section, std::u16string_view key) const;

  // Each returns whether the text changed.
  bool Set(std::u16string_view section, std::u16string_view key, std::u16string_view value);
  bool DeleteKey(std::u16string_view section, std::u16string_view key);
  bool DeleteSection(std::u16string_view section);

 private:
  // Lines [header, end) of the first section of that name; header is npos when absent.
  struct Span {
    size_t header;
    size_t end;
  };
  Span FindSection(std::u16string_view section) const;
  // The line of the first entry of that key inside the span, or npos.
  size_t FindKey(const Span& span, std::u16string_view key) const;

  bool utf16_ = false;
  std::vector<std::u16string> lines_;
};

}  // namespace platform
